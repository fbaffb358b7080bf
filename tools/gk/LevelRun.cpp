// gk level run: a level opened in a game mode and run headless until it stops.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "core/GKRandom.h"
#include "game/OpenLevel.h"
#include "game/RunControl.h"
#include "platform/Clock.h"
#include "platform/LastError.h"
#include "platform/MessageQueue.h"
#include "platform/headless/TestBackend.h"
#include "simulation/run/SimHash.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/FrameWriter.h"
#include "tools/gk/LevelTool.h"
#include "ui/GKHotspot.h"
#include "ui/GKWindow.h"

namespace {

// The pictures of a run (--png). The run loop calls the playfield screen's tick first in every
// frame, before the frame step: a tick of this hotspot, the playfield's, writes the frame before
// it (before the first frame the whole field is drawn and written as frame 0); the last frame is
// written after the run.
class RunPictures : public GKHotspot {
public:
    explicit RunPictures(const std::string& folder) : writer_(folder) {
        id = kId;
        buffer = writer_.Screen();
        SetRect(writer_.Field());
        notifyCallback = &Tick;
    }
    ~RunPictures() override { GKHotspotRemove(kId, 0); }
    RunPictures(const RunPictures&) = delete;
    RunPictures& operator=(const RunPictures&) = delete;

    // The folder made and the playfield attached to this hotspot; false after a complaint.
    bool Open() {
        if (!writer_.Open() || !GKHotspotAdd(this)) return false;
        SimHooks& hooks = Sim().hooks;
        auto find = hooks.findHotspotArea;
        hooks.findHotspotArea = [](int32_t hotspot, GKRect* rect, GKBuffer** screen) {
            GKHotspot* h = GKHotspotFind(static_cast<uint32_t>(hotspot), 0);
            if (!h) return false;
            *rect = h->Bounds();
            *screen = h->buffer;
            return true;
        };
        Sim().draw.playfield.Attach(Sim(), kId);
        hooks.findHotspotArea = find;
        return true;
    }
    // The frame the run ended with; false when a picture could not be written.
    bool Finish() {
        if (written_) written_ = writer_.Write(static_cast<int32_t>(Sim().context.runFrameCount));
        return written_;
    }

private:
    static constexpr uint32_t kId = 1;  // the only hotspot of the run

    static uint32_t Tick(uint32_t, uint32_t) {
        auto* self = static_cast<RunPictures*>(GKHotspotFind(kId, 0));
        const uint32_t frame = Sim().context.runFrameCount;
        if (frame == 0) gk::FrameWriter::Start();
        if (self->written_) self->written_ = self->writer_.Write(static_cast<int32_t>(frame));
        return 0;
    }

    gk::FrameWriter writer_;
    bool written_ = true;
};

// The run as the Run button runs it: the run loop until the run state leaves Running, solved once
// the goals held for the settle frames, stopped when the frame count passes the limit first.
bool RunOpenedLevel(const gk::LevelRun& run, uint32_t& frames) {
    Sim().context.SetGameOptions(run.options);
    Sim().context.SetRunFrameLimit(run.limit);
    GKGlobalRandom.Reset();
    gk::RunWindow window;
    RunUntilStopped();
    frames = Sim().context.runFrameCount;
    return Sim().runState == kRunStateSolved;
}

}  // namespace

gk::RunWindow::RunWindow()
    : window_(GKWindow::CreateParent("gk level run", &GKWindow::DefaultWindowProc, 0, 0, 0, 1, 1)) {}

gk::RunWindow::~RunWindow() {
    if (window_) GKWindow::DestroyWithBuffers(window_);
    platform::Message left;
    while (platform::PeekWindowMessage(left, platform::PeekMode::Remove)) {
    }
}

int gk::RunLevel(const std::string& path, const LevelRun& run) {
    LevelRunResult result;
    int code = RunLevelQuietly(path, run, result);
    if (code == 2) return code;
    std::printf("%s frames=%" PRIu32 " hash=%016" PRIx64 "\n", result.solved ? "solved" : "stopped",
                result.frames, result.hash);
    return code;
}

int gk::RunLevelQuietly(const std::string& path, const LevelRun& run, LevelRunResult& result) {
    result = LevelRunResult{};
    StoredLevel level;
    if (!ReadStoredLevel(path, level)) return 2;
    if (!PrepareLevelWorld(level, run.parts, run.partTypes)) {
        ToolError(path, GKLastErrorText());
        return 2;
    }
    // Nothing is shown or heard: the in-memory back-end with its virtual clock.
    platform::UseHeadlessBackend();
    const bool realClock = !platform::VirtualClockOn();
    if (realClock) platform::UseVirtualClock(true);
    OpenLevel(path.c_str(), run.mode);
    std::unique_ptr<RunPictures> pictures;
    if (!run.png.empty()) {
        pictures = std::make_unique<RunPictures>(run.png);
        if (!pictures->Open()) return 2;
    }
    result.solved = RunOpenedLevel(run, result.frames);
    result.hash = HashMachine(Sim());
    const bool written = !pictures || pictures->Finish();
    pictures.reset();
    if (realClock) platform::UseVirtualClock(false);
    if (!written) return 2;
    return result.solved ? 0 : 1;
}
