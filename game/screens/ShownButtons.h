#pragma once
#include <cstdint>

class GKIScrollBar;

// A screen's button shown or hidden: hidden buttons are also disabled, so they take no messages;
// a shown one is redrawn.
void ShowScreenButton(uint32_t id);
void HideScreenButton(uint32_t id);
// A scroll bar laid out as its screen gives it: the thumb's size and the track's length along the
// bar, in pixels; redrawn. Nothing for a null bar.
void SetScrollBarThumbAndTrack(GKIScrollBar* bar, int32_t thumbSize, int32_t trackLength);
