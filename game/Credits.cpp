/*
 * Runs the credits roll inside one screen button. AttachCredits makes DrawCredits and CreditsTick
 * that button's callbacks and loads the fonts and lines once; StartCredits and StopCredits show
 * and hide the button with its heading. While the button is shown, CreditsTick turns the timer's
 * milliseconds into a position P, and DrawCredits lays the lines upward from the panel's middle,
 * fading them near its edges. All of it shares one static CreditsState, which ResetCredits clears.
 */
#include "game/Credits.h"

#include <algorithm>
#include <cstring>

#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKText.h"
#include "core/GKTimer.h"
#include "game/TextFormat.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKColor.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "graphics/GKRect.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKUiState.h"

namespace {

constexpr const char* kVolume = "Credits.gkv";
// Hidden as the screens hide their buttons: out of sight and out of the mouse's way.
constexpr uint32_t kHiddenBits = GKHS_HIDDEN | GKHS_DISABLED;
constexpr size_t kLineRoom = 256;
constexpr int kCtrl = platform::VK_CONTROL;
// This character is repeated once per heading character in the underline font to draw the
// heading's bar.
constexpr uint8_t kUnderlineCode = 190;
// The texts a '%' line is filled with: the release's name and its data version.
constexpr const char* kVersionName = "Final version 1.0";
constexpr const char* kDataVersion = "0.0";
constexpr GKColor kWhite = 0x01FFFFFF;
// A line is fully opaque from 20 pixels below the top to 40 above the bottom, fading at 0.05 and
// 0.025 per pixel.
constexpr int32_t kFadeInPixels = 20, kFadeOutPixels = 44;

struct CreditsState {
    uint32_t buttonId = 0;
    uint32_t headingId = 0;
    uint32_t frameId = 0;
    GKFont* text = nullptr;
    GKFont* hiLight = nullptr;
    GKFont* underLine = nullptr;
    bool linesLoaded = false;
    int32_t lineCount = 0;
    int32_t height = 0;    // T: the roll's whole height
    int32_t position = 0;  // P
    GKTimer timer{0xFFFFFFFFu, 1};
    // Whether Ctrl was down at the last tick, which picks each line's text after its '|'.
    bool alternate = false;
};

CreditsState& State() {
    static CreditsState state;
    return state;
}

// A font's line pitch: the height of "M" and 4 pixels between lines.
int32_t Pitch(const GKFont* font) { return font ? font->GetTextHeight("M", 1) + 4 : 0; }

// Loads only into an empty slot, so a second attach keeps the fonts; only a missing required font
// is reported, and either kind of miss leaves the slot null.
GKFont* LoadFont(GKFont*& slot, const char* name, bool required) {
    if (!slot) {
        slot = GKFont::Load(name);
        if (!slot && required) GKReportError("Credits: cannot load \"%s\"", name);
    }
    return slot;
}

// Every style but Text uses the highlight font.
GKFont* FontOf(CreditStyle style) {
    CreditsState& s = State();
    return style == CreditStyle::Text ? s.text : s.hiLight;
}

// Hiding an already hidden button does nothing; showing clears both bits and asks for one redraw.
void SetHidden(uint32_t id, bool hidden) {
    GKIButton* b = GKFindButton(id);
    if (!b) return;
    if (hidden) {
        if (b->Flags() & GKHS_HIDDEN) return;
        b->AddFlags(kHiddenBits);
        GKRepaintButtonArea(id, b->Priority());
    } else {
        b->RemoveFlags(kHiddenBits);
        b->redrawCount = 1;
    }
}

void Restart() {
    CreditsState& s = State();
    s.position = 0;
    s.timer.Elapsed(1);
}

// Ctrl counts if any of four sources says so, whichever way the input arrived.
bool CtrlDown() {
    return platform::IsKeyDown(kCtrl) || platform::KeyDownAtMessage(kCtrl) ||
           (GKInputState.modifiers & GKModCtrl) || GKInputState.virtualKey == kCtrl;
}

// Draws one line with its white edge and, for a heading, the bar beneath it.
void DrawLine(GKBuffer& buffer, const CreditLine& line, GKFont* font, const GKRect& r, int32_t y,
              int32_t pitch) {
    const int32_t n = int32_t(line.text.size());
    const int32_t width = font->GetTextWidth(line.text.c_str(), n, true);
    // A 60-pixel line in a 200-pixel panel at x 10 starts at 80.
    const int32_t x = r.x + (r.w - width) / 2;
    // A white copy one pixel left and down, drawn under the line's own colour, gives the line a
    // white edge.
    const GKColor old = buffer.SetColor(kWhite);
    font->DrawText(&buffer, line.text.c_str(), x - 1, y + 1, n);
    buffer.SetColor(line.colour);
    font->DrawText(&buffer, line.text.c_str(), x, y, n);
    GKFont* bar = State().underLine;
    if (line.underlined && bar && n > 0) {
        const std::string bars(static_cast<size_t>(n), static_cast<char>(kUnderlineCode));
        const int32_t barWidth = bar->GetTextWidth(bars.c_str(), n, true);
        GKRect clip;
        buffer.GetClipRect(&clip);
        // The bar is clipped to the text's width plus 2 pixels on each side, inside the current
        // clip, which is restored afterwards.
        GKRect under{x - 2, r.y, width + 4, r.h};
        under = GKIntersectRects(under, clip);
        buffer.SetClipRect(&under);
        bar->DrawText(&buffer, bars.c_str(), r.x + (r.w - barWidth) / 2, y + pitch / 2 - 4, n);
        buffer.SetClipRect(&clip);
    }
    buffer.SetColor(old);
}

}  // namespace

