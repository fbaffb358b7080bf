#include "simulation/MachineRun.h"

#include "core/GKRandom.h"
#include "simulation/Environment.h"
#include "simulation/FrameStep.h"
#include "simulation/Goals.h"
#include "simulation/KogAnim.h"
#include "simulation/MachineReset.h"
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

int32_t StepMachine() {
    StopStaleLoopSounds();
    SimulateFrame();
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
