#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "game/FrontEndSteps.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/SimulationHooks.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKPalette.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/SimContext.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/Png.h"
#include "tests/support/RecordingSoundDevice.h"
#include "tools/gk/Command.h"
#include "ui/GKIButton.h"

// A level as the data tool builds it, of no parts and the name given, written to `path`; `scratch`
// is a folder for its source. The tool builds one level a run; the others are its bytes with
// another name, the NUL-ended text after the magic, version, flag byte and background.
inline void BuildFixtureLevel(const std::string& scratch, const std::string& path, const std::string& name) {
    static std::vector<uint8_t> built;
    if (built.empty()) {
        const std::string source = scratch + "/level.json", out = scratch + "/level.lev";
        const std::string json = "{\"name\": \"Level\", \"parts\": []}";
        ASSERT_TRUE(platform::WriteFileAtomic(source, json.data(), json.size()));
        testing::internal::CaptureStdout();
        const int code = gk::RunTool({"level", "build", source, out, "--parts", GK_PARTS_VOLUME});
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, 0);
        ASSERT_TRUE(platform::ReadWholeFile(out, built));
    }
    ASSERT_LT(name.size(), 40u);
    constexpr size_t kNameAt = 9, kBuiltName = sizeof "Level";
    ASSERT_GT(built.size(), kNameAt + kBuiltName);
    std::vector<uint8_t> bytes(built.begin(), built.begin() + kNameAt);
    bytes.insert(bytes.end(), name.begin(), name.end());
    bytes.push_back(0);
    bytes.insert(bytes.end(), built.begin() + kNameAt + kBuiltName, built.end());
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size())) << path;
}
// "Fngl%02d%02d.lev".
inline std::string FixtureLevelName(int32_t category, int32_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "Fngl%02d%02d.lev", category, n);
    return name;
}

// Scripted typing, a character a frame (a field reads one per frame); no spaces, as a scripted
// text line is trimmed.
inline std::string TypedEach(const std::string& text, int gapMs = 20) {
    std::string script;
    for (char c : text) script += std::string("text ") + c + "\nwait " + std::to_string(gapMs) + "\n";
    return script;
}
// The letter answering the game's message box, typed well after it opens.
inline std::string BoxAnswer(const char* letter) {
    return std::string("wait 3000\ntext ") + letter + "\nwait 200\n";
}

// The front end's screens over the main window, the program folder on the search path as beside
// the game, driven by script one frame at a time of whatever loop is current, on the virtual
// clock; the effects (3000-3999) and the music (999-1098) are recorded.
class FrontEndTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenMainWindow();
        ASSERT_NE(MainWindow::MainBuffer(), nullptr);
        ASSERT_TRUE(GKAddSource(testenv::BuildFile("app"), 1));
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
    void LoadPartTypes(bool shippedLevels = true) {
        for (const char* volume : {"Parts.gkv", "PartIcons.gkv"})
            ASSERT_TRUE(GKAddSourceFile(volume, 1)) << volume;
        if (shippedLevels) {
            ASSERT_TRUE(GKAddSourceFile("Levels.gkv", 1));
        }
        InstallSimulationHooks();
        init_er_rect(Sim(), 200);
        ASSERT_TRUE(AllocPartPool(Sim(), 175));
        LoadEveryPartType(Sim());
        ComputeTypeGravity(Sim());
        // The record counts the levels it can find.
        Player.Reset(nullptr, nullptr);
    }

    // The game's message box, for screens that ask or tell.
    void AllowMessageBoxes() {
        ASSERT_TRUE(GKAddSourceFile("Generic.gkv", 1));
        ASSERT_TRUE(LoadGenericResources());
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

    // The main buffer against tests/golden/<name>.png.
    static void ExpectScreenGolden(const char* name) {
        EXPECT_EQ(png::CompareWithGolden(*MainWindow::MainBuffer(), name), "");
    }

    // The ids played on the effects device since the last call.
    std::vector<uint32_t> TakeEffectsPlayed() {
        std::vector<uint32_t> ids;
        if (!effects) return ids;
        for (const auto& c : effects->calls)
            if (c.op == "play") ids.push_back(c.id);
        effects->calls.clear();
        return ids;
    }

    // The sound layer owns and destroys them; a test that puts the game's own devices in their
    // place sets them to null.
    RecordingSoundDevice* effects = nullptr;
    RecordingSoundDevice* music = nullptr;
};

// The puzzle builder opened from the menu over the part types, able to ask and tell; nothing in
// it modified yet.
class BuilderScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadPartTypes(false);
        AllowMessageBoxes();
        SetGameMode(kModeMenu);
        PlayfieldBuildRun();
        Frames(2);
        PuzzleModified = false;
    }
};
