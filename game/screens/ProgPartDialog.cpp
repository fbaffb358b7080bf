/*
 * Lets the player change a programmable part and previews the change. ProgPartDialogRun loads
 * "ProgrammableParts.gkt", fills the choices for the part's type and opens the ball, paint or
 * general parts dialog, depending on the type. Most choices come from the table's lines and name a
 * range of frames in the part's animation; the number, colour and letter types count plain
 * numbers, colour indices or letters instead. state.current is the chosen index and state.shown
 * the one last shown, so the tick callbacks only redraw after a change. Once the dialog ends, a
 * change makes the part's current frame its start frame and refreshes its shape and bounds.
 */
#include "game/screens/ProgPartDialog.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/GKError.h"
#include "core/GKText.h"
#include "game/EditActions.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ShowHelp.h"
#include "graphics/GKBuffer.h"
#include "simulation/draw/PartColours.h"
#include "simulation/parts/Balls.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"

namespace {

enum : uint32_t {
    kBallPreview = 28001,
    kBallLookDown = 28002,
    kBallLookUp = 28003,
    kBallHelp = 28004,
    kBallOk = 28005,
    kBallMass = 28007,
    kBallElasticity = 28009,
    kBallDensity = 28011,
    kBallFriction = 28013,
    kPaintOk = 28101,
    kPaintBar = 28102,
    kPaintPreview = 28103,
    kPartsOk = 28201,
    kPartsPreview = 28202,
    kPartsShown = 28203,
    kPartsBar = 28204,
};
// In the order of kProgBallTables' rows and of the mass, elasticity, density and friction cases in
// BallValue.
constexpr uint32_t kBallSliders[kProgBallSliders] = {kBallMass, kBallElasticity, kBallDensity, kBallFriction};
constexpr int32_t kBallHelpTopic = 41;
constexpr int32_t kNumberChoices = 100, kColourChoices = kPartColourCount;
// The preview button's own sequence holding the type-81 frames; frame 5 of the shown field's
// sequence is the "does not fit" overlay; type 71's back layer is the frame 5 further on, drawn
// behind.
constexpr uint32_t kTimedLauncherFrames = 6;
constexpr int32_t kNoFitFrame = 5, kSceneryBackOffset = 5;
constexpr const char* kVolume = "ProgPartDialog.gkv";
constexpr const char* kTable = "ProgrammableParts.gkt";
constexpr size_t kTypeColumns = 4, kValueColumns = 4;

ProgPartDialogState state;

SimWorld& W() { return Sim(); }

bool HasChoice() { return state.current >= 0 && state.current < state.count; }
// The number, colour and letter types count their choices past the table's lines: they have no
// line to show.
bool ChoicesAreLines() {
    // With no part the type counts as 0, which has lines.
    const int32_t type = state.part ? state.part->type : 0;
    return type != kGun && type != kColourBlock && type != kLetterBlock;
}
const ProgPartChoice* Current() {
    // Null when there is no current line choice, so callers must check before using it.
    return HasChoice() && ChoicesAreLines() ? &state.choices[state.current] : nullptr;
}

// A field of a line: blanks round a whole number that fills the rest of it.
bool ParseField(std::string_view field, int32_t& out) {
    // A field of only blanks fails; after trimming, from_chars must consume the whole field. "  12
    // " gives 12, " 1 2" fails, "-3" gives -3.
    const size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) return false;
    field = field.substr(first, field.find_last_not_of(' ') - first + 1);
    const char* end = field.data() + field.size();
    auto [at, error] = std::from_chars(field.data(), end, out);
    return error == std::errc() && at == end;
}

PartPropertyBlock* Properties(Part* part) {
    // A part whose first link is not a property block has none.
    return part->link[0].kind == PartLink::Kind::Properties ? part->link[0].properties : nullptr;
}

// The ball's current value of each slider's property.
int32_t BallValue(Part* part, int32_t slider) {
    const PartPropertyBlock* block = Properties(part);
    switch (slider) {
        case 0:
            return part->mass;
        case 1:
            return block ? block->elasticity : 0;
        case 2:
            return block ? block->density : 0;
        default:
            return block ? block->friction : 0;
    }
}

