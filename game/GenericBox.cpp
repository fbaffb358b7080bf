/*
 * Shows a modal message box with up to two labelled buttons. It draws the box from the generic
 * frame and fill bitmaps and two fonts, which LoadGenericResources loads once and keeps in the
 * file's single state. ShowMessage stores the text and labels and runs the modal dialog, whose
 * interface BuildGenericInterface builds from LayOutGenericBox's sizes. It returns the result
 * GenericProcessLogic set: 1 for the first button, 0 for the second, -1 for a click on a box
 * without buttons or for a refused call. GenericTextButton draws each button from three frame cels
 * per look, and GenericShortcutKeys picks a button from a typed letter. The box keeps the caller's
 * text pointers, not copies.
 */
#include "game/GenericBox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/GKCursor.h"
#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKMath.h"
#include "core/GKString.h"
#include "core/GKText.h"
#include "game/DataPaths.h"
#include "game/GameText.h"
#include "game/MainWindow.h"
#include "game/Screens.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKFont.h"
#include "graphics/GKFontTextControl.h"
#include "platform/Messages.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKMessageBox.h"

namespace {

constexpr uint32_t kFirstButtonId = 999999;
constexpr uint32_t kSecondButtonId = 1000000;
constexpr uint32_t kShortcutId = 1000001;
constexpr int32_t kButtonHeight = 45;
constexpr int32_t kMinButtonWidth = 129;
constexpr int32_t kMissingFontLabel = 8;
constexpr int32_t kMinTextWidth = 288;
constexpr int32_t kMinTextHeight = 80;
constexpr uint32_t kLightGrey = 0x1C0C0C0;
constexpr uint32_t kBlack = 0x1000000;
constexpr uint32_t kDarkGrey = 0x1646464;
constexpr uint32_t kFrameNoCentre = 0x7FFFFF;
constexpr uint32_t kLoadAll = 2;

// State of the one box that can show at a time; ShowMessage refuses a second box while showing is
// set.
struct GenericState {
    GKBitmapTable* frame = nullptr;
    GKBitmapTable* fill = nullptr;
    GKFont* labelFont = nullptr;
    GKFont* textFont = nullptr;
    bool volumeAdded = false;
    const char* text = nullptr;
    // labels[0] belongs to button 1 (answer 1) and labels[1] to button 2 (answer 0); null means
    // that button is not made.
    const char* labels[2] = {};
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    bool showing = false;
    bool answeredByEscape = false;  // the last answer was Escape pressing the cancel button
};
GenericState box;

// Labels 1 and 2 use their button's insets; any other index, which means the box text, uses the
// text insets.
const GenericInsets& LabelInsets(int32_t labelIndex) {
    return labelIndex == 1   ? GenericButton1Insets
           : labelIndex == 2 ? GenericButton2Insets
                             : GenericTextInsets;
}

// Cuts a to b; false when nothing is left.
bool Intersect(GKRect* a, const GKRect* b) {
    const int32_t left = std::max(a->x, b->x), top = std::max(a->y, b->y);
    const int32_t right = std::min(a->x + a->w, b->x + b->w), bottom = std::min(a->y + a->h, b->y + b->h);
    *a = {left, top, right - left, bottom - top};
    return right > left && bottom > top;
}

GKRect Inset(const GKRect& r, const GenericInsets& i) {
    return {r.x + i.left, r.y + i.top, r.w - i.left - i.right, r.h - i.top - i.bottom};
}

// Single-line pixel width of a label in the label font, used for button widths; without that font
// it is kMissingFontLabel.
int32_t LabelWidth(const char* label) {
    if (!box.labelFont) return kMissingFontLabel;
    GKFontTextControl control(label, GKTextCentre | GKTextVCentre, box.labelFont);
    return control.GetTextWidth(label, -1, false);
}

// Draws a text control of the font into the current buffer in one colour.
void DrawText(GKFont* font, const char* text, uint32_t flags, const GKRect& where, uint32_t colour) {
    GKFontTextControl control(text, flags, font);
    static_cast<GKRect&>(control) = where;
    GKColor previous = GKCurrentBuffer->SetColor(colour);
    control.Draw();
    // The buffer's previous colour is put back, so the next draw does not inherit this one.
    GKCurrentBuffer->SetColor(previous);
}

// Size of one frame cel, or 0 when the table or the cel is missing, so layout and drawing still
// work without the frame.
int32_t CelWidth(int32_t cel) {
    GKBitmap* b = box.frame ? box.frame->GetBitmap(cel) : nullptr;
    return b ? b->width : 0;
}
int32_t CelHeight(int32_t cel) {
    GKBitmap* b = box.frame ? box.frame->GetBitmap(cel) : nullptr;
    return b ? b->height : 0;
}

// Draw callback of the box's frame hotspot: it fills the inside, draws the frame over it, then
// draws the text in two passes.
void GenericBoxDraw(GKHotspot* h) {
    GKBuffer* buffer = GKCurrentBuffer;
    const GKRect& r = h->Bounds();
    // The fill starts two-thirds of the way into the left and top cels (3 and 1) and ends
    // two-thirds into the right and bottom ones (4 and 6), so it runs under the frame's edges; a
    // 30-pixel left cel puts inner.x 20 pixels in.
    GKRect inner{r.x + CelWidth(3) * 2 / 3, r.y + CelHeight(1) * 2 / 3, 0, 0};
    inner.w = r.x + r.w - CelWidth(4) * 2 / 3 - inner.x;
    inner.h = r.y + r.h - CelHeight(6) * 2 / 3 - inner.y;
    GKRect saved;
    buffer->GetClipRect(&saved);
    GKRect cut = inner;
    // Filling is skipped when the inside lies wholly outside the current clip or no fill table is
    // loaded; the caller's clip is restored after it.
    if (Intersect(&cut, &saved) && box.fill) {
        buffer->SetClipRect(&cut);
        if (GKBitmap* fill = box.fill->GetBitmap(0)) buffer->Draw(fill, inner.x, inner.y, 0);
        buffer->SetClipRect(&saved);
    }
    GKRect whole = r;
    buffer->DrawFrame(box.frame, 0, &whole, kFrameNoCentre);
    // The text sits at the text and box insets from the box's corner, sized by what
    // BuildGenericInterface stored from the layout.
    GKRect text{r.x + GenericTextInsets.left + GenericBoxInsets.left,
                r.y + GenericTextInsets.top + GenericBoxInsets.top, box.textWidth, box.textHeight};
    const uint32_t flags = GKTextMultiLine | GKTextCentre | GKTextVCentre | GKTextCentreLines;
    DrawText(box.textFont, box.text, flags, text, kLightGrey);
    // The black pass sits one pixel up and left of the light grey one, so the grey shows as an
    // edge below and to the right.
    text.x -= 1;
    text.y -= 1;
    DrawText(box.textFont, box.text, flags, text, kBlack);
}

// The box's interface also owns the shortcut hotspot, which is no interface button and so is only
// unlisted by Unload.
class GenericInterface : public ProgInterface {
public:
    ~GenericInterface() override {
        // Removes the listed hotspot only while the one under that id is still this interface's,
        // then frees it; if listing failed, shortcuts is already null.
        if (shortcuts && GKHotspotFind(kShortcutId, id) == shortcuts) GKHotspotRemove(kShortcutId, id);
        delete shortcuts;
    }
    GKHotspot* shortcuts = nullptr;
};

// Makes a user button with the box's priority; the caller lists it with GKHotspotAdd and deletes
// it if that fails.
GKIUserButton* UserButton(ProgInterface* owner, uint32_t id, uint32_t flags) {
    auto* b = new GKIUserButton(owner, 0, nullptr);
    b->id = id;
    b->SetPriority(kGenericBoxId);
    b->SetFlags(flags);
    return b;
}

}  // namespace

