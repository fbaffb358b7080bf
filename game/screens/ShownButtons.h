#pragma once
#include <cstdint>

// A screen's button shown or hidden: hidden buttons are also disabled, so they take no messages;
// a shown one is redrawn.
void ShowScreenButton(uint32_t id);
void HideScreenButton(uint32_t id);
