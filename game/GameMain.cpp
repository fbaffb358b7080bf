#include "game/GameMain.h"

#include <cstdio>
#include <string>

#include "core/GKConfig.h"
#include "core/GKCursor.h"
#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKFormat.h"
#include "core/GKMemory.h"
#include "core/GKString.h"
#include "core/GKText.h"
#include "core/GKVolume.h"
#include "game/AutoCheck.h"
#include "game/GameExit.h"
#include "game/GameText.h"
#include "game/Holidays.h"
#include "game/MainWindow.h"
#include "game/PopupWindows.h"
#include "game/ProgramLoop.h"
#include "game/ScratchFile.h"
#include "game/StartupSteps.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "platform/Files.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/SystemInfo.h"
#include "platform/Window.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKApp.h"
#include "ui/GKMessageBox.h"
#include "ui/GKPump.h"
#include "ui/GKSingleInstance.h"
#include "ui/GKWindow.h"

namespace {

constexpr uint32_t kProgramStringsId = 60000;
constexpr uint64_t kMinPhysical = 0x1F00000;  // 31 MB
constexpr uint64_t kMinPageFile = 0x3200000;  // 50 MB
constexpr const char* kSystemVolume = "System.gkv";

void CheckMemory() {
    platform::MemoryStatus memory = platform::QueryMemoryStatus();
    // The program's strings share one buffer: the caption is copied before the text is read.
    const char* stored = GKText::GetString(kProgramStringsId + 9);
    const std::string caption = stored ? stored : "";
    if (memory.totalPhysical < kMinPhysical) {
        GKMessageBox(platform::MB_ICONHAND, caption.c_str(), GKText::GetString(kProgramStringsId + 7), 31);
        GameExit();
    }
    if (memory.availablePageFile < kMinPageFile) {
        GKMessageBox(platform::MB_ICONHAND, caption.c_str(), GKText::GetString(kProgramStringsId + 8), 50);
        GameExit();
    }
}

// Mounts a volume the start-up opens, when it is there. One that is there but damaged (a header
// refused, a member cut off by a short copy) ends the program with a message naming the file
// and the fault: its texts and pictures would be missing without a word.
void MountVolume(const char* name, uint32_t priority) {
    const std::string path = GKLocateFile(name);
    if (path.empty()) return;
    if (!platform::FileExists(path)) {  // a folder of loose files
        GKAddSource(path.c_str(), priority);
        return;
    }
    GKVolumeRefusal why{0, "it cannot be opened"};
    std::FILE* stream = platform::OpenFile(path, "rb");
    const bool whole = stream && GKCheckVolumeWhole(stream, &why);
    if (stream) std::fclose(stream);
    if (!whole)
        DataSetUnreadable(path.c_str(), GKFormat("it is damaged (at byte %lld: %s)",
                                                 static_cast<long long>(why.offset), why.reason));
    GKAddSource(path.c_str(), priority);
}

// Every key of section "Volumes", in file order, at the priority its value gives.
void AddConfiguredVolumes() {
    const char* keys = GKGetProfileString("Volumes", nullptr, "", nullptr);
    if (!keys) return;
    std::string names;
    for (const char* key = keys; *key; key += std::char_traits<char>::length(key) + 1) {
        names.append(key);
        names.push_back('\0');
    }
    GKFree(const_cast<char*>(keys));
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const char* key = names.c_str() + at;
        MountVolume(key, static_cast<uint32_t>(GKGetProfileInt("Volumes", key, 0, nullptr)));
    }
}

bool SystemVolumeMounted() {
    for (const auto& source : GKSourceList()) {
        const std::string& path = source->path;
        size_t cut = path.find_last_of("\\/");
        std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
        if (source->isVolume && GKStringCompareNoCase(name.c_str(), kSystemVolume) == 0) return true;
    }
    return false;
}

// Without its system volume the game has no texts, pictures or sounds: the player is told which
// file is wrong and how, and the program ends.
void CheckSystemVolume() {
    if (SystemVolumeMounted()) return;
    std::string located = GKLocateFile(kSystemVolume);
    if (located.empty())
        DataSetUnreadable(kSystemVolume, ("it is not in the program's folder " + GKProgramDir).c_str());
    DataSetUnreadable(located.c_str(), "it is damaged or is not a volume of this game");
}