GenericTextButton::GenericTextButton(GKInterface* owner, int32_t index)
    : GKIPushButton(owner, 12, nullptr), labelIndex(index) {
    SetStyle(GKPS_HIGHLIGHT);
    // Three frames, one per look that Look returns.
    frameCount = 3;
}

int32_t GenericTextButton::Look() const {
    // Clamping to 0 through 2 keeps the cel index in Draw within the button's nine cels even when
    // the current frame lies outside the three.
    return std::clamp<int32_t>(int32_t(currentFrame - firstFrame), 0, 2);
}

void GenericTextButton::Draw() {
    const GKRect own = Bounds();
    const int32_t x = own.x, y = own.y, w = own.w, h = own.h;
    GKRepaintUnder(id, own, Priority());
    GKBuffer* buffer = GKCurrentBuffer;
    const int32_t look = Look();
    if ((labelIndex == 1 || labelIndex == 2) && box.frame) {
        // Button 1 uses cels 8 to 16 and button 2 uses cels 17 to 25, three cels (left, middle,
        // right) per look; for example, button 2 in look 1 uses cels 20, 21 and 22.
        const int32_t base = (labelIndex == 1 ? 8 : 17) + 3 * look;
        GKBitmap* left = box.frame->GetBitmap(base);
        GKBitmap* middle = box.frame->GetBitmap(base + 1);
        GKBitmap* right = box.frame->GetBitmap(base + 2);
        // A zero-width middle cel would keep the tiling loop below from ever advancing, so the
        // cels are drawn only when it has width.
        if (left && middle && right && middle->width > 0) {
            buffer->Draw(left, x, y, 0);
            const int32_t rightX = x + w - right->width;
            buffer->Draw(right, rightX, y, 0);
            GKRect saved;
            buffer->GetClipRect(&saved);
            // The middle cel repeats between the two end cels, clipped so the last copy does not
            // run over the right cel.
            GKRect between{x + left->width, y, rightX - x - left->width, h};
            if (Intersect(&between, &saved)) {
                buffer->SetClipRect(&between);
                for (int32_t tx = x + left->width; tx < rightX; tx += middle->width)
                    buffer->Draw(middle, tx, y, 0);
                buffer->SetClipRect(&saved);
            }
        }
    }
    // Buttons 1 and 2 show their labels; any other index shows the box text.
    const char* label = labelIndex == 1 ? box.labels[0] : labelIndex == 2 ? box.labels[1] : box.text;
    GKRect area = Inset(own, LabelInsets(labelIndex));
    if (label)
        DrawText(box.labelFont, label, GKTextCentre | GKTextVCentre, area, look == 1 ? kDarkGrey : kBlack);
    if (buffer->TracksDirty()) buffer->AddDirtyRect(&area, true);
}

