#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileChooser.h"
#include "platform/Geometry.h"
#include "platform/InputEvent.h"
#include "platform/Launch.h"
#include "platform/Letterbox.h"
#include "platform/SystemInfo.h"
#include "platform/WindowShape.h"

// The in-memory back-end that tests, tools and checkers run on, and its control: scripted input
// released into the message queue on the (virtual) clock, scripted message-box and file-chooser
// answers, and records of the real window, cursors, pointer moves and started programs.
namespace platform {
// Installs the headless back-end as the one every platform call goes to.
void UseHeadlessBackend();
}  // namespace platform

namespace platform::test {

// Appends a script (see InputScript.h) whose times count from now, or from the last scripted
// input still waiting. False when the script does not parse (GKErrBadFormat) or the file cannot
// be read (GKErrNotFound), the reason in GKLastErrorText; nothing is added then.
[[nodiscard]] bool LoadInputScript(std::string_view text);
[[nodiscard]] bool LoadInputScriptFile(const std::string& path);
// An event delivered the next time the queue takes in input.
void QueueInputEvent(const InputEvent& event);
// Whether scripted input is still waiting to be delivered.
bool InputPending();
// True once a wait for any message found nothing left to deliver; the back-end then posted
// WM_QUIT so that the program ends instead of waiting for ever.
bool InputExhausted();

struct MessageBoxRecord {
    std::string text;  // UTF-8
    std::string caption;
    uint32_t flags = 0;
    int answer = 0;
};
// The next message box answers this; without one, a box answers its default button.
void QueueMessageBoxAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxes();

struct LaunchRecord {
    std::string program;
    std::vector<std::string> argv;  // the program's own name first
    std::string workDir;
    bool searchPath = false;
};
const std::vector<LaunchRecord>& Launches();
void SetLaunchesFail(bool fail);
// What IsProgramRunning answers for the programs started.
void SetProgramsRunning(bool running);

struct RealWindowState {
    bool open = false;
    bool shown = false;
    bool minimised = false;
    bool maximised = false;
    Rect rect;
    std::string title;  // UTF-8
    int raised = 0;
    bool mouseCaptured = false;
    uintptr_t cursor = 0;  // 0: the pointer is hidden
    int cursorsMade = 0;
    int cursorSets = 0;          // how often a cursor was put on the window
    int standardIdOfCursor = 0;  // of the applied cursor
    int warps = 0;
    Point lastWarp;  // in window pixels, through the letterbox
    bool pointerConfined = false;
    Rect pointerClip;         // in window pixels, while confined
    bool borderless = false;  // opened without decoration
    WindowShape shape;        // the last shape given (empty: rectangular)
    int shapeSets = 0;        // how often a shape was given and taken
};
const RealWindowState& RealWindow();
// Whether the window refuses shapes, as some desktops do (off at reset).
void SetShapesRefused(bool refused);

// The next file chooser answers with this path (nothing: cancel). Without an answer it cancels.
// In save mode an existing file is asked about with a yes/no message box, whose scripted answer
// decides; no means cancel.
void QueueFileChoice(std::optional<std::string> path);
const std::vector<FileChoice>& FileChoices();
void ResetFileChooser();

// The clipboard: emptied, text and private formats alike.
void ResetClipboard();

void SetScreenSize(Size size);
// The real window's size in pixels, into which the picture is letterboxed as the real screen
// does it (empty: the picture's own size, the identity); `wholeSteps` scales by whole numbers.
void SetWindowPixels(Size pixels, bool wholeSteps = false);
// The mapping of the picture last shown into the window's pixels.
Letterbox WindowLetterbox();
// A pointer event at a window pixel, as the system reports it: the program hears it at the
// picture point shown there.
void QueuePointerEvent(InputEventKind kind, Point windowPixel);
void SetMemoryStatus(const MemoryStatus& status);
// The fake mount table, in the kernel's text form (empty at reset). Setting it is no change the
// pump tells; the script's mount and unmount commands are.
void SetMountTable(const std::string& text);

// The platform layer's reset (platform/PlatformReset.h), and this back-end's records and
// injected figures even while a test has the real back-end installed.
void ResetPlatform();

}  // namespace platform::test
