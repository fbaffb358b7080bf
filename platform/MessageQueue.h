#pragma once
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Window.h"

// The program's one message queue. Input from the back-end (the real window's events, or the
// test back-end's script) becomes window messages in it: mouse messages go to the capture
// window or to the deepest visible child under the pointer, key and character messages to the
// focus window. Posted messages and input are delivered in the order they arrived; WM_QUIT once
// nothing else is queued; WM_PAINT after that. Main thread only.
namespace platform {

struct Message {
    WindowId window = 0;  // 0 for a message to the program itself (WM_QUIT)
    uint32_t message = WM_NULL;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    uint32_t time = 0;         // TimeGetTime() when it was queued
    Point point;               // the pointer in screen coordinates when it was queued
    uint8_t modifierKeys = 0;  // the modifier keys down when it was queued (see KeyDownAtMessage)
};

enum class PeekMode { Keep, Remove };

// Queues a message for a window (0: for the program). False when the window is not alive.
bool PostWindowMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Calls the window's procedure at once and returns its answer; 0 for a non-window.
intptr_t SendWindowMessage(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues WM_QUIT with the exit code in wParam.
void PostQuit(int exitCode);
// Whether the system (a termination signal, not the player's close) asked the program to end
// since the last call. The request itself comes as WM_CLOSE to the top-level window.
bool TakeSystemEndRequest();

// Takes in whatever input the back-end has, then looks at the next message.
bool PeekWindowMessage(Message& out, PeekMode mode);
// Waits as long as needed for a message and removes it. False when it is WM_QUIT.
bool GetWindowMessage(Message& out);
// Returns true as soon as a message is waiting, or false once `deadline` (a TimeGetTime
// reading, compared wrap-safely) is reached. It sleeps meanwhile; on the virtual clock it
// moves the clock forward to the next scripted input or to the deadline.
bool WaitForMessage(uint32_t deadline);
// Hands a message to its window's procedure and returns the answer (0 for program messages
// and dead windows).
intptr_t DispatchWindowMessage(const Message& message);

// The time stamp of the last message taken out of the queue.
uint32_t LastMessageTime();

// The pointer position in screen coordinates, as of the last input taken in.
Point PointerPosition();
// The pointer on the screen as the system knows it at this moment where the back-end can tell,
// else PointerPosition(): what a window dragged by the pointer follows, since positions reported
// before its last move are relative to where it was.
Point PointerOnDesktopNow();
// Asks the window under the pointer for its cursor (WM_SETCURSOR), as a move of the pointer over
// it does while no window holds the capture.
void PostCursorRequest();
// Keeps the pointer inside a rectangle of the screen (null: free again): the system pointer where
// the back-end can confine it, and every mouse message's position.
void ClipPointer(const Rect* screen);
// Whether a virtual key is down, as of the last input taken in (VK_SHIFT, VK_CONTROL and
// VK_MENU for either side; VK_RMENU for the right Alt alone).
bool IsKeyDown(int virtualKey);
// Whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU, VK_RMENU) was down when the message last
// taken out was queued: a key's message carries the chord it was typed in, however quickly the
// modifier was let go after it.
bool KeyDownAtMessage(int virtualKey);

// Empties the queue and forgets the input state (tests).
void ResetMessageQueueForTest();

}  // namespace platform