uint32_t GenericTextButton::HandleKey(uint32_t code) {
    // Escape is about to press the cancel button, which is also the second: the answer says so.
    if (GKInputState.virtualKey == platform::VK_ESCAPE) box.answeredByEscape = true;
    return GKIPushButton::HandleKey(code);
}

uint32_t GenericTextButton::HandleMessage(uint32_t message) {
    int32_t mx = 0, my = 0;
    GKGetMousePos(buffer, &mx, &my);
    GKRect area = Inset(Bounds(), LabelInsets(labelIndex));
    // Bit 0 is cleared whenever the mouse lies outside the label's inset area (its edges count as
    // inside), so only that area, not the whole button rectangle, passes the bit on to the push
    // button.
    if (mx < area.x || my < area.y || mx > area.x + area.w || my > area.y + area.h) message &= ~1u;
    return GKIPushButton::HandleMessage(message);
}

bool GenericBoxShowing() { return box.showing; }
const char* GenericBoxText() { return box.showing ? box.text : nullptr; }

// Each resource loads only while its pointer is null, so loaded ones are kept and failed ones are
// tried again on the next call; the volume is added once. A missing frame or font fails the call,
// while a missing fill only leaves the box unfilled.
bool LoadGenericResources() {
    if (!box.volumeAdded) {
        GKAddSourceFile("Generic.gkv", 1);
        box.volumeAdded = true;
    }
    if (!box.frame) box.frame = GKBitmapTable::Load("Generic.gkb", kLoadAll);
    if (!box.fill) box.fill = GKBitmapTable::Load("GenericFill.gkb", kLoadAll);
    if (!box.labelFont) box.labelFont = GKFont::Load("Generic.gkf");
    if (!box.textFont) box.textFont = GKFont::Load("GenericText.gkf");
    if (!box.frame) {
        GKReportError("Couldn't load generic bitmap files!");
        return false;
    }
    if (!box.labelFont || !box.textFont) {
        GKReportError("Couldn't load or create generic font!");
        return false;
    }
    return true;
}

