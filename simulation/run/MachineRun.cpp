#include "simulation/run/MachineRun.h"

#include "core/GKRandom.h"
#include "graphics/GKBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/FrameStep.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/run/Goals.h"
#include "simulation/world/Environment.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

namespace {

// The drawing counts every pending redraw mark down once a frame (bit 0x40 stays); without a
// drawing the stepper does it, so that ropes and belts follow their parts as in the game.
void CountDownRedrawCodes() {
    for (Part* p : Parts(kListMoving | kListFixed))
        if (p->redrawCode & 0x3F) --p->redrawCode;
}

// Makes the playfield's buffer the current one for its lifetime.
class PlayfieldBufferSelected {
public:
    explicit PlayfieldBufferSelected(GKBuffer* buffer) : previous_(GKBuffer::SelectBuffer(buffer)) {}
    ~PlayfieldBufferSelected() { GKBuffer::SelectBuffer(previous_); }
    PlayfieldBufferSelected(const PlayfieldBufferSelected&) = delete;
    PlayfieldBufferSelected& operator=(const PlayfieldBufferSelected&) = delete;

private:
    GKBuffer* previous_;
};

}  // namespace

void ResetRunCounters() {
    SimContext& c = Sim().context;
    c.runFrameCount = 0;
    c.solvedSettleCount = 0;
}

void MachineFrameUpdate(void (*tick)()) {
    StopStaleLoopSounds();
    if (tick) tick();
    SimulateFrame();
    GKBuffer* buffer = Sim().draw.playfield.Buffer();
    if (!buffer) return;
    PlayfieldBufferSelected selected(buffer);
    MarkPartsBehindFront();
    MarkPartsUnderErase();
    EraseBackground();
}

void MachineFrameDraw(void (*drawInterface)()) {
    PlayfieldArea& playfield = Sim().draw.playfield;
    if (playfield.Buffer()) {
        PlayfieldBufferSelected selected(playfield.Buffer());
        playfield.Clip(true);
        DrawAllParts(0);
        playfield.PopClip();
    } else {
        CountDownRedrawCodes();
    }
    if (drawInterface) drawInterface();
    ClearScreenCopyList();
}

int32_t MachineFramePresent(void (*inputTests)()) {
    SimWorld& w = Sim();
    SimContext& c = w.context;
    SnapshotParts();
    int32_t answer = IsPuzzleSolved();
    if (answer != kNoGoals && (answer == kSolved || c.solvedSettleCount != 0)) {
        if (c.solvedSettleCount < kSettleFrames) {
            ++c.solvedSettleCount;
            w.runState = kRunStateRunning;
        } else {
            w.runState = kRunStateSolved;
        }
    }
    if (inputTests) inputTests();
    if (++c.runFrameCount > c.runFrameLimit) w.runState = kRunStateStopped;
    return answer;
}

void BeginMachineRun(const MachineSettings& settings) {
    SimWorld& w = Sim();
    w.context.levelHeader.air = settings.air;
    w.context.levelHeader.gravity = settings.gravity;
    w.context.gameOptions = settings.gameOptions;
    ComputeTypeGravity();
    GKGlobalRandom.Reset();
    GKGlobalRandom.Discard(settings.seed);
    w.runState = kRunStateStopped;
    ClearPushQueue();
    ResetMachine();
    JoinWalls(nullptr);
    SnapshotParts();
    SnapshotParts();
    ResetGoalTestCount();
    ResetRunCounters();
    if (settings.launch) settings.launch();
    w.runState = kRunStateRunning;
}

int32_t StepMachine() {
    MachineFrameUpdate();
    MachineFrameDraw();
    return MachineFramePresent();
}

MachineRunResult MachineRun(const MachineSettings& settings, int32_t frames,
                            const std::function<void(int32_t frame, int32_t answer)>& onFrame) {
    SimWorld& w = Sim();
    BeginMachineRun(settings);
    MachineRunResult result;
    if (frames <= 0) {
        w.runState = kRunStateStopped;
        return result;
    }
    const uint32_t limit = w.context.runFrameLimit;
    w.context.runFrameLimit = static_cast<uint32_t>(frames - 1);
    while (w.runState == kRunStateRunning) {
        result.answer = StepMachine();
        ++result.frames;
        if (result.answer == kSolved && result.solvedFrame < 0) result.solvedFrame = result.frames;
        if (onFrame) onFrame(result.frames, result.answer);
    }
    w.context.runFrameLimit = limit;
    return result;
}
