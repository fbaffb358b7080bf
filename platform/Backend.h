#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileChooser.h"
#include "platform/Geometry.h"
#include "platform/InputEvent.h"
#include "platform/Launch.h"
#include "platform/Mixer.h"
#include "platform/Screen.h"
#include "platform/SystemInfo.h"
#include "platform/WindowShape.h"

// The one seam between the portable platform layer and a back-end: the real one in
// platform/sdl/ (the game's) and the in-memory one in platform/headless/ (tests, tools,
// checkers). A program links the back-ends it may use and installs one before anything else
// runs; portable code only ever talks to CurrentBackend(). Only platform/ sees this header.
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

// A window's picture in the presentation layout, rows top-down. The pictures are kept by
// Screen.cpp; a back-end shows them.
struct ScreenPicture {
    Size size;
    std::vector<uint16_t> pixels;
    // The rectangles presented since the picture was last shown (each uploaded once, merged),
    // so that a back-end can composite only what changed.
    std::vector<Rect> changed;
};

// A picture to composite, at its place in the top-level window's client area.
struct ScreenPlacement {
    WindowId window = 0;
    const ScreenPicture* picture = nullptr;
    Point at;
};

class Backend {
public:
    virtual ~Backend() = default;

    // The real top-level window. Texts are UTF-8. `rect` is the client rectangle on the screen. A
    // borderless window has no decoration and can be shaped.
    virtual bool OpenWindow(const std::string& title, Rect rect, bool shown, bool borderless) = 0;
    // Shows and takes the pointer only over the shape's pixels; false where shapes are refused.
    virtual bool SetWindowShape(const WindowShape& shape) = 0;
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
    // A scripted event is being delivered (see ScriptedInput.h); a back-end that keeps its own
    // record of the window follows what the event does to it.
    virtual void NoteScriptedEvent(const InputEvent& event) = 0;

    // Cursors: the back-end's handle for an image (0 on failure), released with FreeCursor.
    virtual uintptr_t MakeCursor(const CursorImage& image) = 0;
    virtual void FreeCursor(uintptr_t handle) = 0;
    virtual void SetCursor(uintptr_t handle) = 0;  // 0 hides the pointer
    virtual bool WarpPointer(Point client) = 0;
    virtual void CaptureMouse(bool on) = 0;
    // The pointer's place on the desktop as the system knows it now, where it can tell; a window
    // dragged by the pointer follows this rather than positions reported before the last move.
    virtual bool PointerOnDesktop(Point& out) {
        (void)out;
        return false;
    }
    // Keeps the system pointer inside a rectangle of the client area (null: free). The message
    // queue clamps the positions it reports in any case.
    virtual void ConfinePointer(const Rect* client) { (void)client; }

    // The table of mounted file systems in the kernel's text form (the process's own table).
    virtual std::string MountTable();
    // Whether the table changed since the last call (false at the first call).
    virtual bool MountTableChanged();

    // Texts are UTF-8; returns an ID value or 0.
    virtual int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) = 0;
    // A message box that a script answered without asking.
    virtual void NoteScriptedMessageBox(const std::string& text, const std::string& caption, uint32_t flags,
                                        int answer) = 0;
    // The chosen path, or nothing when cancelled or when no chooser is available.
    virtual std::optional<std::string> ChooseFile(const FileChoice& request) = 0;
    // Whether a chooser's answer is waiting to be taken without asking (scripted back-ends).
    virtual bool FileChoiceQueued() { return false; }

    // Clipboard text in the program's 8-bit text; false when there is none or it cannot be set.
    virtual bool GetClipboardText(std::string& text) = 0;
    virtual bool SetClipboardText(std::string_view text) = 0;

    // Starting programs: `argv` includes the program's own name first.
    virtual ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
                            const std::string& workDir, bool searchPath) = 0;
    virtual bool IsRunning(ProcessId process) = 0;

    virtual MemoryStatus Memory() = 0;

    // The screen: what the desktop offers, and showing the windows' pictures.
    virtual bool ScreenAvailable() = 0;
    virtual DisplayMode DesktopMode() = 0;
    virtual bool SetFullScreen(bool fullScreen) = 0;
    virtual void PresentationMasks(uint32_t masks[3]) = 0;
    // A rectangle of the picture changed.
    virtual void UploadPicture(WindowId window, const ScreenPicture& picture, Rect changed) = 0;
    // Composites the pictures, bottom first, at a logical size of `logical`, and shows them.
    virtual void ShowPictures(const std::vector<ScreenPlacement>& placements, Size logical) = 0;
    virtual void ForgetPicture(WindowId window) = 0;
    // Lets go of everything shown and of the screen's settings.
    virtual void ResetScreen() = 0;

    // Sound output: true when there is no device and output renders only when pulled.
    virtual bool PullsAudio() = 0;
    // Opens the audio device and plays a new mixer from it; null when there is no device. The
    // returned pointer owns the device: the device closes when it goes.
    virtual std::shared_ptr<AudioMixer> OpenAudioDevice() = 0;

    // Back to the back-end's start (the platform layer's reset): the headless back-end forgets
    // its records, injected figures and queued answers.
    virtual void Reset() = 0;

    // Closes the window and lets the system go (the last step of the shutdown order).
    virtual void Shutdown() = 0;
};

// Installs the back-end every later call goes to. A program does this first, once; tests may
// switch between the back-ends they link.
void UseBackend(Backend& backend);
// The installed back-end. Without one the program stops with a message saying so.
Backend& CurrentBackend();

// Lets the window system go. Called last at exit, after sound output has stopped.
void ShutdownBackend();

// The buttons a message box of these MB_ flags shows, left to right, and the one it answers
// with Enter (the MB_DEFBUTTON choice) and with Escape or closing (0 when it cannot be closed).
std::vector<int> MessageBoxButtons(uint32_t flags);
int MessageBoxDefaultButton(uint32_t flags);
int MessageBoxCancelButton(uint32_t flags);

// Pieces a back-end may share with the others.
ProcessId PosixSpawn(const std::string& program, const std::vector<std::string>& argv,
                     const std::string& workDir, bool searchPath);
bool PosixIsRunning(ProcessId process);
MemoryStatus SystemMemoryStatus();
// The desktop's own chooser (zenity or kdialog when installed); nothing when there is none.
std::optional<std::string> DesktopFileChooser(const FileChoice& request);
// Hands what an output mixed to the capture file, if one is open.
void CaptureAudio(const int16_t* samples, size_t frames);
// The picture a window has, or null.
const ScreenPicture* FindScreenPicture(WindowId window);

}  // namespace platform