GenericBoxLayout LayOutGenericBox(const char* text, const char* label1, const char* label2) {
    GenericBoxLayout out;
    const char* labels[2] = {label1, label2};
    const bool anyLabel = label1 || label2;
    // Starts at -10 and adds each label's button width (label width plus 69, at least 129), so two
    // short labels need 129 + 129 - 10 = 248 pixels of text width.
    int32_t minContent = -10;
    for (const char* label : labels)
        if (label && box.labelFont) minContent += std::max(LabelWidth(label) + 36 + 33, kMinButtonWidth);

    // The text wraps at four times the side of a square of its area (of 2.5 lines a line).
    GKFontTextControl control(text, GKTextMultiLine | GKTextCentre | GKTextVCentre, box.textFont);
    const int32_t oneLine = control.GetTextWidth(text, -1, false);
    const int32_t lineHeight = control.GetTextHeight(text, -1);
    // Example: a 1000-pixel line that is 20 pixels high gives 1000 * 20 * 8 / 20 = 8000, so s is
    // 89 and the text wraps at 356 pixels.
    const int32_t s = int32_t(GKIntSqrt(uint32_t(int64_t(oneLine) * lineHeight * 8 / 20)));
    control.x = 0;
    control.y = 0;
    control.w = 4 * s;
    // The height is left open so that the extent covers every wrapped line.
    control.h = 0x7FFF;
    int32_t w = 0, h = 0;
    control.GetTextExtent(&w, &h);
    // The text area is never narrower than 288 pixels or than its buttons need, and never lower
    // than 80 pixels.
    out.textWidth = std::max({w + 2, kMinTextWidth, minContent});
    out.textHeight = std::max(h, kMinTextHeight);

    GKRect& frame = out.box;
    frame.w = out.textWidth + GenericTextInsets.left + GenericTextInsets.right + GenericBoxInsets.left +
              GenericBoxInsets.right;
    // The button strip's height is added only when at least one label exists.
    frame.h = out.textHeight + GenericTextInsets.top + GenericTextInsets.bottom + GenericBoxInsets.top +
              GenericBoxInsets.bottom + (anyLabel ? GenericButtonArea.top : 0);
    for (int index = 0; index < 2; ++index) {
        if (!labels[index]) continue;
        GKRect& b = out.buttons[index];
        // Six pixels wider than the width counted into minContent, with the same 129-pixel
        // minimum.
        b.w = std::max(LabelWidth(labels[index]) + 36 + 33 + 6, kMinButtonWidth);
        b.h = kButtonHeight;
        // Buttons start at the top of the button strip, which sits above the box's bottom inset.
        b.y = frame.h - GenericButtonArea.top - GenericBoxInsets.bottom;
        // A lone button, first or second, is centred. With two buttons, each is centred in its
        // half but kept inside the side insets; for a 400-pixel box and 129-pixel buttons the
        // first goes at 35 and the second at 235, unless the insets push them in.
        if (!labels[1 - index])
            b.x = (frame.w - b.w) / 2;
        else if (index == 0)
            b.x = std::max((frame.w / 2 - b.w) / 2, GenericBoxInsets.left + GenericButtonArea.left);
        else
            b.x = std::min(frame.w / 2 + (frame.w / 2 - b.w) / 2,
                           frame.w - GenericButtonArea.right - GenericBoxInsets.right - b.w);
    }
    return out;
}

