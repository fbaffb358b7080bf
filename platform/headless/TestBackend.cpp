/*
 * Implements the platform back-end in memory. One static TestBackend records what the program asks
 * of the window, cursors, message boxes, file chooser and launches, and hands back events from its
 * `immediate` deque. Window calls such as ShowWindow queue the events a window manager would send.
 * PollEvents first captures any screen frames now due, then drains those events in order. Scripted
 * input reaches the back-end through NoteScriptedEvent, which keeps the window flags and mount
 * table in step with what the script says happened. The test:: functions read and set its fields
 * directly, and Reset swaps in a fresh object.
 */
#include "platform/headless/TestBackend.h"

#include <sys/stat.h>
#include <algorithm>

#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Mounts.h"
#include "platform/PlatformReset.h"
#include "platform/ScriptedInput.h"
#include "platform/SingleInstance.h"
#include "platform/headless/HeadlessClipboard.h"
#include "platform/headless/HeadlessScreen.h"

namespace platform {
namespace {

// Any successful stat counts, so a directory at the path exists as well.
bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

class TestBackend final : public Backend {
public:
    // test::QueueInputEvent also writes here. While this holds anything, WaitEvents and
    // WaitAnyEvent return at once.
    std::deque<InputEvent> immediate;  // what the window itself caused, delivered first
    std::vector<test::MessageBoxRecord> boxes;
    // Answers are used front first, and a nullopt entry is a cancelled chooser.
    std::deque<std::optional<std::string>> choices;
    std::vector<FileChoice> choiceRequests;
    std::vector<test::LaunchRecord> launches;
    bool launchesFail = false;
    // This one flag answers IsRunning for every non-zero process id.
    bool programsRunning = false;
    bool shapesRefused = false;
    bool pointerSeen = false;
    Point pointerDesktop;
    // Set when WaitAnyEvent finds nothing queued, and cleared only by Reset.
    bool exhausted = false;
    test::RealWindowState window;
    std::map<uintptr_t, CursorImage> cursors;
    // Handles start at 1 and only grow, so a freed handle is never handed out again, and 0, the
    // hidden pointer, is never a made cursor.
    uintptr_t nextCursor = 1;
    Size screen{1024, 768};
    MemoryStatus memory{512ull << 20, 256ull << 20, 1024ull << 20, 512ull << 20};
    std::string mountTable;      // empty: nothing mounted
    bool mountsChanged = false;  // a scripted mount or unmount since the pump last asked
    HeadlessScreen display;
    Size windowPixels;  // empty: the picture's own size
    bool wholeSteps = false;
    Size logical;  // the picture's size as last shown

    // Without window pixels the default Letterbox, the identity, is used. Otherwise the picture
    // size last shown is fitted into the window pixels, so the mapping changes after each
    // ShowPictures.
    Letterbox Mapping() const {
        return windowPixels.w > 0 ? FitPicture(windowPixels, logical, wholeSteps) : Letterbox{};
    }

    void Queue(InputEvent e) { immediate.push_back(std::move(e)); }

