/*
 * Gives edit fields and string lists shadowed text by swapping their font text control for a
 * ShadowTextControl, which draws each string twice: shadow, then face.
 */
#include "game/ShadowTextControl.h"

#include <algorithm>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "ui/GKHotspot.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIStringListBox.h"

ShadowTextControl::ShadowTextControl(const char* text, uint32_t flags, GKFont* font, GKColor shadow,
                                     int32_t dx, int32_t dy)
    : GKFontTextControl(text, flags, font), shadowColor(shadow), dx(dx), dy(dy) {}

void ShadowTextControl::DrawString(const char* s, int32_t x, int32_t y, int32_t n) {
    // Example dx -2, dy 3: the face lands at (x+2, y) and the shadow at (x, y+3).
    const int32_t faceX = x + std::max(0, -dx);
    const int32_t faceY = y + std::max(0, -dy);
    if (GKCurrentBuffer) {
        // The shadow colour holds only for the shadow pass and the previous colour is put back;
        // with no current buffer only the face is drawn.
        const GKColor face = GKCurrentBuffer->SetColor(shadowColor);
        GKFontTextControl::DrawString(s, faceX + dx, faceY + dy, n);
        GKCurrentBuffer->SetColor(face);
    }
    GKFontTextControl::DrawString(s, faceX, faceY, n);
}

namespace {

// Swaps the owner's font control for a shadowed copy; what the widget owned it still owns.
void ShadowControl(GKTextControlOwner& owner, GKColor colour, int32_t dx, int32_t dy) {
    auto* old = dynamic_cast<GKFontTextControl*>(owner.control);
    if (!old || dynamic_cast<ShadowTextControl*>(old)) return;
    auto* shadow = new ShadowTextControl(old->text, old->flags, old->Font(), colour, dx, dy);
    static_cast<GKRect&>(*shadow) = static_cast<const GKRect&>(*old);
    // Read before the flag is set: the copy is always owned, and the old control is deleted only
    // if the widget owned it.
    const bool owned = (*owner.flags & GKTC_OWNSCONTROL) != 0;
    owner.control = shadow;
    *owner.flags |= GKTC_OWNSCONTROL;
    if (owned) delete old;
}

}  // namespace

void AddTextShadow(uint32_t buttonId, GKColor colour, int32_t dx, int32_t dy) {
    GKHotspot* hotspot = GKHotspotFind(buttonId, 0);
    if (auto* edit = dynamic_cast<GKIEditButton*>(hotspot)) {
        // The edit field keeps its control and flags apart, so they are gathered for ShadowControl
        // and the control is written back.
        GKTextControlOwner owner{edit->textControl, &edit->textFlags};
        ShadowControl(owner, colour, dx, dy);
        edit->textControl = owner.control;
    } else if (auto* list = dynamic_cast<GKIStringListBox*>(hotspot)) {
        ShadowControl(list->textControl, colour, dx, dy);
    }
}
