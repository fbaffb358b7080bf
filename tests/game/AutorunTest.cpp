// The launcher on the shipped "AutoPlay.gkv": the switch, its pages, what each button starts, its
// window's place and shape, its pictures, and how it fails.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GKCommandLine.h"
#include "core/GKError.h"
#include "core/GKRegistry.h"
#include "game/Autorun.h"
#include "graphics/GKAnim.h"
#include "graphics/GKMemoryBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "tests/game/GameTestFixture.h"
#include "tests/support/Png.h"
#include "ui/GKIButton.h"
#include "ui/GKSingleInstance.h"

using namespace platform;

namespace {

const char* const kShippedVolume = testenv::BuildFile("app/AutoPlay.gkv");
constexpr uint32_t kPlay = 32001, kReadme = 32003, kMore = 32004, kInstall = 32006, kHelpLink = 32007,
                   kGardenLink = 32009, kMillLink = 32010, kBack = 32011;

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The ids of 32001 to 32011 that are shown.
std::vector<uint32_t> ShownButtons() {
    std::vector<uint32_t> shown;
    for (uint32_t id = 32001; id <= 32011; ++id)
        if (!(GKHotspotGetFlags(id, 0) & GKHS_HIDDEN)) shown.push_back(id);
    return shown;
}

std::vector<uint32_t> Ids(uint32_t first, uint32_t last) {
    std::vector<uint32_t> ids;
    for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

void WriteExecutable(const std::string& path) {
    ASSERT_TRUE(WriteFileAtomic(path, "#!/bin/sh\nexit 0\n", 17));
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
}

GKRegistry Store() { return GKRegistry(AutorunText(36)); }

// The program's run from GameMain to its exit: the exit code.
int RunGameMain() {
    try {
        GameMain();
    } catch (const ProcessExited& e) {
        return e.code;
    }
    return -1;
}

}  // namespace

class AutorunTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::vector<uint8_t> volume;
        ASSERT_TRUE(ReadWholeFile(kShippedVolume, volume)) << "the data set is built with the tests";
        ASSERT_TRUE(WriteFileAtomic(dir_ + "/AutoPlay.gkv", volume.data(), volume.size()));
        setenv("FANGLERATORS_HOME", dir_.c_str(), 1);
        DeleteFile(GKRegistryFilePath());
        test::SetScreenSize({1024, 768});
        installed_ = testenv::MakeTempDir("installed");
    }
    void TearDown() override {
        CloseAutorun();
        GKFreeArgv();
        unsetenv("FANGLERATORS_HOME");
        GameTest::TearDown();
    }

    // A launcher closed and every layer fresh, as for a new run of the program.
    void Fresh() {
        CloseAutorun();
        StartOver();
        test::SetScreenSize({1024, 768});
    }

    // Records the fixture folder as the installed game's, with its program in it.
    void Install() {
        WriteExecutable(installed_ + "/fanglerators");
        ASSERT_EQ(GKRegistry("HKEY_CURRENT_USER\\Software\\Brimwick")
                      .SetString("FANGLER", "directory", installed_.c_str()),
                  1);
    }

    void Open() { ASSERT_TRUE(OpenAutorun()) << GKLastErrorText(); }

    // Frames until the scripted input is used up, and two more.
    static bool Frames() {
        bool running = true;
        for (int i = 0; i < 200 && running && test::InputPending(); ++i) running = AutorunFrame();
        for (int i = 0; i < 2 && running; ++i) running = AutorunFrame();
        return running;
    }

    // Clicks a button where it is; whether the launcher goes on.
    static bool Click(uint32_t id) {
        GKRect r;
        EXPECT_TRUE(GKGetButtonRect(id, &r));
        const std::string at = std::to_string(r.x + r.w / 2) + " " + std::to_string(r.y + r.h / 2);
        EXPECT_TRUE(
            test::LoadInputScript("move " + at + "\nwait 40\npress left\nwait 60\nrelease left\nwait 60\n"));
        return Frames();
    }

    // Text n of the launcher's table replaced: the table is written again from its strings.
    void ReplaceText(int n, const std::string& text) {
        std::string bytes;
        const int32_t count = GKText::Count(32000);
        ASSERT_GT(count, n);
        for (int32_t i = 0; i < count; ++i) {
            std::string s = GKText::GetString(32000 + uint32_t(i));
            GKTextEncodeString(i == n ? text : s, 0, bytes);
        }
        const std::string path = dir_ + "/Replaced.gkt";
        ASSERT_TRUE(WriteFileAtomic(path, bytes.data(), bytes.size()));
        GKText::Unload(32000);
        ASSERT_NE(GKText::Load(32000, path.c_str(), 0), nullptr);
    }

    // The picture shown, as a 565 buffer, against its golden picture.
    static std::string CompareShown(const std::string& golden) {
        test::Picture shown = test::ShownFrame();
        GKMemoryBuffer picture(shown.size.w, shown.size.h, 16, GKPixelFormat565);
        for (int y = 0; y < shown.size.h; ++y)
            for (int x = 0; x < shown.size.w; ++x)
                reinterpret_cast<uint16_t*>(picture.Pixels() + y * picture.Stride())[x] = shown.At(x, y);
        return png::CompareWithGolden(picture, golden);
    }

    std::string installed_;
};