    // Starts from a fresh window record, so the counters, shape and cursor of an earlier window
    // are dropped. Opening never fails.
    bool OpenWindow(const std::string& title, Rect rect, bool shown, bool borderless) override {
        window = test::RealWindowState{};
        window.open = true;
        window.title = title;
        window.rect = rect;
        window.shown = shown;
        window.borderless = borderless;
        return true;
    }
    // Refused while no window is open or while shapes are refused, and shapeSets counts only the
    // shapes taken.
    bool SetWindowShape(const WindowShape& shape) override {
        if (!window.open || shapesRefused) return false;
        window.shape = shape;
        ++window.shapeSets;
        return true;
    }
    // Only the open and shown flags change, so the rest of the record stays readable after
    // closing.
    void CloseWindow() override {
        window.open = false;
        window.shown = false;
    }
    void SetWindowTitle(const std::string& title) override { window.title = title; }
    // Behaves as a window manager would: minimising takes the focus away, and showing a hidden
    // window or restoring a minimised one gives it back.
    void ShowWindow(int command) override {
        auto tell = [this](InputEventKind kind) {
            InputEvent e;
            e.kind = kind;
            Queue(e);
        };
        // The state before the command decides which events it makes, so repeating a command
        // already in effect tells nothing.
        bool wasShown = window.shown;
        bool wasMinimised = window.minimised;
        bool wasMaximised = window.maximised;
        switch (command) {
            // Hiding leaves the minimised and maximised flags as they were, and focus is lost only
            // if the window was shown.
            case SW_HIDE:
                window.shown = false;
                if (wasShown) tell(InputEventKind::FocusLost);
                return;
            // Minimising returns before the focus step, so the window ends shown but gains no
            // focus. A second minimise tells nothing.
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                window.shown = true;
                window.minimised = true;
                if (!wasMinimised) {
                    tell(InputEventKind::Minimised);
                    tell(InputEventKind::FocusLost);
                }
                return;
            case SW_SHOWMAXIMIZED:
                window.minimised = false;
                window.maximised = true;
                // Coming back from minimised tells Maximised again even when the window was
                // maximised already.
                if (!wasMaximised || wasMinimised) tell(InputEventKind::Maximised);
                break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                window.minimised = window.maximised = false;
                if (wasMinimised || wasMaximised) tell(InputEventKind::Restored);
                break;
            default:
                break;
        }
        // Every command other than hide and the minimising ones ends with the window shown,
        // including unknown commands.
        window.shown = true;
        // Focus is told only for commands that activate, and only when the window was hidden or
        // minimised. For example, SW_RESTORE on a minimised window queues Restored then
        // FocusGained, while SW_SHOWNA on a hidden one queues nothing.
        bool activates = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
        if (activates && (!wasShown || wasMinimised)) tell(InputEventKind::FocusGained);
    }
    // Only the record changes: no Moved event is queued, and the pointer's noted desktop point
    // stays as it was.
    void MoveWindow(Rect rect) override { window.rect = rect; }
    void RaiseWindow() override { ++window.raised; }
    Size ScreenSize() override { return screen; }

    void PollEvents(std::vector<InputEvent>& out) override {
        // Frames whose capture time has come are kept before the queued events are handed out in
        // order and the queue is emptied.
        display.CaptureDue(NowMs64());
        for (InputEvent& e : immediate) out.push_back(std::move(e));
        immediate.clear();
    }

    // The pointer stays where it is on the desktop when the window moves under it.
    void NotePointer(const InputEvent& e) {
        if (e.kind != InputEventKind::MouseMove && e.kind != InputEventKind::MouseDown &&
            e.kind != InputEventKind::MouseUp)
            return;
        // Adds the event's x and y to the window rect's origin at the time of the event. The point
        // is not recomputed when the window later moves.
        pointerDesktop = {window.rect.x + e.x, window.rect.y + e.y};
        pointerSeen = true;
    }
    bool PointerOnDesktop(Point& out) override {
        // Nothing is reported until some pointer event has been seen, and `out` is left untouched
        // then.
        if (pointerSeen) out = pointerDesktop;
        return pointerSeen;
    }

    // What the script does to the window, the window remembers.
    void NoteScriptedEvent(const InputEvent& e) override {
        NotePointer(e);
        // Only the window flags change here; no further event is queued, and Restored clears both
        // flags.
        if (e.kind == InputEventKind::Minimised) window.minimised = true;
        if (e.kind == InputEventKind::Maximised) window.maximised = true;
        if (e.kind == InputEventKind::Restored) window.minimised = window.maximised = false;
        // Each added mount appends the event text and a newline to the table and raises the flag
        // the pump reads.
        if (e.kind == InputEventKind::MountAdded) {
            mountTable += e.text + "\n";
            mountsChanged = true;
        }
        if (e.kind == InputEventKind::MountRemoved) {
            std::string kept;
            // Goes through the table one line at a time, newline included. It keeps each line
            // whose first parsed entry has a path other than the event text, and a line that does
            // not parse is kept. Every matching line goes, not only the first.
            for (size_t at = 0; at < mountTable.size();) {
                size_t end = mountTable.find('\n', at);
                // A last line without a newline runs to the end of the table.
                end = end == std::string::npos ? mountTable.size() : end + 1;
                const std::string line = mountTable.substr(at, end - at);
                const std::vector<MountEntry> parsed = ParseMountTable(line);
                if (parsed.empty() || parsed[0].path != e.text) kept += line;
                at = end;
            }
            mountTable = kept;
            mountsChanged = true;
        }
    }

    // Moves time on to `target`: the virtual clock advances (so that clock-driven audio renders
    // the time the wait passes), the real one is slept through.
    static void AdvanceTo(uint64_t target) {
        uint64_t now = NowMs64();
        // A target already reached does nothing, so the clock never goes back and nothing sleeps.
        if (target <= now) return;
        if (VirtualClockOn())
            AdvanceVirtualClock(target - now);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(target - now));
    }

