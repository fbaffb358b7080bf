/*
 * InfoPartShow does nothing without a selected part. Otherwise it runs a modal dialog whose init
 * loads the type's animation, hooks the picture button's callbacks, loads the part text table and
 * fills the name and description. Once the dialog returns, Show removes the animation and unloads
 * the text. The file's one state record is shared by init, both picture callbacks and that
 * clean-up, and the callbacks do nothing once the animation pointer is cleared.
 */
#include "game/screens/InfoPart.h"

#include <cstdio>
#include <string>

#include "core/GKText.h"
#include "game/PartInfoTable.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"

namespace {

constexpr uint32_t kClose = 29001, kPicture = 29002, kDescription = 29003, kName = 29005;
constexpr uint32_t kLeaving = 0xFFFFFFFFu;
constexpr uint32_t kEveryEffect = 3000;

InfoPartStateRecord state;

// Ids that find no button, or a button that is not an edit button, are skipped without error.
void SetField(uint32_t id, const std::string& text) {
    if (auto* f = dynamic_cast<GKIEditButton*>(GKFindButton(id))) f->SetText(text.c_str(), -1);
}

void ShowTypeTexts(int32_t type) {
    const PartInfoFields fields = GetPartInfoFields(type);
    // A type with no table entry leaves both fields as the dialog file set them.
    if (!fields.found) return;
    SetField(kName, fields.name);
    SetField(kDescription, fields.description);
    // Scrolls the description back to its first line.
    GKSetEditTopLine(kDescription, 0);
}

}  // namespace

InfoPartStateRecord& InfoPartState() { return state; }
void ResetInfoPartDialog() { state = InfoPartStateRecord{}; }

void InfoPartShow() {
    if (!Sim().context.selectedPart) return;
    MountScreenVolume("InfoPart.gkv");
    MountScreenVolume("InfoParts.gkv");
    RunModalDialog("InfoPart.gki", InfoPartProcessLogic, InfoPartInit, nullptr);
    if (state.anim) state.anim->Remove();
    state.anim = nullptr;
    GKText::Unload(kPartInfoTextBase);
}

void InfoPartInit(ProgInterface*, const char*) {
    const Part* part = Sim().context.selectedPart;
    // Without a part the type is -1: nothing is loaded and the picture keeps its own callbacks.
    state.type = part ? part->type : -1;
    // Init removes any animation still held before loading another, so the record holds one at a
    // time.
    if (state.anim) state.anim->Remove();
    char name[32];
    std::snprintf(name, sizeof name, "InfoPart%d.gka", int(state.type));
    state.anim = state.type >= 0 ? GKAnim::Load(name, nullptr) : nullptr;
    GKIButton* picture = GKFindButton(kPicture);
    GKRect first{};
    // Frame 0's rectangle is the anchor: every later frame is drawn at the offset that centres
    // frame 0 in the button.
    if (state.anim && picture && state.anim->GetFrameRect(0, &first)) {
        state.frame = 0;
        // With wait set, the step callback holds frame 0 until it has been drawn.
        state.wait = 1;
        state.frame0X = first.x, state.frame0Y = first.y, state.frame0W = first.w, state.frame0H = first.h;
        picture->drawCallback = DrawInfoPartPicture;
        picture->messageCallback = StepInfoPartPicture;
    }
    GKText::Load(kPartInfoTextBase, kPartInfoTable, 0);
    ShowTypeTexts(state.type);
}

uint32_t InfoPartProcessLogic(uint32_t id, uint32_t flags) {
    if (id == kLeaving) GKSoundStop(kEveryEffect);
    if (id == kClose) SetDialogResult(0, int32_t(kClose));
    return flags;
}

void DrawInfoPartPicture(GKHotspot* hotspot) {
    GKBuffer* b = hotspot ? hotspot->buffer : nullptr;
    if (!b || !state.anim) return;
    const GKRect r = hotspot->Bounds();
    // The hotspot's buffer and a clip to its bounds are set only for this draw; the previous
    // buffer and clip are put back afterwards.
    GKBuffer* previous = GKBuffer::SelectBuffer(b);
    const GKRect clip = b->Clip();
    b->SetClipRectXYWH(r.x, r.y, r.w, r.h);
    GKRepaintButtonBackground(hotspot->id);
    // Example: bounds x 10, w 100, frame0W 60, frame0X 5 gives x = 10 + 20 - 5 = 25.
    state.anim->Draw(state.frame, r.x + (r.w - state.frame0W) / 2 - state.frame0X,
                     r.y + (r.h - state.frame0H) / 2 - state.frame0Y, 0);
    b->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
    GKBuffer::SelectBuffer(previous);
}

uint32_t StepInfoPartPicture(GKHotspot* hotspot, uint32_t message) {
    if (!hotspot || !state.anim) return message;
    // The picture starts moving only once frame 0 has been drawn.
    if (state.frame == 0 && state.wait) {
        // wait copies the pending redraw count, so it reaches zero, and frames begin to advance,
        // on the first call after the picture has drawn.
        state.wait = hotspot->redrawCount;
        return message;
    }
    ++state.frame;
    // An animation without sequences names no sequence at any frame: its count ends it too.
    if (state.frame >= state.anim->FrameCount() || state.anim->GetSequenceAtFrame(state.frame) == -1) {
        state.frame = 0;
        // A one-frame animation asks for no redraw and so stays still.
        if (state.anim->FrameCount() == 1) return message;
    }
    hotspot->redrawCount = 1;
    return message;
}
