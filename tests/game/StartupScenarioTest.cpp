// The whole start-up on the test back-end, from GameMain to the process's exit: what it loads and
// shows in which order, the second copy that steps aside, and the memory check.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKVolumeWriter.h"
#include "game/GameMain.h"
#include "graphics/GKBitmapTableWriter.h"
#include "platform/Messages.h"
#include "platform/headless/TestScreen.h"
#include "tests/game/GameTestFixture.h"

using namespace platform;

namespace {

constexpr uint16_t kSplashPixel555 = 0x7C1F;  // magenta
constexpr int kSplashW = 16;
constexpr int kSplashH = 8;
constexpr int kMarkIndex = 100;  // the palette entry the fixture marks
constexpr GKPalette::Entry kMark = {10, 20, 30, 0};

std::string AnswerName(int answer) {
    switch (answer) {
        case IDOK:
            return "ok";
        case IDYES:
            return "yes";
        case IDNO:
            return "no";
        default:
            return std::to_string(answer);
    }
}

std::string BaseName(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// What the start-up did, in the order it was seen. Every open through the search path of a
// bare name is a line; at each open and at the exit the state is compared with the last look,
// and each change is a line. Changes seen at one look are listed in start-up order: volumes
// mounted, text tables, the window, the splash on screen, the palette, the message boxes.
class StartupTrace {
public:
    StartupTrace() {
        active_ = this;
        for (const auto& source : GKSourceList()) mounted_.push_back(source->path);
        GKSetFileOpenWatcher(&OnOpen);
        previousExit_ = SetExitHook(&OnExit);
    }
    ~StartupTrace() {
        GKSetFileOpenWatcher(nullptr);
        SetExitHook(previousExit_);
        active_ = nullptr;
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    static void OnOpen(const char* path, const char*) {
        active_->Look();
        // A volume opened for a member it holds is not a file of its own.
        for (const auto& source : GKSourceList())
            if (source->path == path) return;
        std::string line = "open " + BaseName(path);
        // A missing file is looked for more than once.
        if (active_->lines_.empty() || active_->lines_.back() != line) active_->lines_.push_back(line);
    }
    [[noreturn]] static void OnExit(int code) {
        active_->Look();
        active_->lines_.push_back("exit " + std::to_string(code));
        throw ProcessExited{code};
    }

    void Look() {
        for (const auto& source : GKSourceList()) {
            if (!source->isVolume) continue;  // the data folders
            bool known = false;
            for (const std::string& path : mounted_) known = known || path == source->path;
            if (known) continue;
            mounted_.push_back(source->path);
            lines_.push_back("mount " + BaseName(source->path) + " " + std::to_string(source->priority));
        }
        See(programStrings_, GKText::Find(60000) != nullptr, "program strings");
        See(gameText_, GKText::Find(1000000) != nullptr, "game text");
        See(window_, test::RealWindow().open, "window");
        See(splash_, SplashShown(), "splash shown");
        See(globalPalette_, Marked(GKGlobalPalette), "global palette");
        const auto& boxes = test::MessageBoxes();
        for (; boxes_ < boxes.size(); ++boxes_)
            lines_.push_back("box " + boxes[boxes_].caption + ": " + boxes[boxes_].text + " -> " +
                             AnswerName(boxes[boxes_].answer));
    }
    void See(bool& seen, bool now, const char* line) {
        if (now && !seen) lines_.push_back(line);
        seen = seen || now;
    }
    static bool SplashShown() {
        if (!test::RealWindow().open) return false;
        test::Picture frame = test::ShownFrame();
        if (frame.size.w < kSplashW || frame.size.h < kSplashH) return false;
        return frame.At(0, 0) == GKConvert555To565(kSplashPixel555) &&
               frame.At(kSplashW - 1, kSplashH - 1) == GKConvert555To565(kSplashPixel555) &&
               frame.At(kSplashW, 0) != GKConvert555To565(kSplashPixel555);
    }
    static bool Marked(const GKPalette& p) {
        const GKPalette::Entry& e = p.entries[kMarkIndex];
        return e.red == kMark.red && e.green == kMark.green && e.blue == kMark.blue;
    }

    static inline StartupTrace* active_ = nullptr;
    ExitHook previousExit_ = nullptr;
    std::vector<std::string> lines_;
    std::vector<std::string> mounted_;
    size_t boxes_ = 0;
    bool programStrings_ = false, gameText_ = false, window_ = false, splash_ = false;
    bool globalPalette_ = false;
};

class StartupScenarioTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        test::SetDesktopDepth(32);
        test::SetScreenSize({1024, 768});
        WriteSystemVolume();
        // The message box's volume, as the data set ships it: the quit question is asked in it.
        std::vector<uint8_t> generic;
        ASSERT_TRUE(ReadWholeFile(GK_GENERIC_VOLUME, generic)) << "build the data set (fang_data) first";
        ASSERT_TRUE(WriteFileAtomic(dir_ + "/Generic.gkv", generic.data(), generic.size()));
    }

    // "System.gkv" in the test's folder with what start-up reads from it: the game text (sections
    // 0 to 6), a small splash and the palette.
    void WriteSystemVolume() {
        std::string parts = testenv::MakeTempDir("system-parts");
        std::vector<GKVolumeMember> members;

        std::vector<std::string> text = {"#Common"};
        for (int i = 0; i < 14; ++i) text.push_back("00 Word" + std::to_string(i));
        text[1 + 2] = "02 Yes";
        text[1 + 3] = "03 No";
        text[1 + 9] = "09 Quit now?";
        text[1 + 13] = "13 Fanglerators";
        text.insert(text.end(), {"#1", "#2", "00 Builder", "01 Unsaved changes: quit?", "#3", "#4", "#5",
                                 "#6", "00 Guest", "01 Saves", "02 Homemade"});
        std::string bytes;
        for (const std::string& e : text) ASSERT_TRUE(GKTextEncodeString(e, 0, bytes));
        members.push_back({"Fanglerators.gkt", std::vector<uint8_t>(bytes.begin(), bytes.end())});

        std::vector<uint16_t> pixels(kSplashW * kSplashH, kSplashPixel555);
        GKBitmap cel;
        cel.width = kSplashW;
        cel.height = kSplashH;
        cel.bytesPerPixel = 2;
        cel.stride = kSplashW * 2;
        cel.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        ASSERT_TRUE(GKWriteBitmapTable((parts + "/Amuzoria.gkb").c_str(), 16, &cel, 1, nullptr));
        members.push_back({"Amuzoria.gkb", {}});
        ASSERT_TRUE(ReadWholeFile(parts + "/Amuzoria.gkb", members.back().data));

        GKPalette palette;
        for (int i = 0; i < 256; ++i) palette.entries[i] = {uint8_t(i), uint8_t(255 - i), 0, 0};
        palette.entries[kMarkIndex] = kMark;
        ASSERT_TRUE(palette.Save((parts + "/kog.pal").c_str()));
        members.push_back({"kog.pal", {}});
        ASSERT_TRUE(ReadWholeFile(parts + "/kog.pal", members.back().data));

        ASSERT_TRUE(GKWriteVolume((dir_ + "/System.gkv").c_str(), members, {})) << GKLastErrorText();
    }

    // Runs GameMain to the process's exit; the exit code, or -1 when GameMain returned.
    static int RunToExit() {
        try {
            GameMain();
        } catch (const ProcessExited& e) {
            return e.code;
        }
        return -1;
    }
};

// The window is closed twice: the first quit question is answered no (typed n in the game's box)
// and the game goes on, the second yes and the game ends.
constexpr const char* kCloseTwice =
    "wait 200\n"
    "close\n"
    "wait 200\n"
    "text n\n"
    "wait 200\n"
    "close\n"
    "wait 200\n"
    "text y\n";
// Closed once and the question answered yes.
constexpr const char* kCloseAndQuit = "wait 100\nclose\nwait 100\ntext y\n";

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST_F(StartupScenarioTest, StartsInOrderAndEndsWhenTheQuitQuestionIsAnsweredYes) {
    ASSERT_TRUE(test::LoadInputScript(kCloseTwice));
    std::string trace;
    {
        StartupTrace recorder;
        EXPECT_EQ(RunToExit(), 0);
        trace = Joined(recorder.Lines());
    }
    EXPECT_EQ(trace,
              "program strings\n"
              "window\n"
              "open System.gkv\n"
              "mount System.gkv 0\n"
              "open Fanglerators.gkt\n"
              "game text\n"
              "open Amuzoria.gkb\n"
              "splash shown\n"
              "open Generic.gkv\n"
              "mount Generic.gkv 1\n"
              "open Generic.gkb\n"
              "open GenericFill.gkb\n"
              "open Generic.gkf\n"
              "open GenericText.gkf\n"
              "open Wallpaper.bmp\n"  // not in the data set: skipped
              // The music manager: its four track lists and the interface sounds it preloads.
              "open noMusic.gkt\n"
              "open MidiMusic.gkt\n"
              "open DigitalMusic.gkt\n"
              "open RedbookMusic.gkt\n"
              "open sx_3608.wav\nopen sx_3610.wav\nopen sx_3611.wav\nopen sx_3212.wav\nopen sx_3620.wav\n"
              "open sx_3211.wav\nopen sx_3237.wav\nopen sx_3261.wav\nopen sx_3306.wav\nopen sx_3312.wav\n"
              "open sx_3337.wav\nopen sx_3805.wav\nopen sx_3826.wav\nopen sx_3850.wav\nopen sx_3869.wav\n"
              "open sx_3891.wav\nopen sx_3910.wav\nopen sx_3911.wav\nopen sx_3912.wav\nopen sx_3913.wav\n"
              "open sx_3064.wav\n"
              "open handles.gkb\n"  // the editor's art, not in this data set either
              "open handles.gka\n"
              "open kog.pal\n"
              "open Kog.pal\n"
              "global palette\n"
              // The first screen, the publisher's showcase: this data set has no interface.
              "open Amuzoria.gki\n"
              "open sx_3910.wav\n"  // the default button sound, as the quit question's key is pressed
              "exit 0\n");
    EXPECT_TRUE(test::MessageBoxes().empty()) << "the game's own box asked both times";
    EXPECT_FALSE(test::InputPending());
    EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "", nullptr), "Fanglerators.sav");
    EXPECT_TRUE(DirectoryExists(SaveFolder));
    EXPECT_TRUE(DirectoryExists(HomemadeFolder));
    EXPECT_STREQ(DefaultPlayerName, "Guest");
    // The system colours were added to the palette read from the volume.
    EXPECT_EQ(GKGlobalPalette.entries[255].red, 255);
    EXPECT_EQ(GKGlobalPalette.entries[255].blue, 255);
}

