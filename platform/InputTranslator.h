#pragma once
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/InputEvent.h"
#include "platform/Messages.h"

namespace platform {

// One window message as the translator makes it; the queue addresses and stamps it.
struct InputMessage {
    uint32_t message = WM_NULL;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;  // mouse messages: the point in the top-level window's client coordinates
};

// Turns mouse, key and text events into the mouse, key and character messages a desktop
// program expects, keeping the state that needs (buttons and keys held, the pointer):
// - the second press of a double click becomes WM_xBUTTONDBLCLK (the fourth too, and so on);
// - wheel notches become WHEEL_DELTA units in the high word of wParam;
// - a key held with Alt (and without Ctrl) gives the WM_SYS variants; lParam carries the
//   repeat bit, the extended bit and the released bits;
// - Backspace, Tab, Enter, Escape, Ctrl+Enter, Ctrl+Break and Ctrl+A..Z also give the
//   character they stand for (8, 9, 13, 27, 10, 3, 1..26), as no text event comes for them;
// - text is converted from UTF-8 to Windows-1252, one character message per byte; characters
//   it cannot hold are dropped.
// Window events (focus, size, close) are not input: Translate ignores them.
class InputTranslator {
public:
    void Translate(const InputEvent& event, std::vector<InputMessage>& out);

    // Mouse positions are kept inside `client` (null: anywhere).
    void SetPointerClip(const Rect* client);

    bool KeyDown(int virtualKey) const;
    Point Pointer() const { return pointer_; }  // top-level client coordinates
    uintptr_t MouseKeys() const;                // MK_ bits of the buttons and keys held
    void Reset();

private:
    void TranslateKey(const InputEvent& event, std::vector<InputMessage>& out);
    void TranslateText(const InputEvent& event, std::vector<InputMessage>& out);
    bool AltHeld() const;

    bool keys_[kVirtualKeyCount] = {};
    bool buttons_[3] = {};
    Point pointer_;
    bool lastKeyRepeat_ = false;
    bool clipped_ = false;
    Rect clip_;
};

}  // namespace platform