GKIScrollBar* Bar(uint32_t id) { return dynamic_cast<GKIScrollBar*>(GKFindButton(id)); }
int32_t BarPosition(uint32_t id) {
    GKIScrollBar* bar = Bar(id);
    // The float position is truncated; a missing bar reads as 0.
    return bar ? int32_t(bar->pos) : 0;
}
void SetBar(uint32_t id, int32_t low, int32_t high, int32_t position) {
    if (GKIScrollBar* bar = Bar(id)) {
        bar->SetRange(low, high);
        bar->SetPos(float(position));
        bar->redrawCount = 1;
    }
}

// The first frame of the choice's range in the preview's own animation (type 81), else the
// part's.
int32_t FirstFrameShown(GKHotspot* preview, const ProgPartChoice& c) {
    // For type 81 the choice's value is an offset into sequence 6 of the preview button's own
    // animation; without that animation the value is used as it is.
    if (state.part->type != kTimedLauncher) return c.firstFrame;
    GKIButton* b = dynamic_cast<GKIButton*>(preview);
    GKAnim* anim = b ? b->OwnerAnim() : nullptr;
    return anim ? anim->GetSequenceStart(int32_t(kTimedLauncherFrames)) + c.value : c.value;
}

// The shown field of the number and letter types: its text when the choice changed.
uint32_t ShownTick(GKHotspot* hotspot, uint32_t message) {
    // Only runs when the choice changed; a letter index out of range leaves the field empty.
    if (!hotspot || state.shown == state.current) return message;
    state.shown = state.current;
    char text[16] = {};
    if (state.part->type == kGun)
        std::snprintf(text, sizeof text, "%d", state.current);
    else if (state.current >= 0 && state.current < kProgLettersOffered)
        text[0] = char(kProgLetters[state.current]);
    if (auto* field = dynamic_cast<GKIEditButton*>(hotspot)) field->SetText(text, -1);
    hotspot->redrawCount = 1;
    return message;
}

// The colour swatch: redrawn when the choice changed.
uint32_t ColourTick(GKHotspot* hotspot, uint32_t message) {
    if (hotspot && state.shown != state.current) {
        state.shown = state.current;
        hotspot->redrawCount = 1;
    }
    return message;
}
void ColourDraw(GKHotspot* hotspot) {
    GKBuffer* b = hotspot ? hotspot->buffer : nullptr;
    if (!b) return;
    GKRect r = hotspot->Bounds();
    b->SetFlags(GKDrawFill);
    // The index is clamped, so a choice of -1 draws colour 0.
    b->SetColor(GetPartColourEntry(std::clamp(state.current, 0, kColourChoices - 1)));
    b->DrawRect(&r);
    b->ClearFlags(GKDrawFill);
}

void HookPreview(uint32_t id) {
    if (GKHotspot* h = GKHotspotFind(id, 0)) {
        h->messageCallback = ProgPartPreviewTick;
        h->drawCallback = ProgPartPreviewDraw;
    }
}

void ShowOnly(uint32_t shown, uint32_t hidden) {
    // Sets both flags on the hidden hotspot and clears them on the shown one.
    GKHotspotSetFlags(GKHS_HIDDEN | GKHS_DISABLED, hidden, 0);
    GKHotspotClearFlags(GKHS_HIDDEN | GKHS_DISABLED, shown, 0);
}

}  // namespace

// Ten steps per slider, indexed by slider position; a ball opens on the first step at or above its
// value, so a mass of 15 opens on step 4 (21).
const int32_t kProgBallTables[kProgBallSliders][kProgBallSteps] = {
    {1, 2, 6, 10, 21, 50, 121, 151, 201, 1801},
    {0, 64, 96, 128, 144, 160, 192, 224, 256, 302},
    {1, 250, 750, 1100, 1200, 1500, 1800, 3000, 6000, 9000},
    {0, 8, 12, 16, 24, 34, 46, 60, 78, 98},
};