    void WaitEvents(uint64_t deadlineMs) override {
        // With events queued this returns at once; otherwise time moves all the way to the
        // deadline.
        if (!immediate.empty()) return;
        AdvanceTo(deadlineMs);
    }
    // Nothing scripted is left to come (the queue waits for scripted steps with WaitEvents).
    void WaitAnyEvent() override {
        if (!immediate.empty()) return;
        // With nothing queued, the program is asked to quit and InputExhausted reports true from
        // then on.
        exhausted = true;
        PostQuit(0);
    }

    uintptr_t MakeCursor(const CursorImage& image) override {
        uintptr_t handle = nextCursor++;
        cursors[handle] = image;
        ++window.cursorsMade;
        return handle;
    }
    void FreeCursor(uintptr_t handle) override { cursors.erase(handle); }
    void SetCursor(uintptr_t handle) override {
        window.cursor = handle;
        ++window.cursorSets;
        auto it = cursors.find(handle);
        // An unknown or freed handle, and 0, give standard id 0.
        window.standardIdOfCursor = it == cursors.end() ? 0 : it->second.standardId;
    }
    bool WarpPointer(Point client) override {
        ++window.warps;
        // The target is in picture points. It is kept in window pixels, then QueuePointer maps it
        // back and queues a MouseMove. The warp always succeeds.
        window.lastWarp = Mapping().ToWindow(client);
        QueuePointer(InputEventKind::MouseMove, window.lastWarp);
        return true;
    }
    void ConfinePointer(const Rect* client) override {
        window.pointerConfined = client != nullptr;
        // A null rect ends the confinement and zeroes the recorded clip.
        window.pointerClip = client ? Mapping().ToWindow(*client) : Rect{};
    }
    // What the system reports of the pointer at a window pixel.
    void QueuePointer(InputEventKind kind, Point pixel) {
        // The window pixel becomes the picture point shown there, the reverse of the mapping that
        // warps and clips use. The pointer is noted before the event is queued.
        const Point p = Mapping().ToPicture(pixel);
        InputEvent e;
        e.kind = kind;
        e.x = p.x;
        e.y = p.y;
        NotePointer(e);
        Queue(e);
    }
    void CaptureMouse(bool on) override { window.mouseCaptured = on; }

    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override {
        // An unscripted box answers its default button at once and is recorded with that answer.
        int answer = MessageBoxDefaultButton(flags);
        boxes.push_back({text, caption, flags, answer});
        return answer;
    }
    void NoteScriptedMessageBox(const std::string& text, const std::string& caption, uint32_t flags,
                                int answer) override {
        // Boxes answered by the script are recorded in the same list, so MessageBoxes lists both
        // kinds in call order.
        boxes.push_back({text, caption, flags, answer});
    }

