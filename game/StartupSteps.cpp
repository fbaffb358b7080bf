/*
 * Each start-up and exit step is a small function that hands straight to the module doing the
 * work, so start-up can call them in a fixed order. PartArtStep installs the simulation hooks and
 * the part pool before it loads the editor's handle art into the simulation's draw state. The
 * colour, erase-rectangle and push-queue steps that follow work on the same Sim() world.
 * PlayerRecordStep clears the player record before it loads the last user's save, and the music
 * steps read and set the one MusicManager instance.
 */
#include "game/StartupSteps.h"

#include <string>

#include "core/GKConfig.h"
#include "core/GKFileSource.h"
#include "game/Autorun.h"
#include "game/DataPaths.h"
#include "game/GenericBox.h"
#include "game/MusicManager.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/SimulationHooks.h"
#include "game/screens/Amuzoria.h"
#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/SimWorld.h"

namespace {
constexpr int32_t kEraseRectPoolSize = 180;
constexpr const char* kHandleDashesFile = "handles.gkb";
constexpr const char* kHandleIconsFile = "handles.gka";
// The colour number the part drawing starts with.
constexpr int32_t kStartColour = 20;
}  // namespace

bool RunAutorunStep() { return RunAutorun(); }
void MountDataPathsStep() { MountDataPaths(); }
// A failure is reported where it happens; each message box tries again and shows nothing without them.
void GenericResourcesStep() { static_cast<void>(LoadGenericResources()); }
void MusicStartStep() { MusicManager::Instance().Init(); }
void MusicShutdownStep() { MusicManager::Instance().Shutdown(); }
void PartArtStep() {
    // The hooks go in first, then the pool of kGamePartPoolSize parts in the shared Sim() world,
    // then the art.
    InstallSimulationHooks();
    AllocPartPool(Sim(), kGamePartPoolSize);
    // The editor's art stays loaded for the whole run; a missing file leaves its marks undrawn.
    DrawState& draw = Sim().draw;
    draw.handleDashes = GKBitmapTable::Load(kHandleDashesFile, GKBitmapTable::GetDefaultFlags());
    draw.handleIcons = GKAnim::Load(kHandleIconsFile, nullptr);
}
void PartColourStep() {
    // Selecting a colour needs a current buffer; with none the step does nothing and the colour is
    // left as it was.
    if (GKCurrentBuffer) SelectColour(Sim(), kStartColour);
}
void EraseRectPoolStep() { init_er_rect(Sim(), kEraseRectPoolSize); }
void PlayerRecordStep() {
    Player.Reset(nullptr, nullptr);
    std::string last = GKGetProfileString("Database", "LastUser", "", nullptr);
    // An empty LastUser profile value falls back to the shared save name, so a run with no
    // recorded user still loads a record.
    Player.Load(last.empty() ? kSharedSaveName : last.c_str());
}
void PushQueueStep() { AllocPushQueue(Sim(), kPushQueueNodes); }
void StartValuesStep() {}
void FirstScreenStep() { AmuzoriaRun(); }
void CopyToSharedSaveStep() { CopyToSharedSave(); }
void MusicSettingsStep(int32_t volume, uint32_t device) {
    MusicManager::Instance().SetVolume(volume);
    MusicManager::Instance().SelectDevice(int32_t(device));
}
uint32_t MusicDeviceStep(uint32_t current) {
    const MusicManager& music = MusicManager::Instance();
    // The device is asked for only once the manager is initialised; before that the caller's value
    // comes back unchanged.
    return music.Initialised() ? uint32_t(music.Device()) : current;
}
void OpenLevelStep(const char* fileName, int32_t mode) { OpenLevel(fileName, mode); }
void SolvedStateStep() {}