// clang-format off
const uint8_t kProgLetters[kProgLetterCount] = {
    0x40, 0x21, 0x3F, 0x24, 0x23, 0x2A, 0x26, 0x2B, 0x2D, 0x3D, 0x2F, 0x22, 0x27, 0x2C, 0x2E, 0x3A, 0x20,
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
    'U', 'V', 'W', 'X', 'Y', 'Z',
    'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't',
    'u', 'v', 'w', 'x', 'y', 'z',
    0xA0, 0x85, 0x83, 0x8E, 0x84, 0x80, 0x87, 0x82, 0x8A, 0x88, 0xA1, 0x8D, 0x8C, 0x8B, 0xA5, 0xA4,
    0xA7, 0xA2, 0x95, 0x93, 0x99, 0x94, 0xE1, 0xA3, 0x97, 0x96, 0x9A, 0x81, 0xAD, 0xA8,
};
// clang-format on

ProgPartDialogState& ProgPartDialog() { return state; }
void ResetProgPartDialog() { state = ProgPartDialogState{}; }

ProgPartLine ParseProgPartLine(const char* line) {
    ProgPartLine out;
    const std::string_view text = line ? line : "";
    // Blank lines and lines starting with '>' stay neither a choice nor refused; lines of up to
    // eight characters are refused.
    if (text.find_first_not_of(" \t") == std::string_view::npos || text[0] == '>') return out;
    out.kind = ProgPartLine::Kind::Refused;
    if (text.size() <= kTypeColumns + kValueColumns) return out;
    // Columns 0 to 3 hold the type, 4 to 7 the value, the rest the frame: "  71   3  12" is type
    // 71, value 3, frame 12.
    if (!ParseField(text.substr(0, kTypeColumns), out.type) ||
        !ParseField(text.substr(kTypeColumns, kValueColumns), out.value) ||
        !ParseField(text.substr(kTypeColumns + kValueColumns), out.frame))
        return out;
    out.kind = ProgPartLine::Kind::Choice;
    return out;
}

int32_t ProgBallSliderStart(const int32_t (&table)[kProgBallSteps], int32_t value) {
    for (int32_t i = 0; i < kProgBallSteps; ++i)
        if (table[i] >= value) return i;
    // A value past the table shows its last step: there is no eleventh to reach.
    return kProgBallSteps - 1;
}

void ProgPartDialogLoadChoices() {
    Part* part = state.part;
    // Everything is reset first, so a part with no matching lines leaves no choice (current -1)
    // that still fits.
    state.fits = true;
    state.count = 0;
    state.current = -1;
    for (ProgPartChoice& c : state.choices) c = ProgPartChoice{};
    if (!part) return;
    KogAnim* anim = PartAnim(W(), part->type);
    // Reads ids from the table base + 1 until a string is missing or the choices are full.
    for (uint32_t id = kProgPartsTextBase + 1; state.count < kProgPartMaxChoices; ++id) {
        const char* text = GKText::GetString(id);
        if (!text) break;
        const ProgPartLine line = ParseProgPartLine(text);
        if (line.kind == ProgPartLine::Kind::Refused)
            GKReportError("%s line %u: not a choice \"%s\"", kTable, id - kProgPartsTextBase, text);
        if (line.kind != ProgPartLine::Kind::Choice || line.type != part->type) continue;
        ProgPartChoice& c = state.choices[state.count++];
        c.value = line.value;
        // Type 81 takes a single frame, the line's frame as given; other types take the value's
        // sequence length as the count and the frame's sequence start as the first frame.
        if (part->type == kTimedLauncher) {
            c.count = 1;
            c.firstFrame = line.frame;
        } else {
            c.count = anim ? anim->GetSequenceLength(line.value) : 0;
            c.firstFrame = anim ? anim->GetSequenceStart(line.frame) : 0;
            // A range that would run past the animation stops at its end.
            if (anim) c.count = std::clamp(c.count, 0, std::max(0, anim->FrameCount() - c.firstFrame));
        }
    }
    // The current choice is the one starting at the part's start frame; with none, it stays -1.
    for (int32_t i = 0; i < state.count; ++i)
        if (state.choices[i].firstFrame == part->startFrame) {
            state.current = i;
            break;
        }
    switch (part->type) {
        case kGun:
            state.count = kNumberChoices;
            // A value past the range is clamped: 150 gives 99.
            state.current = std::clamp(part->value, 0, kNumberChoices - 1);
            break;
        case kProgBall:
            for (int32_t s = 0; s < kProgBallSliders; ++s)
                state.sliders[s] = ProgBallSliderStart(kProgBallTables[s], BallValue(part, s));
            break;
        case kColourBlock: {
            // Every index counts, the last as much as the others.
            state.count = kColourChoices;
            state.current = 0;
            // The current index is the first whose colour matches the part's own, and 0 when none
            // does.
            const GKColor own = GetPartColourRGB(part, -1);
            for (int32_t k = 0; k < kColourChoices; ++k)
                if (GetPartColourRGB(part, k) == own) {
                    state.current = k;
                    break;
                }
            break;
        }
        case kLetterBlock: {
            state.count = kProgLettersOffered;
            const uint8_t* at =
                std::find(kProgLetters, kProgLetters + kProgLettersOffered, uint8_t(part->value));
            // A letter not among those offered opens on index 0.
            state.current = at == kProgLetters + kProgLettersOffered ? 0 : int32_t(at - kProgLetters);
            break;
        }
        default:
            break;
    }
}

