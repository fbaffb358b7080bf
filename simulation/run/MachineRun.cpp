/*
 * Drives a running machine frame by frame, for the game loop and for headless callers alike. A
 * frame is Update (loop sounds, tick, SimulateFrame, erase passes), then Draw, then Present, which
 * sets world.runState; MachineRun's loop polls that state. BeginMachineRun comes first: it pins
 * the physics, the options and the random sequence, and it resets the machine so that runs repeat.
 * Without a playfield buffer nothing is erased or drawn, and CountDownRedrawCodes does the
 * drawing's countdown.
 */
#include "simulation/run/MachineRun.h"

#include "graphics/GKBuffer.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/Beams.h"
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
void CountDownRedrawCodes(SimWorld& world) {
    // The low six bits hold the countdown and bit 0x40 lies outside the mask: 0x43 becomes 0x42,
    // and 0x40 stays as it is.
    for (Part* p : Parts(world, kListMoving | kListFixed))
        if (p->redrawCode & 0x3F) --p->redrawCode;
}

// Makes the playfield's buffer the current one for its lifetime.
class PlayfieldBufferSelected {
public:
    // SelectBuffer returns the buffer it replaces, and the destructor puts that one back on every
    // way out; copying is deleted so it is restored once.
    explicit PlayfieldBufferSelected(GKBuffer* buffer) : previous_(GKBuffer::SelectBuffer(buffer)) {}
    ~PlayfieldBufferSelected() { GKBuffer::SelectBuffer(previous_); }
    PlayfieldBufferSelected(const PlayfieldBufferSelected&) = delete;
    PlayfieldBufferSelected& operator=(const PlayfieldBufferSelected&) = delete;

private:
    GKBuffer* previous_;
};

}  // namespace

void ResetRunCounters(SimWorld& world) {
    world.context.runFrameCount = 0;
    world.context.solvedSettleCount = 0;
}

void SimulateFrame(SimWorld& world) {
    StepParts(world);
    BeamPass(world);
    MarkMovedParts(world);
}

void MachineFrameUpdate(SimWorld& world, void (*tick)(), int64_t wholeFrameArea) {
    MachineFrameStep(world, tick);
    MachineFrameErase(world, wholeFrameArea);
}

void MachineFrameStep(SimWorld& world, void (*tick)()) {
    StopStaleLoopSounds(world);
    if (tick) tick();
    SimulateFrame(world);
}

void MachineFrameErase(SimWorld& world, int64_t wholeFrameArea) {
    GKBuffer* buffer = world.draw.playfield.Buffer();
    // Without a playfield buffer there is nothing to erase.
    if (!buffer) return;
    PlayfieldBufferSelected selected(buffer);
    MarkPartsBehindFront(world);
    MarkPartsUnderErase(world);
    EraseBackground(world, wholeFrameArea);
}

void MachineFrameDraw(SimWorld& world, void (*drawInterface)()) {
    PlayfieldArea& playfield = world.draw.playfield;
    if (playfield.Buffer()) {
        PlayfieldBufferSelected selected(playfield.Buffer());
        // Clip is paired with PopClip, so the clip ends with this frame's drawing.
        playfield.Clip(true);
        DrawRunFrame(world);
        playfield.PopClip();
    } else {
        CountDownRedrawCodes(world);
    }
    if (drawInterface) drawInterface();
    ClearScreenCopyList(world);
}

int32_t MachineFramePresent(SimWorld& world, void (*inputTests)()) {
    uint32_t& frameCount = world.context.runFrameCount;
    int32_t& settleCount = world.context.solvedSettleCount;
    SnapshotParts(world);
    int32_t answer = IsPuzzleSolved(world);
    // Once a test has passed, settleCount is nonzero and keeps counting even if later tests fail.
    // A first solved frame sets it to 1; sixty frames later it reaches 60, and the next frame ends
    // the run solved.
    if (answer != kNoGoals && (answer == kSolved || settleCount != 0)) {
        if (settleCount < kSettleFrames) {
            ++settleCount;
            world.runState = kRunStateRunning;
        } else {
            world.runState = kRunStateSolved;
        }
    }
    if (inputTests) inputTests();
    // The frame limit is tested last and overrides a solved state: with a limit of 9, the tenth
    // frame stops the run.
    if (++frameCount > world.context.runFrameLimit) world.runState = kRunStateStopped;
    return answer;
}

void BeginMachineRun(SimWorld& world, const MachineSettings& settings) {
    world.context.SetLevelPhysics(settings.air, settings.gravity);
    world.context.SetGameOptions(settings.gameOptions);
    ComputeTypeGravity(world);
    // The generator restarts, then drops `seed` values, so each seed gives its own repeatable
    // sequence.
    world.random->Reset();
    world.random->Discard(settings.seed);
    world.runState = kRunStateStopped;
    ClearPushQueue(world);
    ResetMachine(world);
    JoinWalls(world, nullptr);
    SnapshotParts(world);
    SnapshotParts(world);
    ResetGoalTestCount(world);
    ResetRunCounters(world);
    if (settings.launch) settings.launch();
    world.runState = kRunStateRunning;
}

int32_t StepMachine(SimWorld& world) {
    MachineFrameUpdate(world);
    MachineFrameDraw(world);
    return MachineFramePresent(world);
}

MachineRunResult MachineRun(SimWorld& world, const MachineSettings& settings, int32_t frames,
                            const std::function<void(int32_t frame, int32_t answer)>& onFrame) {
    BeginMachineRun(world, settings);
    MachineRunResult result;
    // No frames were asked for: the machine is set up but left stopped.
    if (frames <= 0) {
        world.runState = kRunStateStopped;
        return result;
    }
    const uint32_t limit = world.context.runFrameLimit;
    // frameCount is raised before the compare, so a limit of frames - 1 gives exactly `frames`
    // frames: with 3, the third Present sees 3 > 2 and stops.
    world.context.SetRunFrameLimit(static_cast<uint32_t>(frames - 1));
    while (world.runState == kRunStateRunning) {
        result.answer = StepMachine(world);
        ++result.frames;
        // solvedFrame keeps the first solved frame; later answers do not move it.
        if (result.answer == kSolved && result.solvedFrame < 0) result.solvedFrame = result.frames;
        if (onFrame) onFrame(result.frames, result.answer);
    }
    // The caller's frame limit comes back, so the run leaves the context as it found it.
    world.context.SetRunFrameLimit(limit);
    return result;
}