// Builds the interface from the texts ShowMessage stored and keeps the text size for
// GenericBoxDraw. It lists the frame, then the buttons, then the shortcut hotspot; any hotspot
// GKHotspotAdd refuses is deleted and left out.
ProgInterface* BuildGenericInterface() {
    const GenericBoxLayout layout = LayOutGenericBox(box.text, box.labels[0], box.labels[1]);
    box.textWidth = layout.textWidth;
    box.textHeight = layout.textHeight;
    const bool anyLabel = box.labels[0] || box.labels[1];

    auto* result = new GenericInterface();
    result->id = kGenericBoxId;
    // A box without buttons hears the click that ends it; with buttons it only draws.
    GKIUserButton* frame =
        UserButton(result, kGenericBoxId, GKHS_INTERFACE | (anyLabel ? GKHS_NOMESSAGE : GKHS_TRACK));
    frame->SetRect(layout.box);
    frame->drawCallback = &GenericBoxDraw;
    frame->redrawCount = 1;
    std::vector<GKHotspot*> chain = {frame};
    for (int index = 1; index <= 2; ++index) {
        if (!box.labels[index - 1]) continue;
        auto* b = new GenericTextButton(result, index);
        b->id = index == 1 ? kFirstButtonId : kSecondButtonId;
        b->SetPriority(kGenericBoxId);
        b->SetRect(layout.buttons[index - 1]);
        b->AddFlags(GKHS_INTERFACE | GKHS_TABSTOP | GKHS_TRACK | (index == 1 ? GKHS_DEFAULT : GKHS_CANCEL));
        // A lone button also answers Escape.
        if (!box.labels[2 - index]) b->AddFlags(GKHS_CANCEL);
        chain.push_back(b);
    }
    for (GKHotspot* h : chain)
        if (!GKHotspotAdd(h)) delete h;
    // Listed last and unlisted by the interface's destructor.
    GKIUserButton* shortcuts = UserButton(result, kShortcutId, GKHS_TRACK);
    shortcuts->messageCallback = &GenericShortcutKeys;
    result->shortcuts = shortcuts;
    if (!GKHotspotAdd(shortcuts)) {
        delete shortcuts;
        result->shortcuts = nullptr;
    }
    result->bounds = layout.box;
    return result;
}

// Maps the pressed id to the dialog result: 1 for the first button, 0 for the second, -1 for a
// click on a box with no buttons. Any other id leaves the result as it was, and flags always pass
// through unchanged.
uint32_t GenericProcessLogic(uint32_t id, uint32_t flags) {
    if (id == kFirstButtonId) SetDialogResult(0, 1);
    if (id == kSecondButtonId) SetDialogResult(0, 0);
    if (id == kGenericBoxId && !box.labels[0] && !box.labels[1]) SetDialogResult(0, -1);
    return flags;
}

// A typed letter picks a button. A label's first unescaped '&' marks its key and wins at once;
// otherwise a label whose first character matches is a candidate, and two candidates make the key
// ambiguous, so it is ignored. For example, with labels "&Yes" and "No", typing n picks button 2.
uint32_t GenericShortcutKeys(GKHotspot* hotspot, uint32_t) {
    const unsigned char typed = GKInputState.character;
    // Characters below 'A' are ignored, and so are all keys while a hotspot is captured.
    if (GKCapturedHotspot || typed < 'A') return 0;
    int winner = 0, candidate = 0;
    for (int index = 1; index <= 2 && !winner; ++index) {
        const char* label = box.labels[index - 1];
        if (!label || !*label) continue;
        const char* amp = label;
        while ((amp = std::strchr(amp, '&')) && amp[1] == '&') amp += 2;
        if (amp && amp[1] && GKLowerChar(amp[1]) == GKLowerChar(char(typed))) {
            winner = index;
        } else if (GKLowerChar(label[0]) == GKLowerChar(char(typed))) {
            if (candidate) return 0;
            candidate = index;
        }
    }
    if (!winner) winner = candidate;
    if (!winner) return 0;
    // Reports kGenericBoxId plus the button index (1 or 2) to the notify callback, and consumes
    // the key even when no callback is set.
    if (hotspot->notifyCallback) hotspot->notifyCallback(kGenericBoxId + uint32_t(winner), 0);
    return GKHR_CONSUMED;
}