CreditLine ParseCreditLine(const char* stored, bool alternate) {
    CreditLine line;
    std::string text = stored ? stored : "";
    // "A|B|C" gives "A", or "B|C" with alternate; a line without '|' reads the same both ways.
    if (const size_t bar = text.find('|'); bar != std::string::npos)
        text = alternate ? text.substr(bar + 1) : text.substr(0, bar);
    if (text.find('%') != std::string::npos)
        text = FormatText(text.c_str(), {kVersionName, kDataVersion}, kLineRoom);
    line.colour = GKRGB(26, 0, 101);
    switch (text.empty() ? '\0' : text[0]) {
        case ':':
            line.style = CreditStyle::Heading;
            line.colour = GKRGB(106, 0, 106);
            line.underlined = true;
            break;
        case '>':
            line.style = CreditStyle::SubHeading;
            break;
        case '_':
            line.style = CreditStyle::Highlight;
            line.colour = GKRGB(189, 15, 50);
            break;
        default:
            break;
    }
    // Styles other than Text drop their marking character, so ":Team" becomes the underlined
    // heading "Team".
    line.text = line.style == CreditStyle::Text ? text : text.substr(1);
    return line;
}

float CreditLineOpacity(int32_t y, int32_t top, int32_t bottom) {
    float opacity = 1.0f;
    // With top 0 and bottom 300, y 10 gives 0.5, y -5 clamps to 0, and y 258 gives 1.05, which is
    // clamped to 1.
    if (y < top + kFadeInPixels)
        opacity = float(y - top) * 0.05f;
    else if (y > bottom - kFadeOutPixels)
        opacity = float(bottom - y) * 0.025f;
    return std::clamp(opacity, 0.0f, 1.0f);
}

void AttachCredits(uint32_t creditsButtonId, uint32_t headingId, uint32_t frameId) {
    CreditsState& s = State();
    s.buttonId = creditsButtonId;
    s.headingId = headingId;
    s.frameId = frameId;
    GKAddSourceFile(kVolume, 0);
    // The screen's handler keeps hearing the button: only its drawing and messages change.
    if (GKHotspot* button = GKFindButton(creditsButtonId)) {
        button->drawCallback = DrawCredits;
        button->messageCallback = CreditsTick;
    }
    LoadFont(s.text, "CreditsText.gkf", true);
    LoadFont(s.hiLight, "CreditsHiLight.gkf", true);
    LoadFont(s.underLine, "CreditsUnderLine.gkf", false);
    // Lines are counted from id 15000 up to the first missing one; a failed load is not retried
    // and leaves the height at 0. A pitch of 20 with 50 lines gives a height of 1000.
    if (!s.linesLoaded) {
        s.linesLoaded = true;
        if (GKText::Load(kCreditsTextBase, "Credits.gkt", 0)) {
            while (GKText::GetString(kCreditsTextBase + uint32_t(s.lineCount))) ++s.lineCount;
        } else {
            GKReportError("Credits: cannot load \"Credits.gkt\"");
        }
        const int32_t pitch = s.text ? s.text->GetTextHeight("W", 1) + 4 : 0;
        s.height = pitch * s.lineCount;
    }
    Restart();
}

