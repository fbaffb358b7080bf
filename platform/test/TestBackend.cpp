/*
 * Implements the platform backend for tests with no real window or devices: calls that would touch
 * the system record what they were given in fields that test helpers read back, and input comes
 * from two queues. Events the backend raises itself (window changes, pointer warps, queued events)
 * wait in `immediate` and are delivered before scripted events. Scripted events wait in `pending`
 * until the clock reaches their due time. Waiting jumps the virtual clock or sleeps through the
 * real one, and when nothing at all is queued the backend marks itself exhausted and posts a quit.
 * One static instance serves every caller until ResetPlatform replaces it.
 */
#include "platform/test/TestBackend.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/BackendApi.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"
#include "platform/test/InputScript.h"

namespace platform {
namespace {

// dueMs is an absolute time on the NowMs64 clock, not an offset from the script's start.
struct TimedEvent {
    uint64_t dueMs;
    InputEvent event;
};

class TestBackend final : public Backend {
public:
    std::deque<TimedEvent> pending;
    std::deque<InputEvent> immediate;  // what the window itself caused, delivered first
    // Answers for message boxes, used front first; once it runs out, each box gets the default
    // button of its flags.
    std::deque<int> answers;
    std::vector<test::MessageBoxRecord> boxes;
    std::vector<test::LaunchRecord> launches;
    bool launchesFail = false;
    bool programsRunning = false;
    // Set when WaitAnyEvent finds both queues empty; it stays set until the backend is replaced.
    bool exhausted = false;
    test::RealWindowState window;
    std::map<uintptr_t, CursorImage> cursors;
    // Handles start at 1 and only grow, so 0 is never a made cursor and freed handles are not
    // reused.
    uintptr_t nextCursor = 1;
    Size screen{1024, 768};
    MemoryStatus memory{512ull << 20, 256ull << 20, 1024ull << 20, 512ull << 20};

    void Queue(InputEvent e) { immediate.push_back(std::move(e)); }

    bool OpenWindow(const std::string& title, Rect rect, bool shown) override {
        // Opening starts from a fresh state, so the counters of raises, warps and cursors are
        // zeroed too.
        window = test::RealWindowState{};
        window.open = true;
        window.title = title;
        window.rect = rect;
        window.shown = shown;
        return true;
    }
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
        // Taken before the switch so that only real changes raise events: minimising twice reports
        // once.
        bool wasShown = window.shown;
        bool wasMinimised = window.minimised;
        bool wasMaximised = window.maximised;
        switch (command) {
            case SW_HIDE:
                window.shown = false;
                if (wasShown) tell(InputEventKind::FocusLost);
                return;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
            case SW_SHOWMINNOACTIVE:
                window.shown = true;
                window.minimised = true;
                // Returns before the focus step below, so a minimised window never gains focus
                // here.
                if (!wasMinimised) {
                    tell(InputEventKind::Minimised);
                    tell(InputEventKind::FocusLost);
                }
                return;
            case SW_SHOWMAXIMIZED:
                window.minimised = false;
                window.maximised = true;
                // Also reported for a window that was minimised while maximised, since showing it
                // maximised again is a change.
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
        window.shown = true;
        // Only a show that activates gains focus, and only for a window that was hidden or
        // minimised; SW_SHOWNORMAL on a hidden window queues FocusGained, on a shown one nothing.
        bool activates = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
        if (activates && (!wasShown || wasMinimised)) tell(InputEventKind::FocusGained);
    }
    void MoveWindow(Rect rect) override { window.rect = rect; }
    void RaiseWindow() override { ++window.raised; }
    Size ScreenSize() override { return screen; }

    void PollEvents(std::vector<InputEvent>& out) override {
        // Only the front of `pending` is checked, so an event due earlier that sits behind a later
        // one waits for it.
        for (InputEvent& e : immediate) out.push_back(std::move(e));
        immediate.clear();
        uint64_t now = NowMs64();
        while (!pending.empty() && pending.front().dueMs <= now) {
            out.push_back(std::move(pending.front().event));
            pending.pop_front();
        }
        // What the script does to the window, the window remembers.
        for (const InputEvent& e : out) {
            if (e.kind == InputEventKind::Minimised) window.minimised = true;
            if (e.kind == InputEventKind::Maximised) window.maximised = true;
            if (e.kind == InputEventKind::Restored) window.minimised = window.maximised = false;
        }
    }

