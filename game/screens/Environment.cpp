/*
 * Edits the puzzle's gravity, air and background in a modal dialog. EnvironmentInit copies the
 * level header into the shared record and the sliders, the buttons change that record while the
 * dialog runs, and after it closes EnvironmentShow compares the record with the header, marks the
 * puzzle modified on any difference and writes the values back. The sliders only count outside
 * builder mode by being reset, and the background preview is painted from the record.
 */
#include "game/screens/Environment.h"

#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/ShowHelp.h"
#include "graphics/GKBuffer.h"
#include "simulation/draw/PartColours.h"
#include "simulation/world/Environment.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKIButton.h"
#include "ui/GKIScrollBar.h"

namespace {

constexpr uint32_t kOk = 21001, kHelp = 21002, kPrevious = 21003, kNext = 21004;
constexpr uint32_t kGravity = 21006, kPreview = 21007, kAir = 21008;
// Number of part colours the background steps through.
constexpr int32_t kBackgrounds = 39;
// Slider maxima for gravity and air.
constexpr int32_t kMaxGravity = 512, kMaxAir = 128;

EnvironmentStateRecord state;

GKIScrollBar* Slider(uint32_t id) { return dynamic_cast<GKIScrollBar*>(GKFindButton(id)); }
bool Building() { return Sim().context.InBuilderMode(); }

void SetSlider(uint32_t id, int32_t max, int32_t value) {
    if (GKIScrollBar* bar = Slider(id)) {
        bar->SetRange(0, max);
        bar->SetPos(float(value));
        bar->redrawCount = 1;
    }
}

void StepBackground(int32_t by) {
    // Steps wrap around both ends: from colour 0, a step of -1 gives (0 - 1 + 39) % 39 = 38.
    state.background = (state.background + by + kBackgrounds) % kBackgrounds;
    GKHotspotSetRedraw(1, kPreview, 0);
    // Only a puzzle being built counts as changed by a background step.
    if (Building()) PuzzleModified = true;
}

}  // namespace

EnvironmentStateRecord& EnvironmentState() { return state; }
void ResetEnvironmentDialog() { state = EnvironmentStateRecord{}; }

void EnvironmentShow() {
    MountScreenVolume("Environment.gkv");
    // Returns when the dialog closes; the record holds whatever the dialog left in it.
    RunModalDialog("Environment.gki", EnvironmentProcessLogic, EnvironmentInit, nullptr);
    const LevelHeader& h = Sim().context.levelHeader;
    const GKColor background = GetPartColourEntry(state.background);
    // Any difference from the header, including the background's colour, marks the puzzle
    // modified.
    if (state.gravity != h.gravity || state.air != h.air || background != h.background) PuzzleModified = true;
    Sim().context.SetLevelPhysics(state.air, state.gravity);
    // Recomputed right after the level physics are set, so the types' gravity follows the new
    // values.
    ComputeTypeGravity(Sim());
    Sim().context.SetLevelBackground(background);
}

void EnvironmentInit(ProgInterface*, const char*) {
    if (GKHotspot* preview = GKHotspotFind(kPreview, 0)) preview->drawCallback = DrawEnvironmentPreview;
    const LevelHeader& h = Sim().context.levelHeader;
    state.gravity = h.gravity;
    state.air = h.air;
    // The header's colour is turned back into a part colour index for stepping.
    state.background = FindPartColour(h.background);
    SetSlider(kGravity, kMaxGravity, state.gravity);
    SetSlider(kAir, kMaxAir, state.air);
    // In a two-player match the background cannot be stepped: both arrows stop tracking and
    // messaging and show their third frame.
    if (GameMode() == kModeTwoPlayer)
        for (uint32_t id : {kPrevious, kNext})
            if (GKIButton* b = GKFindButton(id)) {
                b->RemoveFlags(GKHS_TRACK | GKHS_GROUPWATCH);
                b->AddFlags(GKHS_NOMESSAGE);
                b->currentFrame = b->firstFrame + 2;
                b->redrawCount = 1;
            }
}

uint32_t EnvironmentProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kOk:
            // The slider positions are read into the record only on OK; closing another way keeps
            // the values read at init.
            if (GKIScrollBar* bar = Slider(kGravity)) state.gravity = int32_t(bar->pos);
            if (GKIScrollBar* bar = Slider(kAir)) state.air = int32_t(bar->pos);
            SetDialogResult(0, int32_t(kOk));
            break;
        case kHelp:
            ShowHelp(23);
            break;
        case kPrevious:
            StepBackground(-1);
            break;
        case kNext:
            StepBackground(1);
            break;
        case kGravity:
        case kAir:
            // While building, a slider moves freely; otherwise it is put back to the stored value
            // and a message explains why.
            if (Building()) break;
            SetSlider(id, id == kGravity ? kMaxGravity : kMaxAir, id == kGravity ? state.gravity : state.air);
            ShowMessage(GameText::Get(3, 16), GameText::GetCommon(0), nullptr);
            break;
        default:
            break;
    }
    return flags;
}

void DrawEnvironmentPreview(GKHotspot* hotspot) {
    GKBuffer* b = hotspot ? hotspot->buffer : nullptr;
    // No buffer or a disabled preview draws nothing.
    if (!b || (hotspot->Flags() & GKHS_DISABLED)) return;
    const GKRect r = hotspot->Bounds();
    const GKRect clip = b->Clip();
    const uint32_t flags = b->Flags();
    // The clip, colour, fill flag and selected buffer are each saved first and restored after the
    // fill, so the preview leaves the buffer's drawing state as it found it.
    GKBuffer* previous = GKBuffer::SelectBuffer(b);
    b->SetClipRectXYWH(r.x, r.y, r.w, r.h);
    const GKColor colour = b->SetColor(GetPartColourEntry(state.background));
    b->SetFlags(GKDrawFill);
    GKRect area = r;
    b->DrawRect(&area);
    b->SetColor(colour);
    // The fill flag is cleared only if it was not set before.
    if (!(flags & GKDrawFill)) b->ClearFlags(GKDrawFill);
    b->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
    GKBuffer::SelectBuffer(previous);
}
