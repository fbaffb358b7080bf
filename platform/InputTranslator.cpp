/*
 * Turns InputEvents into window messages and keeps the input state those messages report. That
 * state is the keys and mouse buttons held, the pointer, whether the last key press repeated, and
 * an optional clip rectangle. Translate clamps the point, updates the mouse state and emits one
 * message per mouse event. It hands key and text events to TranslateKey and TranslateText. Those
 * two read the key state that earlier key events left, so events must arrive in the order they
 * happened.
 */
#include "platform/InputTranslator.h"

#include <algorithm>
#include <string>

#include "platform/TextCodec.h"

namespace platform {
namespace {

// The left and right keys of a modifier, and the generic key they both count as.
struct ModifierSides {
    int generic, left, right;
};
constexpr ModifierSides kModifiers[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

// Folds the side-specific codes into the generic key plus a side.
void Normalise(int& vk, bool& right) {
    // A side-specific code becomes generic with its side set. A generic code keeps the side the
    // event gave. Example: VK_RCONTROL becomes VK_CONTROL with right true.
    for (const ModifierSides& m : kModifiers) {
        if (vk == m.left) {
            vk = m.generic;
            right = false;
        }
        if (vk == m.right) {
            vk = m.generic;
            right = true;
        }
    }
}

// Left uses the base message it is given; Right adds 3 and Middle adds 6.
uint32_t ButtonMessage(MouseButton button, uint32_t left) {
    // Left, right and middle messages come in blocks of three: down, up, double click.
    switch (button) {
        case MouseButton::Right:
            return left + 3;
        case MouseButton::Middle:
            return left + 6;
        case MouseButton::Left:
            break;
    }
    return left;
}

}  // namespace

bool InputTranslator::KeyDown(int virtualKey) const {
    return virtualKey >= 0 && virtualKey < kVirtualKeyCount && keys_[virtualKey];
}

// The generic Alt slot is kept set while either Alt key is down.
bool InputTranslator::AltHeld() const { return keys_[VK_MENU]; }

uintptr_t InputTranslator::MouseKeys() const {
    uintptr_t bits = 0;
    if (buttons_[0]) bits |= MK_LBUTTON;
    if (buttons_[1]) bits |= MK_RBUTTON;
    if (buttons_[2]) bits |= MK_MBUTTON;
    if (keys_[VK_SHIFT]) bits |= MK_SHIFT;
    if (keys_[VK_CONTROL]) bits |= MK_CONTROL;
    return bits;
}

void InputTranslator::Reset() { *this = InputTranslator(); }

void InputTranslator::SetPointerClip(const Rect* client) {
    // A null or empty rectangle turns clipping off.
    clipped_ = client && client->w > 0 && client->h > 0;
    if (clipped_) clip_ = *client;
}

void InputTranslator::Translate(const InputEvent& given, std::vector<InputMessage>& out) {
    InputEvent event = given;
    if (clipped_) {
        // The right and bottom edges are outside, so the limit is w-1. Example: with clip
        // {10,10,100,50}, x 200 becomes 109.
        event.x = std::clamp(event.x, clip_.x, clip_.x + clip_.w - 1);
        event.y = std::clamp(event.y, clip_.y, clip_.y + clip_.h - 1);
    }
    switch (event.kind) {
        case InputEventKind::MouseMove:
            pointer_ = {event.x, event.y};
            out.push_back({WM_MOUSEMOVE, MouseKeys(), PackPoint(event.x, event.y)});
            break;
        case InputEventKind::MouseDown: {
            pointer_ = {event.x, event.y};
            // buttons_ is indexed in MouseButton order: Left, Right, Middle.
            buttons_[static_cast<int>(event.button)] = true;
            // Even counts (2, 4, ...) give the double-click message and odd ones a plain down. A
            // triple click therefore reads as a double click followed by a single press.
            uint32_t base = event.clicks >= 2 && event.clicks % 2 == 0 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            out.push_back({ButtonMessage(event.button, base), MouseKeys(), PackPoint(event.x, event.y)});
            break;
        }
        case InputEventKind::MouseUp:
            pointer_ = {event.x, event.y};
            buttons_[static_cast<int>(event.button)] = false;
            out.push_back(
                {ButtonMessage(event.button, WM_LBUTTONUP), MouseKeys(), PackPoint(event.x, event.y)});
            break;
        case InputEventKind::Wheel: {
            // Notches are scaled to WHEEL_DELTA units and clamped into 16 bits. The message
            // carries the last known pointer, not the wheel event's point.
            int delta = std::clamp(event.wheel * WHEEL_DELTA, -32768, 32767);
            uintptr_t wParam =
                MakeWide(LowWord(MouseKeys()), static_cast<uint16_t>(static_cast<int16_t>(delta)));
            out.push_back({WM_MOUSEWHEEL, wParam, PackPoint(pointer_.x, pointer_.y)});
            break;
        }
        case InputEventKind::KeyDown:
        case InputEventKind::KeyUp:
            TranslateKey(event, out);
            break;
        case InputEventKind::Text:
            TranslateText(event, out);
            break;
        default:
            break;
    }
}

void InputTranslator::TranslateKey(const InputEvent& event, std::vector<InputMessage>& out) {
    int vk = event.virtualKey;
    bool right = event.rightSide;
    Normalise(vk, right);
    // Codes outside the key table are dropped after folding.
    if (vk <= 0 || vk >= kVirtualKeyCount) return;
    bool down = event.kind == InputEventKind::KeyDown;
    bool wasDown = keys_[vk];
    bool altBefore = AltHeld();

    keys_[vk] = down;
    for (const ModifierSides& m : kModifiers) {
        if (vk != m.generic) continue;
        // The side slot follows this event, and the generic slot is the OR of both sides.
        // Releasing left Shift while right Shift is still down keeps VK_SHIFT held.
        keys_[right ? m.right : m.left] = down;
        keys_[m.generic] = keys_[m.left] || keys_[m.right];
    }

    bool ctrl = keys_[VK_CONTROL];
    // The low word of lParam is a repeat count of 1.
    intptr_t lParam = 1;
    if (event.extended) lParam |= kKeyExtended;
    if (down) {
        bool alt = AltHeld();
        // A key counts as repeating when the event says so or when the translator already has it
        // down.
        bool repeat = event.repeat || wasDown;
        lastKeyRepeat_ = repeat;
        if (alt) lParam |= kKeyAltDown;
        if (repeat) lParam |= kKeyWasDown;
        // Alt without Ctrl gives the system variant, and F10 always does. Ctrl+Alt gives plain
        // WM_KEYDOWN.
        bool sys = (alt && !ctrl) || vk == VK_F10;
        out.push_back({sys ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<uintptr_t>(vk), lParam});

        int character = 0;
        // With Ctrl, Ctrl+A to Ctrl+Z give 1 to 26; Ctrl+Tab and Ctrl+Escape give no character.
        if (ctrl && !alt) {
            if (vk >= 'A' && vk <= 'Z')
                character = vk - 'A' + 1;
            else if (vk == VK_RETURN)
                character = 10;
            else if (vk == VK_CANCEL)
                character = 3;
            else if (vk == VK_BACK)
                character = 127;
        } else if (!ctrl) {
            if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) character = vk;
        }
        if (character != 0)
            out.push_back({alt && !ctrl ? WM_SYSCHAR : WM_CHAR, static_cast<uintptr_t>(character), lParam});
    } else {
        // The Alt state from before this event is used. Releasing Alt itself therefore lacks the
        // Alt bit but is still a WM_SYSKEYUP when Ctrl is up.
        if (altBefore && vk != VK_MENU) lParam |= kKeyAltDown;
        lParam |= kKeyWasDown | kKeyReleased;
        bool sys = (altBefore && !ctrl) || vk == VK_F10;
        out.push_back({sys ? WM_SYSKEYUP : WM_KEYUP, static_cast<uintptr_t>(vk), lParam});
    }
}

void InputTranslator::TranslateText(const InputEvent& event, std::vector<InputMessage>& out) {
    bool alt = AltHeld();
    bool ctrl = keys_[VK_CONTROL];
    // Ctrl+letter already gave its control character with the key.
    if (ctrl && !alt) return;
    bool sys = alt && !ctrl;
    intptr_t lParam = 1;
    // Text takes the repeat bit from the last key press.
    if (lastKeyRepeat_) lParam |= kKeyWasDown;
    if (sys) lParam |= kKeyAltDown;
    for (char c : Utf8ToCp1252(event.text)) {
        auto code = static_cast<unsigned char>(c);
        // Control bytes are skipped, since the keys already produced their characters.
        if (code < 0x20 || code == 0x7F) continue;
        out.push_back({sys ? WM_SYSCHAR : WM_CHAR, code, lParam});
    }
}

}  // namespace platform