void AddStandardVolumes() {
    for (const char* name : {"Interfaces.gkv", "Parts.gkv", kSystemVolume, "Voice.gkv", "Levels.gkv"})
        MountVolume(name, 0);
    for (int n = 1; n <= 10; ++n) MountVolume(GKFormat("Override%d.gkv", n), 0);
    std::string language = GKGetProfileString(nullptr, "Language", "", nullptr);
    MountVolume(GKFormat("%s.gkv", language.c_str()), 0);
}

void ShowSplash() {
    GKBitmapTable* splash = GKBitmapTable::Load("Amuzoria.gkb", GKBitmapTable::GetDefaultFlags());
    if (!splash) return;
    if (GKBitmap* picture = splash->GetBitmap(0)) {
        GKCurrentBuffer->Draw(picture, 0, 0, 0);
        GKBuffer::PresentWhole(GKCurrentBuffer);
        // What a player waits for: start-up is measured to here.
        GKReportError("start-up: the splash is shown %.0f ms after the start, peak memory %.1f MB",
                      platform::MsSinceProcessStart(), double(platform::PeakResidentBytes()) / (1 << 20));
    }
    splash->Remove();
}

void SetPalettes() {
    GKPalette palette;
    if (palette.Load("kog.pal")) {
        palette.AddSystemColors();
        GKCurrentBuffer->SetPalette(&palette);
    }
    PartColourStep();
    if (GKGlobalPalette.Load("Kog.pal")) GKGlobalPalette.AddSystemColors();
}

}  // namespace

void CreateMainWindow() {
    MainWindow::SetTitle("Kogworks: Fanglerators");
    MainWindow::SetFlags(15);
    MainWindow::SetWindowedStyle(0x10CD0000);
    MainWindow::SetFullScreenStyle(0x10400000);
    MainWindow::SetFullScreen(1);
    MainWindow::SetSize(800, 600);
    MainWindow::SetBitDepth(16);
    MainWindow::Create(16);
}

void HandleWindowCommand(uint32_t) {}

void LoadGameData() {
    MountDataPathsStep();
    GKSetCursorShape(GKCursorWait, -1);
    SetLoopMode(0);
    AddConfiguredVolumes();
    AddStandardVolumes();
    CheckSystemVolume();
    GameText::Load();
    ShowSplash();
    GenericResourcesStep();
    MainWindow::SetWallpaper("Wallpaper.bmp", 0);
    if (MainWindow::Frame()) platform::InvalidateWindow(MainWindow::Frame());
    TempLevelPath = ScratchFilePath("TEMP.LEV");
    MusicStartStep();
    GKBitmapTable::SetDefaultFlags(0x80);
    PartArtStep();
    SetPalettes();
    SetHolidayFlags();
    EraseRectPoolStep();
    PlayerRecordStep();
    PushQueueStep();
    StartValuesStep();
}

void GameMain() {
    if (GKGetProfileInt(nullptr, "MultipleCopies", 0, nullptr) == 0) {
        if (GKSingleInstance("Fanglerators - Autorun")) platform::ExitProcess(0);
        if (GKSingleInstance("Fanglerators")) platform::ExitProcess(0);
    }
    std::string runPath = GKGetProfileString(nullptr, "RunPath", "", nullptr);
    if (!runPath.empty()) GKSetWorkingDirectory(runPath.c_str());
    if (RunAutorunStep()) {
        GKSoundDestroyAll();
        platform::ExitProcess(0);
    }
    AutoCheckStep();
    GKSetWindowCommandHook(&HandleWindowCommand);
    // The mouse reaches the hotspots of the buffer it is over.
    GKInstallInputBufferHooks();
    GKText::Load(kProgramStringsId, platform::ExecutablePath().c_str(), 0);
    CheckMemory();
    CreateMainWindow();
    GKSetCursorShape(GKCursorWait, -1);
    // A close taken here stays queued, so that the main loop asks about it once start-up is done.
    if (!GKPumpMessages(0, false) && GKMainWindow) platform::PostQuit(GKExitCode);
    LoadGameData();
    MakePopupDragHotspot();
    // The folder home-made puzzles are written to, with its parents (saves make their own).
    if (!HomemadeFolder.empty()) platform::MakeDirectories(HomemadeFolder);
    FirstScreenStep();
    while (QuitRequested == 0) {
        CurrentLoop->Pump(20);
        CurrentLoop->Update();
        CurrentLoop->Draw();
        CurrentLoop->Present();
    }
}
