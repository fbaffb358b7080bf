#pragma once
#include <cstdint>

namespace platform {

// The virtual key of an SDL key code (SDL_Keycode), 0 for keys the program does not know;
// `extended` tells whether the key lies in the extended block (arrows, keypad Enter, ...).
// `ctrlHeld` turns Pause into the break key, as Ctrl+Pause is.
int VirtualKeyFromSdl(int32_t keycode, bool ctrlHeld, bool& extended);

}  // namespace platform
