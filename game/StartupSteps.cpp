#include "game/StartupSteps.h"

#include "game/SimulationHooks.h"
#include "simulation/PartPool.h"
#include "simulation/PushQueue.h"

namespace {
constexpr int32_t kGamePartPoolSize = 175;
}  // namespace

bool RunAutorunStep() { return false; }
void MountDataPathsStep() {}
void GenericResourcesStep() {}
void MusicStartStep() {}
void MusicShutdownStep() {}
void PartArtStep() {
    InstallSimulationHooks();
    AllocPartPool(kGamePartPoolSize);
}
void PartColourStep() {}
void EraseRectPoolStep() {}
void PlayerRecordStep() {}
void PushQueueStep() { AllocPushQueue(kPushQueueNodes); }
void StartValuesStep() {}
void FirstScreenStep() {}
void CopyToSharedSaveStep() {}