// "-a", "-abc" and "-" start the launcher, "a", "/a" and "-b" the game; a launcher started while
// the game runs brings the game forward and ends with 0, opening no window.
TEST_F(AutorunTest, TheSwitchThroughGameMain) {
    struct Case {
        const char* argument;
        bool launcher;
    };
    const Case cases[] = {{"-a", true}, {"-abc", true}, {"-", true},
                          {"a", false}, {"/a", false},  {"-b", false}};
    // The game's own data, for the arguments that start it.
    for (const char* volume : {GK_SYSTEM_VOLUME, GK_GENERIC_VOLUME}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadWholeFile(volume, bytes));
        ASSERT_TRUE(WriteFileAtomic(dir_ + "/" + BaseName(volume), bytes.data(), bytes.size()));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        StartOver();
        test::SetScreenSize({1024, 768});
        const char* args[] = {"--quiet", c.argument};
        GKSetArgv(2, args);
        EXPECT_EQ(AutorunWanted(GKArgv), c.launcher);
        ASSERT_TRUE(test::LoadInputScript("wait 100\nclose\nwait 100\ntext y\n"));
        const int code = RunGameMain();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(test::RealWindow().title,
                  c.launcher ? "Kogworks: Fanglerators - Autorun" : "Kogworks: Fanglerators");
        EXPECT_EQ(test::RealWindow().borderless, c.launcher);
        GKFreeArgv();
    }

    StartOver();
    ASSERT_EQ(ClaimSingleInstance("Fanglerators"), InstanceClaim::First);  // the game runs
    const char* args[] = {"-a"};
    GKSetArgv(1, args);
    const int code = RunGameMain();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(test::RealWindow().title.empty()) << "no window was opened";
    EXPECT_EQ(ServeInstanceRequests(), 1) << "the game was asked to come forward";
}

TEST_F(AutorunTest, PageTwoAndBackInstalledAndNot) {
    const std::vector<uint32_t> secondPage = Ids(32007, 32011);
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        Fresh();
        if (installed) Install();
        Open();
        const std::vector<uint32_t> firstPage = Ids(installed ? 32001 : 32002, 32006);
        EXPECT_EQ(ShownButtons(), firstPage);
        GKAnim* anim = GKGetButtonAnim(kInstall);
        ASSERT_NE(anim, nullptr);
        int32_t installStart = -1;
        ASSERT_TRUE(anim->GetSequence(2, nullptr, &installStart));  // the install look's sequence
        EXPECT_EQ(GKFindButton(kInstall)->firstFrame, uint32_t(installStart + (installed ? 3 : 0)));
        EXPECT_EQ(GKFindButton(kInstall)->frameCount, 3u);
        ASSERT_TRUE(Click(kMore));
        EXPECT_EQ(ShownButtons(), secondPage);
        ASSERT_TRUE(Click(kBack));
        EXPECT_EQ(ShownButtons(), firstPage);
        ASSERT_TRUE(Click(kMore));
        EXPECT_EQ(ShownButtons(), secondPage);
        ASSERT_TRUE(Click(kBack));
        EXPECT_EQ(ShownButtons(), firstPage);
        CloseAutorun();
    }
}

