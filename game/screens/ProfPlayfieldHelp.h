#pragma once
#include <cstdint>

class GKHotspot;
class ProgInterface;

// The professor's help on any button of the playfield screens, from the first '!' section of
// "ProfDialog.gkt" (string list 22200: key, then a voice number and the text), and the help
// cursor: after 22202, a click on a button opens that button's help and a click on a part the
// part's information. A key is a hotspot id, or (GameMode + 1) x 100000 + the id for one game mode;
// 25000 is the fallback.
struct ProfHelpState {
    uint32_t askedId = 0;
    int32_t voice = -1;
    bool cursorActive = false;
    bool listBuilt = false;
    GKHotspot* cursor = nullptr;  // the help-cursor hotspot, 22299, once made
};
ProfHelpState& ProfHelp();

inline constexpr uint32_t kHelpCursorId = 22299;

void ProfPlayfieldHelpRun(uint32_t hotspotId);
void ProfPlayfieldGeneralHelp();
void ProfPlayfieldHelpInit(ProgInterface* interface, const char* name);
uint32_t ProfPlayfieldHelpProcessLogic(uint32_t id, uint32_t flags);
uint32_t HelpCursorHitTest(GKHotspot* hotspot, uint32_t message);
// The stored help text of a hotspot in the current game mode (voice number first), or null.
const char* ProfHelpTextFor(uint32_t hotspotId);

// Destroys the help-cursor hotspot and forgets the state (exit, tests).
void ResetProfPlayfieldHelp();