void ProgPartApplyChoice() {
    Part* part = state.part;
    const ProgPartChoice* c = Current();
    // Only the bag and the two-layer scenery change the part while the dialog is open; the fit is
    // checked again after each change.
    if (!part || !c || (part->type != kBag && part->type != kTwoLayerScenery)) return;
    part->frame = part->startFrame = c->firstFrame;
    RefreshShape(part);
    UpdateBounds(W(), part);
    PuzzleModified = true;
    state.fits = !PartsOverlap(W(), part);
}

int32_t ProgPartChooseAt(int32_t position) {
    // Positions wrap at both ends: with 5 choices, -1 gives 4 and 5 gives 0. The bar's range of -1
    // to count makes both ends reachable.
    if (state.count <= 0) return position;
    if (position < 0) position = state.count - 1;
    if (position >= state.count) position = 0;
    state.current = position;
    state.changed = true;
    ProgPartApplyChoice();
    return position;
}

int32_t ProgPartsConfirm() {
    Part* part = state.part;
    if (!part) return 0;
    // A part that does not fit is left as it is, and 1 makes ProgPartDialogRun warn and reopen the
    // dialog.
    if (!state.fits) return 1;
    switch (part->type) {
        case kGun:
            part->value = state.current;
            break;
        case kColourBlock:
            if (state.current >= 0) SetPartColour(part, state.current);
            break;
        case kLetterBlock:
            if (state.current >= 0 && state.current < kProgLettersOffered)
                part->value = kProgLetters[state.current];
            break;
        default:
            // No choice to take (no line for the type, or none matched): the part stays.
            if (const ProgPartChoice* c = Current()) part->frame = c->firstFrame;
            break;
    }
    return 0;
}

void ProgBallConfirm() {
    Part* part = state.part;
    if (!part) return;
    if (const ProgPartChoice* c = Current())
        if (KogAnim* anim = PartAnim(W(), part->type)) part->frame = anim->GetSequenceStart(c->value);
    const int32_t(&s)[kProgBallSliders] = state.sliders;
    // Positions are clamped to the ten steps before lookup; the mass is set even when the ball has
    // no property block.
    part->mass = kProgBallTables[0][std::clamp(s[0], 0, kProgBallSteps - 1)];
    if (PartPropertyBlock* block = Properties(part)) {
        block->elasticity = kProgBallTables[1][std::clamp(s[1], 0, kProgBallSteps - 1)];
        block->density = kProgBallTables[2][std::clamp(s[2], 0, kProgBallSteps - 1)];
        block->friction = kProgBallTables[3][std::clamp(s[3], 0, kProgBallSteps - 1)];
    }
}