// Play starts the recorded game's program in its folder with no other argument, after giving up
// the launcher's names (the game would find them taken and end); the launcher then closes. A
// folder name that a shell would split or run stays one path.
TEST_F(AutorunTest, PlayStartsTheInstalledGameWithTheNamesFree) {
    for (const std::string& folder : {installed_, installed_ + "/we \"ird\" $(touch pwned) x"}) {
        SCOPED_TRACE(folder);
        StartOver();
        test::SetScreenSize({1024, 768});
        ASSERT_TRUE(MakeDirectories(folder));
        WriteExecutable(folder + "/fanglerators");
        ASSERT_EQ(GKSingleInstance("Fanglerators"), 0);
        ASSERT_EQ(GKSingleInstance("Fanglerators - Autorun"), 0);
        Open();
        ASSERT_EQ(Store().SetString("FANGLER", "directory", folder.c_str()), 1);
        ShowWindowAs(AutorunWindow(), SW_SHOWNORMAL);
        GKHotspotClearFlags(GKHS_HIDDEN | GKHS_DISABLED, kPlay, 0);
        EXPECT_FALSE(Click(kPlay)) << "the launcher closes";
        ASSERT_EQ(test::Launches().size(), 1u);
        const test::LaunchRecord& l = test::Launches()[0];
        EXPECT_EQ(l.program, folder + "/fanglerators");
        EXPECT_EQ(l.argv, (std::vector<std::string>{folder + "/fanglerators"}));
        EXPECT_EQ(l.workDir, folder);
        EXPECT_FALSE(l.searchPath);
        EXPECT_FALSE(FileExists(installed_ + "/pwned"));
        EXPECT_EQ(ClaimSingleInstance("Fanglerators"), InstanceClaim::First) << "the game's name is free";
        EXPECT_EQ(ClaimSingleInstance("Fanglerators - Autorun"), InstanceClaim::First);
        ReleaseAllInstancesForTest();
        CloseAutorun();
    }
}

// A link recorded by its installer starts its program; else a document of the program folder
// opens; else the player is told the link is not installed, by the checked format of text 32.
TEST_F(AutorunTest, LinksStartTheirProgramOrOpenTheirDocumentOrSayTheyAreMissing) {
    const std::string garden = installed_ + "/garden";
    ASSERT_TRUE(MakeDirectories(garden));
    WriteExecutable(garden + "/GearGarden");
    ASSERT_TRUE(MakeDirectories(dir_ + "/help"));
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/help/index.html", "<p>help</p>", 11));
    // A program where a document is looked for counts as absent.
    ASSERT_TRUE(MakeDirectories(dir_ + "/MarbleMill"));
    WriteExecutable(dir_ + "/MarbleMill/MarbleMill");
    Open();
    ASSERT_EQ(Store().SetString("GEARGARDEN", "directory", garden.c_str()), 1);
    ASSERT_TRUE(Click(kMore));

    ASSERT_TRUE(Click(kGardenLink));
    ASSERT_EQ(test::Launches().size(), 1u);
    EXPECT_EQ(test::Launches()[0].program, garden + "/GearGarden");
    EXPECT_EQ(test::Launches()[0].argv, (std::vector<std::string>{garden + "/GearGarden"}));
    EXPECT_EQ(test::Launches()[0].workDir, garden);

    ASSERT_TRUE(Click(kHelpLink));
    ASSERT_EQ(test::Launches().size(), 2u);
    EXPECT_EQ(test::Launches()[1].argv,
              (std::vector<std::string>{"xdg-open", ProgramDirectory() + "/help/index.html"}));

    ASSERT_TRUE(Click(kMillLink));
    EXPECT_EQ(test::Launches().size(), 2u) << "nothing in the program folder is run";
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(test::MessageBoxes()[0].caption, "Fanglerators");
    EXPECT_EQ(test::MessageBoxes()[0].text, "Marble Mill is not installed on this computer.");

    // Only the first %s is filled; any other % shows as it is.
    ReplaceText(32, "32 %d %s %n %s 100%");
    ASSERT_TRUE(Click(kMillLink));
    ASSERT_EQ(test::MessageBoxes().size(), 2u);
    EXPECT_EQ(test::MessageBoxes()[1].text, "%d Marble Mill %n %s 100%");
}

