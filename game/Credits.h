#pragma once
#include <cstdint>
#include <string>

class GKHotspot;

// The credits roll: the lines of "Credits.gkt" (from 15000) scroll up through a button of the
// screen at 28 pixels a second, in the fonts and colours their first character picks, while Ctrl
// shows each line's alternate text. The roll ends by itself once it has passed, or at a click or a
// key: the panel and the heading are hidden and the button tells its screen.

inline constexpr uint32_t kCreditsTextBase = 15000;
inline constexpr int32_t kCreditsPixelsPerSecond = 28;

// Takes over the button's drawing and messages, mounts "Credits.gkv", loads the fonts and the
// lines on first use, and starts the roll from its top.
void AttachCredits(uint32_t creditsButtonId, uint32_t headingId, uint32_t frameId);
// Shows the button and the heading, the roll from its top.
void StartCredits();
// Hides the button and the heading, repainting under both.
void StopCredits();
uint32_t CreditsTick(GKHotspot* hotspot, uint32_t message);
void DrawCredits(GKHotspot* hotspot);

// How a credit line is shown, from its stored text: the text (its alternate after the first '|'
// when `alternate` and there is one, else cut at the '|'; a '%' line filled as a format), its
// style by its first character, and whether it is underlined.
enum class CreditStyle { Text, Heading, SubHeading, Highlight };
struct CreditLine {
    std::string text;
    CreditStyle style = CreditStyle::Text;
    uint32_t colour = 0;
    bool underlined = false;
};
CreditLine ParseCreditLine(const char* stored, bool alternate);
// The opacity of a line whose top is at y in a roll from top to bottom: fading in over the top
// 20 pixels and out over the bottom 44, within 0 to 1.
float CreditLineOpacity(int32_t y, int32_t top, int32_t bottom);

// Puts the roll's clock `ms` after its start, or before it for a negative `ms` (tests: the game
// clock skips gaps of over 500 ms).
void SetCreditsElapsed(int32_t ms);
// The roll's position in pixels and its whole height, the alternate texts flag (tests).
int32_t CreditsPosition();
int32_t CreditsHeight();
bool CreditsShowAlternate();
// Forgets the attached buttons, the fonts and the lines (tests; the volume stays mounted).
void ResetCredits();