    // Moves time on to `target`: the virtual clock jumps, the real one is slept through.
    static void AdvanceTo(uint64_t target) {
        uint64_t now = NowMs64();
        if (target <= now) return;
        if (VirtualClockOn())
            SetVirtualClock(target);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(target - now));
    }

    void WaitEvents(uint64_t deadlineMs) override {
        // Events already waiting end the wait at once; otherwise time moves to the deadline, or to
        // the next scripted event if it is due sooner.
        if (!immediate.empty()) return;
        uint64_t target = deadlineMs;
        if (!pending.empty()) target = std::min(target, pending.front().dueMs);
        AdvanceTo(target);
    }
    void WaitAnyEvent() override {
        if (!immediate.empty()) return;
        if (!pending.empty()) {
            AdvanceTo(pending.front().dueMs);
            return;
        }
        // Nothing can arrive any more, so the run is ended with a quit instead of waiting forever.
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
        window.standardIdOfCursor = it == cursors.end() ? 0 : it->second.standardId;
    }
    bool WarpPointer(Point client) override {
        ++window.warps;
        window.lastWarp = client;
        InputEvent e;
        e.kind = InputEventKind::MouseMove;
        e.x = client.x;
        e.y = client.y;
        Queue(e);
        return true;
    }
    void CaptureMouse(bool on) override { window.mouseCaptured = on; }

    int MessageBox(const std::string& text, const std::string& caption, uint32_t flags) override {
        int answer = MessageBoxDefaultButton(flags);
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        boxes.push_back({text, caption, flags, answer});
        return answer;
    }

    ProcessId Spawn(const std::string& program, const std::vector<std::string>& argv,
                    const std::string& workDir, bool searchPath) override {
        launches.push_back({program, argv, workDir, searchPath});
        // Every launch is recorded, failed or not; ids count from 1001 in launch order, and 0
        // means failure.
        return launchesFail ? 0 : static_cast<ProcessId>(1000 + launches.size());
    }
    bool IsRunning(ProcessId process) override { return process != 0 && programsRunning; }

    MemoryStatus Memory() override { return memory; }

    void Shutdown() override { CloseWindow(); }
};

TestBackend& Impl() {
    static TestBackend backend;
    return backend;
}

}  // namespace

Backend& TestBackendInstance() { return Impl(); }

namespace test {

bool LoadInputScript(std::string_view text, std::string* error) {
    InputScript script;
    std::string why;
    // A script that fails to parse queues nothing.
    if (!ParseInputScript(text, script, why)) {
        if (error) *error = why;
        return false;
    }
    // Steps are timed from now or from the last pending event, whichever is later, so scripts
    // loaded one after another play in turn: with now at 100 and the last event due at 500, a step
    // at 20 ms comes due at 520.
    uint64_t start = NowMs64();
    if (!Impl().pending.empty()) start = std::max(start, Impl().pending.back().dueMs);
    for (ScriptStep& s : script.steps) Impl().pending.push_back({start + s.atMs, std::move(s.event)});
    for (int a : script.answers) Impl().answers.push_back(a);
    return true;
}

bool LoadInputScriptFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read the input script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return LoadInputScript(text.str(), error);
}

void QueueInputEvent(const InputEvent& event) { Impl().immediate.push_back(event); }
bool InputPending() { return !Impl().pending.empty() || !Impl().immediate.empty(); }
bool InputExhausted() { return Impl().exhausted; }

void QueueMessageBoxAnswer(int answer) { Impl().answers.push_back(answer); }
const std::vector<MessageBoxRecord>& MessageBoxes() { return Impl().boxes; }

const std::vector<LaunchRecord>& Launches() { return Impl().launches; }
void SetLaunchesFail(bool fail) { Impl().launchesFail = fail; }
void SetProgramsRunning(bool running) { Impl().programsRunning = running; }

const RealWindowState& RealWindow() { return Impl().window; }

void SetScreenSize(Size size) { Impl().screen = size; }
void SetMemoryStatus(const MemoryStatus& status) { Impl().memory = status; }

void ResetPlatform() {
    ResetWindowsForTest();
    ResetMessageQueueForTest();
    DestroyAllCursors();
    ReleaseAllInstancesForTest();
    // A fresh default backend drops every queue and record and restores the 1024x768 screen and
    // the default memory figures.
    Impl() = TestBackend();
}

}  // namespace test
}  // namespace platform