// A start that fails, an opener that fails and a store that cannot be written each tell the
// player (texts 29, 30 and 28) and the launcher stays, holding its names again.
TEST_F(AutorunTest, FailedActionsAreToldAndTheLauncherStays) {
    Install();
    ASSERT_EQ(GKSingleInstance("Fanglerators"), 0);
    ASSERT_EQ(GKSingleInstance("Fanglerators - Autorun"), 0);
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/Readme.txt", "readme", 6));
    Open();
    test::SetLaunchesFail(true);
    EXPECT_TRUE(Click(kPlay));
    EXPECT_TRUE(Click(kReadme));
    // The store's file is a folder: nothing can be written to it.
    ASSERT_TRUE(DeleteFile(GKRegistryFilePath()));
    ASSERT_TRUE(MakeDirectories(GKRegistryFilePath()));
    EXPECT_TRUE(Click(kInstall));
    std::vector<std::string> told;
    for (const test::MessageBoxRecord& box : test::MessageBoxes()) told.push_back(box.text);
    EXPECT_EQ(told, (std::vector<std::string>{"Fanglerators could not be started.",
                                              "The readme could not be opened.",
                                              "Fanglerators could not be installed or removed here."}));
    EXPECT_EQ(ClaimSingleInstance("Fanglerators"), InstanceClaim::AnotherRuns) << "taken back";
    EXPECT_EQ(ClaimSingleInstance("Fanglerators - Autorun"), InstanceClaim::AnotherRuns);
    EXPECT_TRUE(AutorunFrame());
    std::filesystem::remove(GKRegistryFilePath());
}

// The readme opens once while its opener runs; a second click then does nothing.
TEST_F(AutorunTest, TheReadmeOpensOnceWhileItsOpenerRuns) {
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/Readme.txt", "readme", 6));
    Open();
    test::SetProgramsRunning(true);
    ASSERT_TRUE(Click(kReadme));
    ASSERT_TRUE(Click(kReadme));
    ASSERT_EQ(test::Launches().size(), 1u);
    EXPECT_EQ(test::Launches()[0].argv,
              (std::vector<std::string>{"xdg-open", ProgramDirectory() + "/Readme.txt"}));
    test::SetProgramsRunning(false);
    ASSERT_TRUE(Click(kReadme));
    EXPECT_EQ(test::Launches().size(), 2u);
}

// Install records the running program's folder and closes the launcher; the next launcher
// shows uninstall, which forgets it again.
TEST_F(AutorunTest, InstallThenUninstall) {
    Open();
    // The game's program, as this test sees it, is the running test program.
    ReplaceText(37, "37 " + BaseName(ExecutablePath()));
    EXPECT_FALSE(IsGameInstalled());
    EXPECT_FALSE(Click(kInstall)) << "the launcher closes";
    EXPECT_EQ(std::string(Store().GetString("FANGLER", "directory", "none")), Folder(ExecutablePath()));
    EXPECT_TRUE(IsGameInstalled());
    const std::string table = dir_ + "/Replaced.gkt";
    Fresh();
    Open();
    GKText::Unload(32000);
    ASSERT_NE(GKText::Load(32000, table.c_str(), 0), nullptr);
    GKIButton* install = GKFindButton(kInstall);
    ASSERT_NE(install, nullptr);
    EXPECT_FALSE(Click(kInstall));
    EXPECT_EQ(std::string(Store().GetString("FANGLER", "directory", "none")), "none");
    EXPECT_FALSE(IsGameInstalled());
    EXPECT_TRUE(test::Launches().empty()) << "nothing is run to install or remove";
}