// A copy started while another holds the instance lock asks it to come forward and ends with
// code 0, without a window and without touching any file or setting. MultipleCopies lets it run.
TEST_F(StartupScenarioTest, ASecondCopyStepsAsideUnlessMultipleCopiesIsSet) {
    struct Case {
        const char* heldName;
        int multipleCopies;
        bool runs;
    };
    const Case cases[] = {
        {"Fanglerators", 0, false},
        {"Fanglerators - Autorun", 0, false},
        {"Fanglerators", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heldName << " MultipleCopies=" << c.multipleCopies);
        StartOver();
        GKSetProfileString("Database", "LastUser", nullptr, nullptr);
        GKSetProfileInt(nullptr, "MultipleCopies", c.multipleCopies, nullptr);
        std::string level = ScratchFilePath("TEMP.LEV");
        ASSERT_TRUE(WriteFileAtomic(level, "x", 1));
        ASSERT_TRUE(test::LoadInputScript(kCloseAndQuit));
        // The first copy.
        ASSERT_EQ(ClaimSingleInstance(c.heldName), InstanceClaim::First);

        EXPECT_EQ(RunToExit(), 0);
        EXPECT_EQ(!test::PresentLog().empty(), c.runs);
        EXPECT_TRUE(test::MessageBoxes().empty()) << "the game's own box asks the copy that runs";
        EXPECT_EQ(FileExists(level), !c.runs);
        EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "none", nullptr),
                     c.runs ? "Fanglerators.sav" : "none");
        // The first copy was asked to come forward only by a copy that stepped aside.
        EXPECT_EQ(ServeInstanceRequests(), c.runs ? 0 : 1);
    }
}

