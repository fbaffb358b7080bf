/*
 * Turns SDL key codes into the program's virtual-key numbers and says whether each key counts as
 * extended. Letters, digits and function keys are worked out from their code ranges. Ctrl+Pause is
 * handled as a special case. Any other key is looked up in a fixed table, and a code found nowhere
 * gives 0.
 */
#include "platform/sdl/SdlKeys.h"

#include <SDL.h>

#include "platform/Messages.h"

namespace platform {
namespace {

// One table row: the SDL key code, the virtual key it becomes, and whether that key is reported as
// extended.
struct KeyEntry {
    SDL_Keycode sdl;
    int vk;
    bool extended;
};

// Keypad Enter gives the same VK_RETURN as Return and differs only in its extended flag. Rows are
// scanned in order, so a repeated SDL code would only ever reach its first row.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK, false},
    {SDLK_TAB, VK_TAB, false},
    {SDLK_RETURN, VK_RETURN, false},
    {SDLK_KP_ENTER, VK_RETURN, true},
    {SDLK_ESCAPE, VK_ESCAPE, false},
    {SDLK_SPACE, VK_SPACE, false},
    {SDLK_LSHIFT, VK_LSHIFT, false},
    {SDLK_RSHIFT, VK_RSHIFT, false},
    {SDLK_LCTRL, VK_LCONTROL, false},
    {SDLK_RCTRL, VK_RCONTROL, true},
    {SDLK_LALT, VK_LMENU, false},
    {SDLK_RALT, VK_RMENU, true},
    {SDLK_PAUSE, VK_PAUSE, false},
    {SDLK_CAPSLOCK, VK_CAPITAL, false},
    {SDLK_PAGEUP, VK_PRIOR, true},
    {SDLK_PAGEDOWN, VK_NEXT, true},
    {SDLK_END, VK_END, true},
    {SDLK_HOME, VK_HOME, true},
    {SDLK_LEFT, VK_LEFT, true},
    {SDLK_UP, VK_UP, true},
    {SDLK_RIGHT, VK_RIGHT, true},
    {SDLK_DOWN, VK_DOWN, true},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDLK_INSERT, VK_INSERT, true},
    {SDLK_DELETE, VK_DELETE, true},
    {SDLK_HELP, VK_HELP, false},
    {SDLK_LGUI, VK_LWIN, true},
    {SDLK_RGUI, VK_RWIN, true},
    {SDLK_APPLICATION, VK_APPS, true},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDLK_KP_PLUS, VK_ADD, false},
    {SDLK_KP_MINUS, VK_SUBTRACT, false},
    {SDLK_KP_PERIOD, VK_DECIMAL, false},
    {SDLK_KP_DIVIDE, VK_DIVIDE, true},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDLK_SCROLLLOCK, VK_SCROLL, false},
    {SDLK_SEMICOLON, VK_OEM_1, false},
    {SDLK_EQUALS, VK_OEM_PLUS, false},
    {SDLK_COMMA, VK_OEM_COMMA, false},
    {SDLK_MINUS, VK_OEM_MINUS, false},
    {SDLK_PERIOD, VK_OEM_PERIOD, false},
    {SDLK_SLASH, VK_OEM_2, false},
    {SDLK_BACKQUOTE, VK_OEM_3, false},
    {SDLK_LEFTBRACKET, VK_OEM_4, false},
    {SDLK_BACKSLASH, VK_OEM_5, false},
    {SDLK_RIGHTBRACKET, VK_OEM_6, false},
    {SDLK_QUOTE, VK_OEM_7, false},
    {SDLK_CLEAR, VK_CLEAR, false},
    {SDLK_KP_0, VK_NUMPAD0, false},
    {SDLK_KP_1, VK_NUMPAD0 + 1, false},
    {SDLK_KP_2, VK_NUMPAD0 + 2, false},
    {SDLK_KP_3, VK_NUMPAD0 + 3, false},
    {SDLK_KP_4, VK_NUMPAD0 + 4, false},
    {SDLK_KP_5, VK_NUMPAD0 + 5, false},
    {SDLK_KP_6, VK_NUMPAD0 + 6, false},
    {SDLK_KP_7, VK_NUMPAD0 + 7, false},
    {SDLK_KP_8, VK_NUMPAD0 + 8, false},
    {SDLK_KP_9, VK_NUMPAD0 + 9, false},
};

}  // namespace

int VirtualKeyFromSdl(int32_t keycode, bool ctrlHeld, bool& extended) {
    // Cleared first so that every return, including 0, leaves `extended` set.
    extended = false;
    // The virtual key is the uppercase letter: SDLK_c gives 'A' + 2 = 'C'.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return VK_F1 + (keycode - SDLK_F1);
    // F13 to F24 continue the numbering after F12: SDLK_F13 gives VK_F1 + 12.
    if (keycode >= SDLK_F13 && keycode <= SDLK_F24) return VK_F1 + 12 + (keycode - SDLK_F13);
    // Checked before the table, whose Pause row would otherwise give VK_PAUSE, not extended.
    if (keycode == SDLK_PAUSE && ctrlHeld) {
        extended = true;
        return VK_CANCEL;
    }
    for (const KeyEntry& k : kKeys) {
        if (k.sdl != keycode) continue;
        extended = k.extended;
        return k.vk;
    }
    return 0;
}

}  // namespace platform
