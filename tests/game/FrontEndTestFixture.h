#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "game/FrontEndSteps.h"
#include "game/GameText.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/SimulationHooks.h"
#include "graphics/GKPalette.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/RecordingSoundDevice.h"
#include "ui/GKIButton.h"

// The front end's screens over the main window, the program folder on the search path as beside
// the game, driven by script one frame at a time of whatever loop is current, on the virtual
// clock; the effects (3000-3999) and the music (999-1098) are recorded.
class FrontEndTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenMainWindow();
        ASSERT_NE(MainWindow::MainBuffer(), nullptr);
        ASSERT_TRUE(GKAddSource(GK_BINARY_DIR "/app", 1));
        ASSERT_TRUE(GKAddSourceFile("System.gkv", 1)) << "build the data set (fang_data) first";
        ASSERT_TRUE(GKGlobalPalette.Load("kog.pal"));
        GKGlobalPalette.AddSystemColors();
        GameText::Load();
        Player.Reset(nullptr, nullptr);
        effects = new RecordingSoundDevice(3000, 999);
        music = new RecordingSoundDevice(999, 99);
        Input("focus");
        TakeStepRequests();
    }

    // The part types and the puzzles, as the loading dialog leaves them.
    void LoadPartTypes() {
        for (const char* volume : {"Parts.gkv", "Levels.gkv", "PartIcons.gkv"})
            ASSERT_TRUE(GKAddSourceFile(volume, 1)) << volume;
        InstallSimulationHooks();
        init_er_rect(Sim(), 200);
        ASSERT_TRUE(AllocPartPool(Sim(), 175));
        LoadEveryPartType(Sim());
        ComputeTypeGravity(Sim());
    }

    void Input(const std::string& script, int frames = 1) {
        ASSERT_TRUE(platform::test::LoadInputScript(script)) << script;
        Frames(frames);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) CurrentLoop->RunFrame(20);
    }
    // Frames until the current screen holds button id (at most `limit`); the frames it took.
    int FramesUntilButton(uint32_t id, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (GKFindButton(id)) return i;
            Frames(1);
        }
        return GKFindButton(id) ? limit : -1;
    }
    // A press at a point of the window, released a frame later; the button fires at the frame
    // after the release.
    void ClickAt(int32_t x, int32_t y, const std::string& then = "") {
        const std::string p = std::to_string(x) + " " + std::to_string(y);
        Input("move " + p + "\npress left " + p + "\nwait 60\nrelease left " + p + "\n" + then, 5);
    }
    static GKRect Rect(uint32_t id) {
        GKIButton* b = GKFindButton(id);
        return b ? b->Bounds() : GKRect{};
    }
    void ClickCentre(uint32_t id) {
        const GKRect r = Rect(id);
        ClickAt(r.x + r.w / 2, r.y + r.h / 2);
    }

    // The ids played on the effects device since the last call.
    std::vector<uint32_t> TakeEffectsPlayed() {
        std::vector<uint32_t> ids;
        for (const auto& c : effects->calls)
            if (c.op == "play") ids.push_back(c.id);
        effects->calls.clear();
        return ids;
    }

    RecordingSoundDevice* effects = nullptr;  // the sound layer owns and destroys them
    RecordingSoundDevice* music = nullptr;
};