void ProgPaintConfirm() {
    if (const ProgPartChoice* c = Current(); state.part && c) state.part->frame = c->firstFrame;
}

void ProgPartDialogRun(Part* part) {
    if (!part) return;
    // The table is loaded before the state is reset and the choices are read from it.
    MountScreenVolume(kVolume);
    GKText::Load(kProgPartsTextBase, kTable, 0);
    ResetProgPartDialog();
    state.part = part;
    ProgPartDialogLoadChoices();
    if (part->type == kProgBall) {
        RunModalDialog("ProgBallDialog.gki", ProgBallProcessLogic, ProgBallInit, nullptr);
    } else if (part->type == kSupplyCarrier) {
        RunModalDialog("ProgPaintDialog.gki", ProgPaintProcessLogic, ProgPaintInit, nullptr);
    } else {
        // OK (Enter's and Escape's) ends with 1 while the part does not fit; an Escape that
        // pressed nothing is a cancel.
        while (RunModalDialog("ProgPartsDialog.gki", ProgPartsProcessLogic, ProgPartsInit, nullptr) &&
               DialogResult != 0 && DialogResult != DialogStillOpen)
            ShowMessage(GameText::Get(4, 8), GameText::GetCommon(0), nullptr);
    }
    // The start frame takes the frame the dialog set, so the chosen look stays after the dialog.
    if (state.changed) {
        part->startFrame = part->frame;
        RefreshShape(part);
        UpdateBounds(W(), part);
        PuzzleModified = true;
    }
    // The table is unloaded and the part forgotten, so the callbacks see no part once the dialog
    // is gone.
    GKText::Unload(kProgPartsTextBase);
    state.part = nullptr;
}

uint32_t ProgPartPreviewTick(GKHotspot* hotspot, uint32_t message) {
    const ProgPartChoice* c = Current();
    if (!hotspot || !state.part || !c) return message;
    const int32_t before = state.previewFrame;
    const int32_t first = FirstFrameShown(hotspot, *c);
    // A new choice restarts on its first frame; otherwise the frame steps round the range: first
    // 20 with count 3 gives 20, 21, 22, 20.
    if (state.shown != state.current) {
        state.shown = state.current;
        state.previewFrame = first;
    } else if (c->count > 0) {
        // A range of no frames (or none read) stays on its first.
        state.previewFrame = first + (state.previewFrame - first + 1) % c->count;
    }
    // The preview is only redrawn when the frame actually changed.
    if (state.previewFrame != before) hotspot->redrawCount = 1;
    return message;
}

void ProgPartPreviewDraw(GKHotspot* hotspot) {
    GKBuffer* b = hotspot ? hotspot->buffer : nullptr;
    Part* part = state.part;
    if (!b || !part || state.previewFrame < 0) return;
    // The clip and the selected buffer are both saved and restored, so other drawing into the
    // buffer is not clipped to the preview.
    const GKRect saved = b->Clip();
    GKRect r = hotspot->Bounds();
    b->SetClipRect(&r);
    GKBuffer* previous = GKBuffer::SelectBuffer(b);
    GKIButton* button = dynamic_cast<GKIButton*>(hotspot);
    GKAnim* anim = part->type == kTimedLauncher && button ? button->OwnerAnim() : PartAnim(W(), part->type);
    if (anim) {
        GKRect box{};
        anim->GetFrameRect(state.previewFrame, &box);
        // The frame's box offset is subtracted, so the box, and not the frame's origin, is centred
        // in the preview.
        const int32_t x = r.x + (r.w - box.w) / 2 - box.x, y = r.y + (r.h - box.h) / 2 - box.y;
        // The back layer, kSceneryBackOffset frames further on, is drawn first so the front covers
        // it.
        if (part->type == kTwoLayerScenery) anim->Draw(state.previewFrame + kSceneryBackOffset, x, y, 0);
        anim->Draw(state.previewFrame, x, y, 0);
    }
    // The "does not fit" overlay comes from the shown field's own animation and is drawn at the
    // preview's top-left.
    if (!state.fits)
        if (GKAnim* own = GKGetButtonAnim(kPartsShown))
            if (GKIButton* shown = GKFindButton(kPartsShown))
                own->Draw(own->GetSequenceStart(int32_t(shown->sequence)) + kNoFitFrame, r.x, r.y, 0);
    GKBuffer::SelectBuffer(previous);
    GKRect back = saved;
    b->SetClipRect(&back);
}