TEST_F(AutorunTest, TheOutlineOfAPicture) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // '#' non-zero
        std::vector<Point> points;
    };
    const Case cases[] = {
        {"rectangle", {"###", "###"}, {{0, 0}, {3, 0}, {3, 2}, {0, 2}}},
        {"rectangle inside",
         {"....", ".##.", ".##.", "...."},
         {{0, 1}, {3, 1}, {3, 3}, {0, 3}, {1, 3}, {1, 1}}},
        {"L", {"#..", "#..", "###"}, {{0, 0}, {1, 0}, {1, 2}, {3, 2}, {3, 3}, {0, 3}}},
        {"empty rows",
         {"...", "##.", "...", ".##", "..."},
         {{0, 1}, {2, 1}, {2, 2}, {0, 2}, {0, 3}, {3, 3}, {3, 4}, {0, 4}, {1, 4}, {1, 3}, {0, 3}}},
        {"one pixel", {"...", ".#.", "..."}, {{0, 1}, {2, 1}, {2, 2}, {0, 2}, {1, 2}, {1, 1}}},
        {"left notch",
         {"###", ".##", "###"},
         {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {0, 2}, {1, 2}, {1, 1}, {0, 1}}},
        {"empty", {"...", "..."}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Size size{int32_t(c.rows[0].size()), int32_t(c.rows.size())};
        GKWinBuffer picture(size.w, size.h, 8, true);
        ASSERT_NE(picture.Pixels(), nullptr);
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                picture.Pixels()[y * picture.Stride() + x] = c.rows[y][x] == '#' ? 7 : 0;
        EXPECT_EQ(TracePictureOutline(picture.Pixels(), picture.Stride(), size), c.points);
        // Filled by the winding rule, the outline covers the non-zero pixels.
        if (c.points.size() >= 4) {
            WindowShape shape = PolygonShape(c.points, size);
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x)
                    EXPECT_EQ(shape.inside[size_t(y * size.w + x)], c.rows[y][x] == '#' ? 1 : 0)
                        << x << "," << y;
        }
        WindowDesc d;
        d.style = WS_POPUP;
        d.rect = {0, 0, size.w, size.h};
        WindowId window = NewWindow(d);
        EXPECT_EQ(ShapeWindowToPicture(window, &picture), c.points.size() >= 4);
        EXPECT_EQ(test::RealWindow().shapeSets, c.points.size() >= 4 ? 1 : 0);
        DeleteWindow(window);
    }
}

// The window is centred on the screen, or at its corner on a screen of at most 640 x 480; its
// shape is the picture's non-zero pixels (where the desktop shapes windows at all).
TEST_F(AutorunTest, TheWindowsPlaceAndShape) {
    struct Case {
        Size screen;
        Point at;
        bool shapesRefused;
    };
    const Case cases[] = {{{1024, 768}, {272, 204}, false},
                          {{640, 480}, {0, 0}, false},
                          {{800, 480}, {160, 0}, false},
                          {{1024, 768}, {272, 204}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.screen.w << "x" << c.screen.h << (c.shapesRefused ? " refused" : ""));
        Fresh();
        test::SetScreenSize(c.screen);
        test::SetShapesRefused(c.shapesRefused);
        Open();
        const test::RealWindowState& real = test::RealWindow();
        EXPECT_EQ(real.rect, (Rect{c.at.x, c.at.y, 480, 360}));
        EXPECT_TRUE(real.borderless);
        EXPECT_TRUE(real.shown);
        EXPECT_EQ(real.shapeSets, c.shapesRefused ? 0 : 1);
        GKWinBuffer* picture = GKWinBuffer::FromWindow(AutorunWindow());
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->BytesPerPixel(), 1);
        if (!c.shapesRefused) {
            ASSERT_EQ(real.shape.size, (Size{480, 360}));
            size_t differ = 0;
            for (int y = 0; y < 360; ++y)
                for (int x = 0; x < 480; ++x)
                    differ += real.shape.inside[size_t(y * 480 + x)] !=
                              (picture->Pixels()[y * picture->Stride() + x] != 0);
            EXPECT_EQ(differ, 0u) << "the mask is the picture's non-zero pixels";
        }
        if (c.screen.w == 640) {
            GKMemoryBuffer mask(480, 360, 16, GKPixelFormat565);
            for (int y = 0; y < 360; ++y)
                for (int x = 0; x < 480; ++x)
                    reinterpret_cast<uint16_t*>(mask.Pixels() + y * mask.Stride())[x] =
                        real.shape.inside[size_t(y * 480 + x)] ? 0xFFFF : 0;
            EXPECT_EQ(png::CompareWithGolden(mask, "autorun_shape"), "");
        }
        CloseAutorun();
        test::SetShapesRefused(false);
    }
}

