#include "simulation/MachineRun.h"

#include "core/GKRandom.h"
#include "graphics/GKBuffer.h"
#include "simulation/Environment.h"
#include "simulation/EraseRects.h"
#include "simulation/FrameStep.h"
#include "simulation/Goals.h"
#include "simulation/KogAnim.h"
#include "simulation/MachineReset.h"
#include "simulation/PartDraw.h"
#include "simulation/PartLists.h"
#include "simulation/PushQueue.h"
#include "simulation/SimWorld.h"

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
    SnapshotParts();
    SnapshotParts();
    ResetGoalTestCount();
    if (settings.launch) settings.launch();
    w.runState = kRunStateRunning;
}

namespace {

// The drawing counts every pending redraw mark down once a frame (bit 0x40 stays); without a
// drawing the stepper does it, so that ropes and belts follow their parts as in the game.
void CountDownRedrawCodes() {
    for (Part* p : Parts(kListMoving | kListFixed))
        if (p->redrawCode & 0x3F) --p->redrawCode;
}

// With a playfield to draw into, the frame's erase passes and parts are drawn as in the run loop;
// what reaches the screen is the buffer's dirty list.
void DrawMachineFrame() {
    GKBuffer* previous = GKBuffer::SelectBuffer(Sim().draw.playfield.Buffer());
    MarkPartsBehindFront();
    MarkPartsUnderErase();
    EraseBackground();
    Sim().draw.playfield.Clip(true);
    DrawAllParts(0);
    Sim().draw.playfield.PopClip();
    ClearScreenCopyList();
    GKBuffer::SelectBuffer(previous);
}

}  // namespace

int32_t StepMachine() {
    StopStaleLoopSounds();
    SimulateFrame();
    if (Sim().draw.playfield.Buffer()) {
        DrawMachineFrame();
    } else {
        CountDownRedrawCodes();
    }
    SnapshotParts();
    return IsPuzzleSolved();
}

MachineRunResult MachineRun(const MachineSettings& settings, int32_t frames,
                            const std::function<void(int32_t frame, int32_t answer)>& onFrame) {
    BeginMachineRun(settings);
    MachineRunResult result;
    while (result.frames < frames) {
        result.answer = StepMachine();
        ++result.frames;
        if (result.answer == kSolved && result.solvedFrame < 0) result.solvedFrame = result.frames;
        if (onFrame) onFrame(result.frames, result.answer);
        if (result.solvedFrame >= 0 && result.frames >= result.solvedFrame + kSettleFrames) break;
    }
    Sim().runState = result.solvedFrame >= 0 ? kRunStateSolved : kRunStateStopped;
    return result;
}