void ProgBallInit(ProgInterface*, const char*) {
    HookPreview(kBallPreview);
    // Each slider runs over the ten steps and opens on the step found when the choices were read.
    for (int32_t s = 0; s < kProgBallSliders; ++s)
        SetBar(kBallSliders[s], 0, kProgBallSteps - 1, state.sliders[s]);
}

uint32_t ProgBallProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kBallLookDown:
        case kBallLookUp:
            if (state.count > 0) {
                // Down steps by count - 1, which is one back modulo count: with 4 choices, down
                // from 0 gives 3. A choice of -1 counts as 0.
                const int32_t step = id == kBallLookUp ? 1 : state.count - 1;
                state.current = ((state.current < 0 ? 0 : state.current) + step) % state.count;
                state.changed = true;
            }
            break;
        case kBallHelp:
            ShowHelp(kBallHelpTopic);
            break;
        case kBallMass:
        case kBallElasticity:
        case kBallDensity:
        case kBallFriction:
            for (int32_t s = 0; s < kProgBallSliders; ++s)
                if (kBallSliders[s] == id) state.sliders[s] = BarPosition(id);
            state.changed = true;
            break;
        case kBallOk:
            // The choice and slider values are applied before the dialog closes.
            ProgBallConfirm();
            SetDialogResult(0, 0);
            break;
        default:
            break;
    }
    return flags;
}

void ProgPaintInit(ProgInterface*, const char*) {
    HookPreview(kPaintPreview);
    // With no choice the bar opens at 0.
    SetBar(kPaintBar, 0, std::max(0, state.count - 1), std::max(0, state.current));
}

uint32_t ProgPaintProcessLogic(uint32_t id, uint32_t flags) {
    if (id == kPaintBar) {
        state.changed = true;
        // Without choices the current choice stays -1, so OK changes nothing.
        state.current = state.count > 0 ? std::clamp(BarPosition(kPaintBar), 0, state.count - 1) : -1;
    } else if (id == kPaintOk) {
        ProgPaintConfirm();
        SetDialogResult(0, 0);
    }
    return flags;
}

void ProgPartsInit(ProgInterface*, const char*) {
    // Number and letter types show their text field instead of the preview, colour blocks a
    // swatch, and every other type the animated preview.
    switch (state.part ? state.part->type : -1) {
        case kGun:
        case kLetterBlock:
            ShowOnly(kPartsShown, kPartsPreview);
            SetMessageCallback(kPartsShown, ShownTick);
            break;
        case kColourBlock:
            if (GKHotspot* h = GKHotspotFind(kPartsPreview, 0)) {
                h->messageCallback = ColourTick;
                h->drawCallback = ColourDraw;
            }
            break;
        default:
            HookPreview(kPartsPreview);
            break;
    }
    SetBar(kPartsBar, -1, state.count, state.current);
}

uint32_t ProgPartsProcessLogic(uint32_t id, uint32_t flags) {
    if (id == kPartsBar) {
        const int32_t at = BarPosition(kPartsBar);
        const int32_t shown = ProgPartChooseAt(at);
        // After a wrap the bar is moved to the choice actually taken.
        if (shown != at)
            if (GKIScrollBar* bar = Bar(kPartsBar)) bar->SetPos(float(shown));
    } else if (id == kPartsOk) {
        // A result of 1 (the part does not fit) keeps ProgPartDialogRun's loop going.
        SetDialogResult(0, ProgPartsConfirm());
    }
    return flags;
}
