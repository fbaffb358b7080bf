#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Cursor.h"
#include "platform/Geometry.h"
#include "platform/InputEvent.h"
#include "platform/Launch.h"
#include "platform/SystemInfo.h"

// What each back-end provides to the rest of the platform layer. Only platform/ sees this.
namespace platform {

// A cursor as the back-ends are asked to make it.
struct CursorImage {
    int standardId = 0;          // an IDC_ value, or 0 for pixels
    std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top-down
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The real top-level window. Texts are UTF-8. `rect` is the client rectangle on the screen.
    virtual bool OpenWindow(const std::string& title, Rect rect, bool shown) = 0;
    virtual void CloseWindow() = 0;
    virtual void SetWindowTitle(const std::string& title) = 0;
    virtual void ShowWindow(int showCommand) = 0;  // SW_ values
    virtual void MoveWindow(Rect rect) = 0;
    virtual void RaiseWindow() = 0;
    virtual Size ScreenSize() = 0;

    // Appends what happened since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    // Sleeps until an event may have come or until the 64-bit clock reaches `deadlineMs`.
    virtual void WaitEvents(uint64_t deadlineMs) = 0;
    // Sleeps until an event comes.
    virtual void WaitAnyEvent() = 0;

    // Cursors: the back-end's handle for an image (0 on failure), released with FreeCursor.
    virtual uintptr_t MakeCursor(const CursorImage& image) = 0;
    virtual void FreeCursor(uintptr_t handle) = 0;
    virtual void SetCursor(uintptr_t handle) = 0;  // 0 hides the pointer
    virtual bool WarpPointer(Point client) = 0;
    virtual void CaptureMouse(bool on) = 0;

    // Texts are UTF-8; returns an ID value or 0.
    virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) = 0;

    // Starting programs: `argv` includes the program's own name first.
    virtual ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
                            const std::string& workDir, bool searchPath) = 0;
    virtual bool IsRunning(ProcessId process) = 0;

    virtual MemoryStatus Memory() = 0;

    // Closes the window and lets the system go (the last step of the shutdown order).
    virtual void Shutdown() = 0;
};

// The back-end chosen by SelectBackend, and the two there are.
Backend& ActiveBackendImpl();
Backend& SdlBackendInstance();
Backend& TestBackendInstance();

// The buttons a message box of these MB_ flags shows, left to right, and the one it answers
// with Enter (the MB_DEFBUTTON choice) and with Escape or closing (0 when it cannot be closed).
std::vector<int> MessageBoxButtons(uint32_t flags);
int MessageBoxDefaultButton(uint32_t flags);
int MessageBoxCancelButton(uint32_t flags);

// The pieces the real back-end shares with nobody else but can be tested on their own.
ProcessId PosixSpawn(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& workDir, bool searchPath);
bool PosixIsRunning(ProcessId process);
MemoryStatus SystemMemoryStatus();

}  // namespace platform
