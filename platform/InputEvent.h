#pragma once
#include <cstdint>
#include <string>

// What a back-end reports about the real window, in our own terms: the SDL back-end makes
// these from its events and the test back-end from its script. The message queue turns them
// into window messages.
namespace platform {

enum class InputEventKind {
    MouseMove,
    MouseDown,
    MouseUp,
    Wheel,
    KeyDown,
    KeyUp,
    Text,
    FocusGained,
    FocusLost,
    Minimised,
    Maximised,
    Restored,
    Resized,
    Moved,
    Exposed,
    CloseRequested,
    MountAdded,    // scripted (test back-end): text is the mount table line
    MountRemoved,  // scripted (test back-end): text is the mount point
};

enum class MouseButton { Left, Right, Middle };

struct InputEvent {
    InputEventKind kind = InputEventKind::MouseMove;
    // Mouse events: the pointer in the top-level window's client coordinates.
    // Moved: the client area's new place on the screen.
    int32_t x = 0;
    int32_t y = 0;
    MouseButton button = MouseButton::Left;
    int clicks = 1;          // MouseDown: 2 for the second press of a double click, and so on
    int wheel = 0;           // Wheel: notches, positive away from the user
    int virtualKey = 0;      // KeyDown / KeyUp: the VK_ code (VK_SHIFT, VK_CONTROL, VK_MENU generic)
    bool rightSide = false;  // KeyDown / KeyUp of a modifier: the right-hand key
    bool extended = false;   // KeyDown / KeyUp: a key of the extended block (arrows, keypad Enter)
    bool repeat = false;     // KeyDown: an auto-repeat of a key that is held
    std::string text;        // Text: UTF-8
    int32_t width = 0;       // Resized / Restored / Maximised: the new client size
    int32_t height = 0;
    bool bySystem = false;  // CloseRequested: the system, not the player, asks the program to end
};

}  // namespace platform