// The memory check reads the machine's figures: too little installed memory or too little that
// can be committed stops the start before the window, with the message under "Resource Error".
TEST_F(StartupScenarioTest, LowMemoryIsReportedAndEndsTheStart) {
    constexpr uint64_t MB = 1 << 20;
    struct Case {
        uint64_t totalPhysical;
        uint64_t availablePageFile;
        const char* message;  // null: the start goes on to the window
    };
    const Case cases[] = {
        {30 * MB, 4096 * MB, "You need at least 31M of installed memory to run Fanglerators."},
        {31 * MB - 1, 4096 * MB, "You need at least 31M of installed memory to run Fanglerators."},
        {4096 * MB, 49 * MB, "You need at least 50M of free disk space to run Fanglerators."},
        {4096 * MB, 50 * MB - 1, "You need at least 50M of free disk space to run Fanglerators."},
        {31 * MB, 50 * MB, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.totalPhysical << " " << c.availablePageFile);
        StartOver();
        MemoryStatus memory;
        memory.totalPhysical = memory.totalPageFile = c.totalPhysical;
        memory.availablePhysical = memory.availablePageFile = c.availablePageFile;
        test::SetMemoryStatus(memory);
        ASSERT_TRUE(test::LoadInputScript(kCloseAndQuit));

        EXPECT_EQ(RunToExit(), 0);
        if (c.message) {
            ASSERT_FALSE(test::MessageBoxes().empty());
            const test::MessageBoxRecord& first = test::MessageBoxes()[0];
            EXPECT_EQ(first.text, c.message);
            EXPECT_EQ(first.caption, "Resource Error");
            EXPECT_EQ(first.flags, uint32_t(MB_ICONHAND));
            EXPECT_EQ(test::MessageBoxes().size(), 1u);
            EXPECT_FALSE(test::RealWindow().open);
        } else {
            EXPECT_TRUE(test::MessageBoxes().empty()) << "the quit question is the game's own box";
        }
    }
}

