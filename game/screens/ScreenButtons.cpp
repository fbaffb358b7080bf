#include "game/screens/ScreenButtons.h"

#include "game/Screens.h"
#include "game/screens/ShownButtons.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBuffer.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIScrollBar.h"

namespace {

constexpr uint32_t kHiddenBits = GKHS_HIDDEN | GKHS_DISABLED;

}  // namespace

void HideAndRepaintButton(uint32_t id) {
    if ((GKHotspotGetFlags(id, 0) & kHiddenBits) == kHiddenBits) return;
    HideScreenButton(id);
    GKRepaintButtonBackground(id);
}

void SetFieldText(uint32_t id, const char* text) {
    if (auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(id))) {
        field->SetText(text ? text : "", -1);
        // Text the program sets is not being edited: the caret SetText leaves at the start
        // would take the mouse capture, and the next click elsewhere would only end the editing.
        if (GKCapturedHotspot != field) GKHotspotSendMessage(id, GKHM_LOST);
        GKHotspotSetRedraw(1, id, 0);
    }
}

void DrawScrollBarOrImage(GKHotspot* hotspot, uint32_t imageId) {
    auto* bar = dynamic_cast<GKIScrollBar*>(hotspot);
    if (!bar) return;
    GKIButton* image = GKFindButton(imageId);
    if (bar->min == bar->max && (bar->style & GKSS_ENDSTATE) && image) {
        if (image->Flags() & GKHS_HIDDEN) return;
        GKRepaintButtonBackground(bar->id);
        if (GKAnim* anim = image->OwnerAnim()) {
            GKBuffer* previous = GKBuffer::SelectBuffer(image->buffer);
            anim->Draw(int32_t(image->currentFrame), image->Bounds().x, image->Bounds().y, 0);
            GKBuffer::SelectBuffer(previous);
        }
        return;
    }
    bar->Draw();
}