// Dragging the background moves the window with the pointer, even while the pointer's own
// place in the window changes as it moves, and even when the window manager's report of the
// window's place is stale when the press comes (a desktop once reported twice the centred place
// before the true one, and the window jumped by that much).
TEST_F(AutorunTest, DraggingTheBackgroundMovesTheWindow) {
    for (bool staleReport : {false, true}) {
        SCOPED_TRACE(staleReport);
        Fresh();
        Open();
        ASSERT_EQ(test::RealWindow().rect, (Rect{272, 204, 480, 360}));
        if (staleReport) {
            InputEvent moved;
            moved.kind = InputEventKind::Moved;
            moved.x = 544;
            moved.y = 408;
            test::QueueInputEvent(moved);
        }
        ASSERT_TRUE(
            test::LoadInputScript("move 30 340\nwait 40\npress left\nwait 40\nmove 130 320\nwait 40\n"));
        EXPECT_TRUE(Frames());
        EXPECT_EQ(test::RealWindow().rect, (Rect{372, 184, 480, 360}));
        EXPECT_EQ(WindowRect(AutorunWindow()), (Rect{372, 184, 480, 360}));
        ASSERT_TRUE(test::LoadInputScript("release left\nwait 40\nmove 10 10\nwait 40\n"));
        EXPECT_TRUE(Frames());
        EXPECT_EQ(test::RealWindow().rect, (Rect{372, 184, 480, 360})) << "the release ends the drag";
    }
}

TEST_F(AutorunTest, ThePagesPictures) {
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        Fresh();
        if (installed) Install();
        Open();
        ASSERT_TRUE(test::LoadInputScript("move 5 5\nwait 40\n"));
        Frames();
        EXPECT_EQ(CompareShown(installed ? "autorun_page1_installed" : "autorun_page1"), "");
        if (installed) {
            ASSERT_TRUE(Click(kMore));
            ASSERT_TRUE(test::LoadInputScript("move 5 5\nwait 40\n"));
            Frames();
            EXPECT_EQ(CompareShown("autorun_page2"), "");
        }
        CloseAutorun();
    }
}

// A data set without the launcher's volume: the reason goes to the terminal and the program
// ends with 2. Closing the window, as a termination signal does, ends it with 0.
TEST_F(AutorunTest, ExitCodes) {
    const char* args[] = {"-a"};
    GKSetArgv(1, args);
    struct Case {
        bool volume;
        int code;
    };
    for (Case c : {Case{true, 0}, Case{false, 2}}) {
        SCOPED_TRACE(c.volume);
        StartOver();
        test::SetScreenSize({1024, 768});
        if (!c.volume) DeleteFile(dir_ + "/AutoPlay.gkv");
        ASSERT_TRUE(test::LoadInputScript("wait 100\nterminate\n"));
        testing::internal::CaptureStderr();
        const int code = RunGameMain();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        if (!c.volume) {
            EXPECT_NE(said.find("\"AutoPlay.gki\" could not be loaded"), std::string::npos) << said;
        }
    }
}