void StartCredits() {
    Restart();
    SetHidden(State().buttonId, false);
    SetHidden(State().headingId, false);
}

void StopCredits() {
    State().position = 0;
    SetHidden(State().buttonId, true);
    SetHidden(State().headingId, true);
}

uint32_t CreditsTick(GKHotspot* hotspot, uint32_t) {
    CreditsState& s = State();
    // A hidden roll lets go of the mouse and answers 0.
    if (hotspot->Flags() & GKHS_HIDDEN) {
        if (GKCapturedHotspot == hotspot) GKCapturedHotspot = nullptr;
        return 0;
    }
    const bool wasAlternate = s.alternate;
    s.alternate = CtrlDown();
    // Holding Ctrl keeps the roll from ending; otherwise a key, a left press or P past the height
    // ends it, and NOTIFY lets the screen hear that it ended.
    if (!s.alternate) {
        const bool key = GKInputState.virtualKey != 0;
        const bool click = (GKInputState.left & GKButtonPressed) != 0;
        if (key || click || s.position > s.height) {
            SetHidden(s.frameId, true);
            StopCredits();
            if (GKCapturedHotspot == hotspot) GKCapturedHotspot = nullptr;
            return GKHR_CONSUMED | GKHR_NOTIFY;
        }
    }
    // The button holds the mouse while the roll runs.
    GKCapturedHotspot = hotspot;
    // The sum is done in 64 bits so that large millisecond counts cannot wrap: 5000 ms gives 140
    // pixels. The button is redrawn only when P or the Ctrl state changes.
    const int32_t position = int32_t(int64_t(s.timer.Elapsed(0)) * kCreditsPixelsPerSecond / 1000);
    if (position != s.position || s.alternate != wasAlternate) hotspot->redrawCount = 1;
    s.position = position;
    return GKHR_CONSUMED;
}

void DrawCredits(GKHotspot* hotspot) {
    CreditsState& s = State();
    if ((hotspot->Flags() & GKHS_HIDDEN) || !s.text) return;
    const GKRect r = hotspot->Bounds();
    // Repaints what lies under the panel, then clips drawing to the panel within the current clip.
    GKRepaintUnder(hotspot->id, r, hotspot->Priority());
    GKBuffer& buffer = *GKCurrentBuffer;
    GKRect clip;
    buffer.GetClipRect(&clip);
    GKRect inside = GKIntersectRects(r, clip);
    buffer.SetClipRect(&inside);
    const int32_t top = r.y, bottom = r.y + r.h;
    // Line k stands at the panel's middle + k pitches - P: the first drawn is the first not above
    // the top by more than a pitch.
    const int32_t textPitch = Pitch(s.text);
    const int32_t start = r.y + r.h / 2 - s.position;
    // Skips the lines above the panel: top 0, pitch 20, height 200 and P 500 give start -400, k 19
    // and y -20.
    int32_t k = start < top - textPitch ? (top - textPitch - start + textPitch - 1) / textPitch : 0;
    int32_t y = start + k * textPitch;
    // Skipping uses the body pitch, but y advances by each line's own font pitch.
    for (; k < s.lineCount && y < bottom; ++k) {
        const CreditLine line =
            ParseCreditLine(GKText::GetString(kCreditsTextBase + uint32_t(k)), s.alternate);
        GKFont* font = FontOf(line.style);
        if (!font) font = s.text;
        const int32_t pitch = Pitch(font);
        const float old = buffer.SetOpacity(CreditLineOpacity(y, top, bottom));
        DrawLine(buffer, line, font, r, y, textPitch);
        buffer.SetOpacity(old);
        y += pitch;
    }
    buffer.SetClipRect(&clip);
}

void SetCreditsElapsed(int32_t ms) { State().timer.SetElapsed(uint32_t(ms)); }

int32_t CreditsPosition() { return State().position; }
int32_t CreditsHeight() { return State().height; }
bool CreditsShowAlternate() { return State().alternate; }

void ResetCredits() {
    CreditsState& s = State();
    // Removes the loaded fonts and the loaded lines, then resets every field, the ids and the
    // timer included.
    for (GKFont* font : {s.text, s.hiLight, s.underLine})
        if (font) font->Remove();
    if (s.linesLoaded) GKText::Unload(kCreditsTextBase);
    s = CreditsState{};
}
