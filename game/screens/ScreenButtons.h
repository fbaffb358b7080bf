#pragma once
#include <cstdint>

class GKHotspot;

// Small operations on the buttons of the current screen that several screens share.

// Hides a button that shows, drawing what lies under it in its place.
void HideAndRepaintButton(uint32_t id);
// The text of an edit field or text box, redrawn; null empties it.
void SetFieldText(uint32_t id, const char* text);
// Draws a list's scroll bar, or, when it has nothing to scroll, its style asks for an image and
// `imageId` exists, that button's current frame in the bar's place.
void DrawScrollBarOrImage(GKHotspot* hotspot, uint32_t imageId);