// Stores the pointers only; they must stay valid while the box is shown.
void SetGenericBoxTexts(const char* text, const char* label1, const char* label2) {
    box.text = text;
    box.labels[0] = label1;
    box.labels[1] = label2;
}

int32_t ShowMessage(const char* text, const char* label1, const char* label2) {
    GKSetCursorShape(GKCursorWait, -1);
    // Returns -1 for a null text, while another box is up, or when the resources fail to load; the
    // wait cursor is set even then.
    if (!text || box.showing || !LoadGenericResources()) return -1;
    SetGenericBoxTexts(text, label1, label2);
    // The interface id counter is set to kGenericBoxId for the dialog and put back afterwards, so
    // the box's interface takes that id.
    const uint32_t savedId = GKNextInterfaceId;
    GKNextInterfaceId = kGenericBoxId;
    box.showing = true;
    box.answeredByEscape = false;
    RunModalDialog(kGenericDialogName, &GenericProcessLogic, nullptr, nullptr);
    const int32_t result = DialogResult;
    box.showing = false;
    GKNextInterfaceId = savedId;
    // The player may have been asked to put the data disc back.
    CheckDataCD(nullptr, nullptr);
    return result;
}

bool GenericBoxAnsweredByEscape() { return box.answeredByEscape; }

bool GenericFrameLoaded() { return box.frame != nullptr; }

const char* GameBoxCaption() {
    const char* caption = GameText::GetCommon(13);
    // Falls back to the built-in caption when the entry is missing or empty.
    return caption && *caption ? caption : "Fanglerators";
}

// Always writes the text to stderr. It then shows the game's own box when a main buffer exists and
// ShowMessage accepts the call; otherwise, for example with no buffer or with a box already up, it
// shows a system message box.
void TellPlayer(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    const char* ok = GameText::GetCommon(0);
    if (!ok || !*ok) ok = "OK";
    if (MainWindow::MainBuffer() && ShowMessage(text.c_str(), ok, nullptr) != -1) return;
    GKMessageBox(platform::MB_OK | platform::MB_ICONEXCLAMATION, GameBoxCaption(), "%s", text.c_str());
}

int32_t ShowMessageById(uint32_t textId, uint32_t label1Id, uint32_t label2Id) {
    // A text may live in a buffer the next lookup reuses: each is copied before the next.
    std::optional<std::string> texts[3];
    const uint32_t ids[3] = {textId, label1Id, label2Id};
    for (int i = 0; i < 3; ++i)
        if (ids[i])
            if (const char* t = GKText::GetString(ids[i] < 1000 ? 2000000 + ids[i] : ids[i])) texts[i] = t;
    auto c = [](const std::optional<std::string>& t) { return t ? t->c_str() : nullptr; };
    return ShowMessage(c(texts[0]), c(texts[1]), c(texts[2]));
}

// Releases the loaded tables and fonts and resets every field, including volumeAdded, so the next
// load adds Generic.gkv again.
void ResetGenericBoxForTest() {
    if (box.frame) box.frame->Remove();
    if (box.fill) box.fill->Remove();
    if (box.labelFont) box.labelFont->Remove();
    if (box.textFont) box.textFont->Remove();
    box = GenericState();
}
