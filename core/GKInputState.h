#pragma once
#include <cstdint>

#include "platform/Window.h"

class GKBuffer;

// The input latch. Window procedures pass every mouse and keyboard message to
// GKHandleInputMessage, which gathers it into GKPendingInput; once per frame the program loop
// calls GKLatchInput, which copies that into GKInputState, the state everything reads during
// the frame. Main thread only.

// Bits of the button words.
enum GKButtonBits : uint32_t {
    GKButtonDown = 0x1,
    GKButtonPressed = 0x2,        // pressed during the frame
    GKButtonDoubleClicked = 0x4,  // double-clicked during the frame
    GKButtonHeld = 0x8,           // down since an earlier frame
};

// Bits of the modifier word.
enum GKModifierBits : uint32_t {
    GKModCtrl = 0x1,
    GKModAlt = 0x2,
    GKModShift = 0x4,
    GKModRightAlt = 0x8,
    GKModRepeat = 0x10,                                             // the last key message was an auto-repeat
    GKModKeys = GKModCtrl | GKModAlt | GKModShift | GKModRightAlt,  // the keys the latch watches
};

struct GKInputStateRecord {
    int32_t mouseX = 0;  // in the buffer's coordinates (its origin added), or the main window's
    int32_t mouseY = 0;
    GKBuffer* buffer = nullptr;  // the drawing buffer under the mouse
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t middle = 0;
    bool buttonEvent = false;  // a mouse button message came during the frame
    int32_t wheel = 0;         // notches during the frame
    uint32_t time = 0;         // message time of the last mouse message
    int32_t virtualKey = 0;    // of the last key-down message of the frame
    uint8_t character = 0;     // of the last character message of the frame
    uint32_t modifiers = 0;
};

// The same, gathered between latches; the key and the character share one word.
struct GKPendingInputRecord {
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    GKBuffer* buffer = nullptr;
    uint32_t left = 0;
    uint32_t right = 0;
    uint32_t middle = 0;
    bool buttonEvent = false;
    int32_t wheel = 0;
    uint32_t time = 0;
    int32_t keyWord = 0;  // character in bits 0-7, virtual key from bit 8 up
    uint32_t modifiers = 0;
    uint32_t keyModifiers = 0;  // the modifiers the pending key went down with
};

// Where the last mouse button message happened; written by every button message, not latched.
struct GKClickRecord {
    int32_t x = 0;
    int32_t y = 0;
    GKBuffer* buffer = nullptr;
    uint32_t time = 0;
};

extern GKInputStateRecord GKInputState;
extern GKPendingInputRecord GKPendingInput;
extern GKClickRecord GKLastClick;

// The drawing buffers as the latch sees them: a ring that starts at the current buffer. The
// graphics layer installs these; without them no buffer is ever under the mouse.
struct GKInputBufferHooks {
    GKBuffer* (*current)() = nullptr;
    GKBuffer* (*next)(GKBuffer* buffer) = nullptr;
    platform::WindowId (*window)(GKBuffer* buffer) = nullptr;
    bool (*visible)(GKBuffer* buffer) = nullptr;
    void (*origin)(GKBuffer* buffer, int32_t& x, int32_t& y) = nullptr;
    void (*size)(GKBuffer* buffer, int32_t& width, int32_t& height) = nullptr;
};
void GKSetInputBufferHooks(const GKInputBufferHooks& hooks);

void GKHandleInputMessage(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
void GKLatchInput();
// Clears the pending key word, the pending modifiers and the three pending button words.
void GKClearInput();
// The latched position in the buffer's coordinates, or in screen coordinates for null.
void GKGetMousePos(GKBuffer* buffer, int32_t* x, int32_t* y);
// The position gathered so far (before the latch); returns the pending buffer.
GKBuffer* GKGetPendingMousePos(int32_t* x, int32_t* y);
// Drops every reference to a buffer that goes away, keeping its points in screen coordinates.
void GKInputForgetBuffer(GKBuffer* buffer);
// Moves the pointer (screen coordinates) and feeds the move to the latch at once.
bool GKSetMousePos(int32_t x, int32_t y);

// Zeroes the latched, pending and click records and forgets the hooks (tests).
void GKResetInputForTest();