// The volumes of the "Volumes" section come first, in file order at their own priorities, then
// the standard ones at 0: the five base volumes, the overrides 1 to 10 and the language volume.
TEST_F(StartupScenarioTest, MountsTheConfiguredAndStandardVolumesInOrder) {
    std::vector<std::string> present = {"Extra.gkv",   "More.gkv",  "Interfaces.gkv",
                                        "Parts.gkv",   "Voice.gkv", "Levels.gkv",
                                        "Deutsch.gkv", "Music.gkv", "Sounds.gkv"};
    for (int n = 0; n <= 11; ++n) present.push_back("Override" + std::to_string(n) + ".gkv");
    for (const std::string& name : present) {
        ASSERT_TRUE(GKWriteVolume((dir_ + "/" + name).c_str(), {{"x.txt", {'x'}}}, {})) << GKLastErrorText();
    }
    GKSetProfileInt("Volumes", "Extra.gkv", 5, nullptr);
    GKSetProfileInt("Volumes", "Missing.gkv", 4, nullptr);
    GKSetProfileInt("Volumes", "More.gkv", 3, nullptr);
    GKSetProfileString(nullptr, "Language", "Deutsch", nullptr);
    ASSERT_TRUE(test::LoadInputScript(kCloseAndQuit));

    std::string mounts;
    {
        StartupTrace recorder;
        EXPECT_EQ(RunToExit(), 0);
        for (const std::string& line : recorder.Lines())
            if (line.rfind("mount ", 0) == 0) mounts += line + "\n";
    }
    std::string expected = "mount Extra.gkv 5\nmount More.gkv 3\n";
    for (const char* base : {"Interfaces", "Parts", "System", "Voice", "Levels"})
        expected += std::string("mount ") + base + ".gkv 0\n";
    for (int n = 1; n <= 10; ++n) expected += "mount Override" + std::to_string(n) + ".gkv 0\n";
    expected += "mount Deutsch.gkv 0\n";
    expected += "mount Generic.gkv 1\n";
    expected += "mount Music.gkv 0\nmount Sounds.gkv 0\n";
    EXPECT_EQ(mounts, expected);
}

}  // namespace

