#pragma once
#include <cstdint>

class GKAnim;
class GKHotspot;
class GKText;
class ProgInterface;

// The professor introduces the tutorial and easy categories, once per player: pages of the
// category's '#' section of "ProfIntro.gkt" (22300), each with its spoken lines and up to four
// part icons. A page's string: voice numbers in four-character fields, then "!NNN" icon fields
// (sequences of "ProfIcons.gka"), then the text.
inline constexpr int32_t kProfIntroIcons = 4;
struct ProfIntroState {
    uint32_t first = 0;  // the section's first id
    int32_t lastPage = 0;
    int32_t page = 0;
    const char* text = nullptr;
    int32_t iconCount = 0;
    int32_t icons[kProfIntroIcons] = {};
    int32_t frames[kProfIntroIcons] = {};
    GKText* texts = nullptr;  // while the dialog runs
    GKAnim* iconAnim = nullptr;
};
ProfIntroState& ProfIntro();

void ProfIntroRun();
void ProfIntroInit(ProgInterface* interface, const char* name);
uint32_t ProfIntroProcessLogic(uint32_t id, uint32_t flags);
void ShowProfIntroPage(int32_t delayMs);
uint32_t StepProfIntroIcons(GKHotspot* hotspot, uint32_t message);
void DrawProfIntroIcons(GKHotspot* hotspot);
// Lets the dialog's resources go and forgets the state (tests).
void ResetProfIntro();
