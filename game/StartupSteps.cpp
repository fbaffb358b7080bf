#include "game/StartupSteps.h"

#include <string>

#include "core/GKConfig.h"
#include "game/GenericBox.h"
#include "game/PlayerRecord.h"
#include "game/SimulationHooks.h"
#include "simulation/EraseRects.h"
#include "simulation/PartPool.h"
#include "simulation/PushQueue.h"

namespace {
constexpr int32_t kGamePartPoolSize = 175;
constexpr int32_t kEraseRectPoolSize = 180;
}  // namespace

bool RunAutorunStep() { return false; }
void MountDataPathsStep() {}
void GenericResourcesStep() { LoadGenericResources(); }
void MusicStartStep() {}
void MusicShutdownStep() {}
void PartArtStep() {
    InstallSimulationHooks();
    AllocPartPool(kGamePartPoolSize);
}
void PartColourStep() {}
void EraseRectPoolStep() { init_er_rect(kEraseRectPoolSize); }
void PlayerRecordStep() {
    Player.Reset(nullptr, nullptr);
    std::string last = GKGetProfileString("Database", "LastUser", "", nullptr);
    Player.Load(last.empty() ? kSharedSaveName : last.c_str());
}
void PushQueueStep() { AllocPushQueue(kPushQueueNodes); }
void StartValuesStep() {}
void FirstScreenStep() {}
void CopyToSharedSaveStep() { CopyToSharedSave(); }
void MusicSettingsStep(int32_t, uint32_t) {}
uint32_t MusicDeviceStep(uint32_t current) { return current; }
void OpenLevelStep(const char*, int32_t) {}
void SolvedStateStep() {}