    bool FileChoiceQueued() override { return !choices.empty(); }
    std::optional<std::string> ChooseFile(const FileChoice& r) override {
        // Every request is recorded, answered or not, before the queued answer is taken.
        choiceRequests.push_back(r);
        if (choices.empty()) return std::nullopt;
        std::optional<std::string> answer = choices.front();
        choices.pop_front();
        if (!answer) return std::nullopt;
        // Opening a path that does not exist cancels, and the answer is used up.
        if (!r.save && !Exists(*answer)) return std::nullopt;
        // Saving over an existing path asks through ShowMessageBox, so a scripted box answer
        // decides, and anything but IDYES cancels.
        if (r.save && Exists(*answer) &&
            ShowMessageBox(0, *answer + " already exists.\nDo you want to replace it?", r.title,
                           MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return std::nullopt;
        return answer;
    }

    bool GetClipboardText(std::string& text) override { return HeadlessGetClipboardText(text); }
    bool SetClipboardText(std::string_view text) override { return HeadlessSetClipboardText(text); }

    ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
                    const std::string& workDir, bool searchPath) override {
        launches.push_back({program, argv, workDir, searchPath});
        // Ids count up from 1001 with the number of launches, failed ones included. A failure
        // returns 0, which IsRunning always answers false.
        return launchesFail ? 0 : static_cast<ProcessId>(1000 + launches.size());
    }
    bool IsRunning(ProcessId process) override { return process != 0 && programsRunning; }

    MemoryStatus Memory() override { return memory; }
    std::string MountTable() override { return mountTable; }
    // Reading the flag clears it, so each scripted change is told once.
    bool MountTableChanged() override { return std::exchange(mountsChanged, false); }

    bool ScreenAvailable() override { return !display.unavailable; }
    DisplayMode DesktopMode() override { return {display.depth, ScreenSize()}; }
    bool SetFullScreen(bool fullScreen) override {
        return fullScreen ? !display.fullScreenFails : !display.windowedFails;
    }
    void PresentationMasks(uint32_t masks[3]) override { display.Masks(masks); }
    // Only the window and the changed rect are logged; the picture itself is not kept.
    void UploadPicture(WindowId window, const ScreenPicture&, Rect changed) override {
        display.log.push_back({window, changed});
    }
    void ShowPictures(const std::vector<ScreenPlacement>& placements, Size shownSize) override {
        // This size becomes the one Mapping fits from then on, so it changes how later pointer
        // pixels map.
        logical = shownSize;
        display.Show(placements, shownSize);
    }
    void ForgetPicture(WindowId) override {}
    // Puts every injected screen figure and record back to its default.
    void ResetScreen() override { display = HeadlessScreen(); }

    // No device: sound renders only when pulled.
    bool PullsAudio() override { return true; }
    std::shared_ptr<AudioMixer> OpenAudioDevice() override { return nullptr; }

    void Reset() override {
        *this = TestBackend();
        HeadlessClearClipboardText();
    }

    void Shutdown() override { CloseWindow(); }
};

// One function-local instance, built on first use, serves both as the installed back-end and as
// the object the test controls reach.
TestBackend& Impl() {
    static TestBackend backend;
    return backend;
}

}  // namespace

void UseHeadlessBackend() { UseBackend(Impl()); }

// The screen is a member, so Reset and ResetScreen overwrite it in place and this reference stays
// valid.
HeadlessScreen& TheHeadlessScreen() { return Impl().display; }

namespace test {

bool LoadInputScript(std::string_view text) { return ProcessScriptedInput().Append(text, NowMs64()); }

bool LoadInputScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file fails before any parsing. Otherwise the file is read whole in binary, so the
    // parser sees its bytes unchanged.
    if (!in) return GKFail(GKErrNotFound, "cannot read the input script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return LoadInputScript(text.str());
}

// Delivered at the next poll, behind any events already queued.
void QueueInputEvent(const InputEvent& event) { Impl().immediate.push_back(event); }
// Counts scripted steps not yet released as well as events queued but not yet polled.
bool InputPending() { return ProcessScriptedInput().StepsPending() || !Impl().immediate.empty(); }
bool InputExhausted() { return Impl().exhausted; }

void QueueMessageBoxAnswer(int answer) { ProcessScriptedInput().QueueAnswer(answer); }
const std::vector<MessageBoxRecord>& MessageBoxes() { return Impl().boxes; }

const std::vector<LaunchRecord>& Launches() { return Impl().launches; }
void SetLaunchesFail(bool fail) { Impl().launchesFail = fail; }
void SetProgramsRunning(bool running) { Impl().programsRunning = running; }

void QueueFileChoice(std::optional<std::string> path) { Impl().choices.push_back(std::move(path)); }
const std::vector<FileChoice>& FileChoices() { return Impl().choiceRequests; }
// Drops unused answers and the request record; message boxes stay.
void ResetFileChooser() {
    Impl().choices.clear();
    Impl().choiceRequests.clear();
}

const RealWindowState& RealWindow() { return Impl().window; }
void SetShapesRefused(bool refused) { Impl().shapesRefused = refused; }

void SetScreenSize(Size size) { Impl().screen = size; }
// The new pixels change Mapping at once, for the next pointer event, warp or clip.
void SetWindowPixels(Size pixels, bool wholeSteps) {
    Impl().windowPixels = pixels;
    Impl().wholeSteps = wholeSteps;
}
Letterbox WindowLetterbox() { return Impl().Mapping(); }
void QueuePointerEvent(InputEventKind kind, Point windowPixel) { Impl().QueuePointer(kind, windowPixel); }
void SetMemoryStatus(const MemoryStatus& status) { Impl().memory = status; }
// The changed flag is left as it is, so the pump is not told of this table.
void SetMountTable(const std::string& text) { Impl().mountTable = text; }

void ResetPlatform() {
    // The platform layer is reset first. Then Impl() is reset directly, not through the installed
    // back-end, so its records clear whichever back-end is in use.
    ResetPlatformLayer();
    // Also when a test has the real back-end installed.
    Impl().Reset();
}

}  // namespace test
}  // namespace platform