namespace {

// Without a readable "System.gkv" the game says which file and why, ends with a non-zero code,
// and writes nothing (no LastUser).
TEST_F(StartupScenarioTest, AnUnreadableSystemVolumeIsToldAndEndsTheProgram) {
    std::vector<uint8_t> shipped;
    ASSERT_TRUE(ReadWholeFile(GK_SYSTEM_VOLUME, shipped)) << "build the data set (fang_data) first";
    const std::string half(shipped.begin(), shipped.begin() + shipped.size() / 2);
    const std::string lessOne(shipped.begin(), shipped.end() - 1);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no file
        const char* reason;
    };
    const Case cases[] = {
        {"missing", std::nullopt, "is not in the program's folder"},
        {"corrupt", "not a volume at all", "is damaged"},
        {"empty", "", "is damaged (at byte 0: header cut short)"},
        {"cut to half", half, "is damaged (at byte"},
        {"its last byte cut", lessOne, "a member is cut short"},
    };
    for (const Case& c : cases) {
        StartOver();
        std::string volume = dir_ + "/System.gkv";
        platform::DeleteFile(volume);
        if (c.bytes) {
            ASSERT_TRUE(WriteFileAtomic(volume, c.bytes->data(), c.bytes->size()));
        }
        GKResetFileSources();
        GKAddSource(dir_.c_str(), 0);
        size_t boxes = test::MessageBoxes().size();
        EXPECT_EQ(RunToExit(), kDataSetUnreadableExit) << c.name;
        ASSERT_EQ(test::MessageBoxes().size(), boxes + 1) << c.name;
        const std::string& text = test::MessageBoxes().back().text;
        EXPECT_NE(text.find("System.gkv\" cannot be read"), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "none", nullptr), "none") << c.name;
    }
}

// The shipped sound effects are on the search path once the game has started.
TEST_F(StartupScenarioTest, TheShippedSoundsAreMounted) {
    std::vector<uint8_t> sounds;
    ASSERT_TRUE(ReadWholeFile(GK_SOUNDS_VOLUME, sounds)) << "build the data set (fang_data) first";
    ASSERT_TRUE(WriteFileAtomic(dir_ + "/Sounds.gkv", sounds.data(), sounds.size()));
    ASSERT_TRUE(test::LoadInputScript(kCloseAndQuit));
    EXPECT_FALSE(GKFileExists("sx_3063.wav", false));
    EXPECT_EQ(RunToExit(), 0);
    EXPECT_TRUE(GKFileExists("sx_3063.wav", false));
}

// Without the help file in the program's folder the start asks for the disc in the system box
// (the game's box is not loaded yet), naming the file missing and the folder; Quit ends the program
// with the data's exit code and keeps the last player.
TEST_F(StartupScenarioTest, AProgramFolderWithoutTheDataAsksForTheDisc) {
    DeleteFile(dir_ + "/Fanglerators.hlp");
    GKSetProfileString("Database", "LastUser", "Fanglerators02.sav", nullptr);
    test::QueueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(RunToExit(), kDataSetUnreadableExit);
    ASSERT_EQ(test::MessageBoxes().size(), 1u);
    EXPECT_EQ(test::MessageBoxes()[0].caption, "Waiting for CD");
    const std::string& text = test::MessageBoxes()[0].text;
    EXPECT_EQ(text.rfind("Please insert the Fanglerators CDROM\n\n", 0), 0u) << text;
    EXPECT_NE(text.find("\"Fanglerators.hlp\" is missing from the folder \"" + GKProgramDir + "\""),
              std::string::npos)
        << text;
    EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "", nullptr), "Fanglerators02.sav");
}

}  // namespace
