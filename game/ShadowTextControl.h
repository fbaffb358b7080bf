#pragma once
#include <cstdint>

#include "graphics/GKColor.h"
#include "graphics/GKFontTextControl.h"

// A font text control that draws its text over a drop shadow (dx, dy) in its own colour. The
// face moves right and down by the shadow's leftward and upward reach, so neither the face nor
// the shadow lands left of or above the point asked for.
class ShadowTextControl : public GKFontTextControl {
public:
    ShadowTextControl(const char* text, uint32_t flags, GKFont* font, GKColor shadow, int32_t dx, int32_t dy);
    void DrawString(const char* s, int32_t x, int32_t y, int32_t n) override;

    GKColor shadowColor;
    int32_t dx, dy;
};

// Puts a shadow under the text of an edit field or a string list (its font text control is
// replaced by a ShadowTextControl with the same font, rectangle, flags and text). Any other
// button, or a field drawing with another kind of control, is left alone.
void AddTextShadow(uint32_t buttonId, GKColor colour, int32_t dx, int32_t dy);
