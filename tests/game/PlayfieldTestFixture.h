#pragma once
#include <string>

#include "core/GKFileSource.h"
#include "game/OpenLevel.h"
#include "game/ProgramLoop.h"
#include "game/SimulationHooks.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/Environment.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimWorld.h"
#include "tests/game/GameTestFixture.h"
#include "tests/simulation/SimTestFixture.h"
#include "ui/GKHotspot.h"

// The puzzle loop driven by script through the message queue and the latch, one frame at a time
// on the virtual clock, over a playfield whose top-left lies at `origin` in the window.
class ScriptedPlayfieldTest : public GameTest {
protected:
    // The main window with the simulation's hooks, its erase list and a pool of 175 parts.
    void OpenPlayfieldWorld() {
        OpenMainWindow();
        ASSERT_NE(MainWindow::MainBuffer(), nullptr);
        InstallSimulationHooks();
        init_er_rect(Sim(), 200);
        ASSERT_TRUE(AllocPartPool(Sim(), 175));
    }

    // The script, then as many frames of the puzzle loop.
    void Input(const std::string& script, int frames = 1) {
        ASSERT_TRUE(platform::test::LoadInputScript(script)) << script;
        Frames(frames);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) PuzzleLoop.RunFrame(20);
    }
    // Window coordinates of a playfield point.
    std::string At(int32_t x, int32_t y) const {
        return std::to_string(x + origin.x) + " " + std::to_string(y + origin.y);
    }
    // Each script starts with the pointer at (0, 0), so button commands name the point again.
    void MoveTo(int32_t x, int32_t y) {
        pointer = At(x, y);
        Input("move " + pointer);
    }
    // A press and release within one frame at a playfield point.
    void ClickAt(int32_t x, int32_t y) {
        pointer = At(x, y);
        ClickWindowAt(pointer);
    }
    // The same at a point of the window ("X Y").
    void ClickWindowAt(const std::string& point) {
        Input("move " + point + "\npress left " + point + "\nwait 5\nrelease left " + point);
    }
    // A button command (press or release) where the pointer is.
    std::string Button(const std::string& command, const std::string& button) {
        return command + " " + button + " " + pointer;
    }
    void Key(const std::string& key) { Input("key " + key); }

    Part* Place(int32_t type, int32_t x, int32_t y) { return PlaceTestPart(type, x, y); }
    // A new part of the type in the parts bin.
    Part* InBin(int32_t type) {
        Part* p = CreatePart(Sim(), type);
        if (p) InsertPartSorted(Sim(), p, BinPartList(Sim()), 0);
        return p;
    }

    // The part's centre, in playfield pixels.
    static int32_t CentreX(const Part* p) { return p->x + p->boxW / 2; }
    static int32_t CentreY(const Part* p) { return p->y + p->boxH / 2; }

    IntPoint origin{16, 16};
    std::string pointer = "0 0";
};

// The puzzle loop over a 568 x 378 playfield at (16, 16) of the main window, with the shipped part
// types.
class PlayfieldTest : public ScriptedPlayfieldTest {
protected:
    static constexpr uint32_t kPlayfieldId = 25008;
    static constexpr int32_t kLeft = 16, kTop = 16;
    static constexpr uint32_t kIconsPriority = 7;  // the shipped icons' volume

    void SetUp() override {
        GameTest::SetUp();
        OpenPlayfieldWorld();
        ASSERT_TRUE(GKAddSourceFile(GK_PARTS_VOLUME, 0)) << "build the data set (fang_data) first";
        ASSERT_TRUE(GKAddSourceFile(testenv::BuildFile("app/PartIcons.gkv"), kIconsPriority));
        LoadEveryPartType(Sim());
        ComputeTypeGravity(Sim());
        origin = {kLeft, kTop};
        field.id = kPlayfieldId;
        field.buffer = MainWindow::MainBuffer();
        field.SetRect({kLeft, kTop, 568, 378});
        GKHotspotAdd(&field);
        Sim().draw.playfield.Attach(Sim(), kPlayfieldId);
        SetGameMode(kModeBuilder);
        SetLoopMode(1);
        // The window has the focus, so the game clock runs.
        Input("focus");
    }
    void TearDown() override {
        GKHotspotRemove(kPlayfieldId, 0);
        GameTest::TearDown();
    }

    GKHotspot field;
};
