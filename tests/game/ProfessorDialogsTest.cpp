// The professor's dialogs over the shipped interfaces with texts of the test's own, driven by
// scripted clicks on the virtual clock: the category-finished congratulation, the category
// introductions, the context help with its help cursor, and the how-to tour's lesson choice.
#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "core/GKText.h"
#include "game/LevelState.h"
#include "game/OpenLevel.h"
#include "game/ProfessorMouth.h"
#include "game/screens/ProfHowTo.h"
#include "game/screens/ProfIntro.h"
#include "game/screens/ProfPlayfieldHelp.h"
#include "game/screens/ProfTypeSolved.h"
#include "graphics/GKMemoryBuffer.h"
#include "platform/Clock.h"
#include "platform/ClockDrivenAudio.h"
#include "platform/headless/TestBackend.h"
#include "sound/GKSoundDeviceDirect.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/sound/WaveFixture.h"
#include "tests/support/Png.h"
#include "ui/GKIEditButton.h"

namespace {

// Dialogs are 560 x 320, centred in the 800 x 600 window; their push buttons sit on one row.
constexpr int32_t kDialogX = 120, kButtonRowY = 140 + 264 + 20;
int32_t ButtonX(int32_t x, int32_t w) { return kDialogX + x + w / 2; }
const int32_t kAgain = ButtonX(300, 110), kRight = ButtonX(430, 110);
const int32_t kPrevious = ButtonX(150, 50), kNext = ButtonX(210, 50);
const int32_t kLeave = ButtonX(24, 100), kSkip = ButtonX(134, 156);

std::string Click(int32_t x, int32_t y = kButtonRowY) {
    const std::string p = std::to_string(x) + " " + std::to_string(y);
    return "wait 150\nmove " + p + "\npress left " + p + "\nwait 60\nrelease left " + p + "\n";
}

std::string Table(const std::vector<std::string>& strings) {
    std::string bytes;
    for (const std::string& s : strings) EXPECT_TRUE(GKTextEncodeString(s, 0, bytes)) << s;
    return bytes;
}

std::string Lines(int n) {
    std::string text = "line 1";
    for (int i = 2; i <= n; ++i) text += "\n" + std::to_string(i);
    return text;
}

class ProfessorTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        AddTable("TypeSolved.gkt", {"Tutorial finished", "Easy finished", "Medium finished",
                                    "Difficult finished", "Expert finished", "Everything finished"});
        AddTable("ProfIntro.gkt",
                 {"#Tutorial", "   1   2Welcome", "   3!001!002Two icons", "   4Last tutorial page", "#Easy",
                  "  11Easy one", "  12!001!002!003!004!005Five icons", "  13Last easy page", "#"});
        AddTable("ProfDialog.gkt",
                 {"!Help", "25000  0001 The playfield frame", "25003  0007 Ask me",
                  "325002 0042 Hints in a match", "25002  0041 Hints", "22200  0002 General"});
        SetGameMode(kModePuzzle);
        TakeStepRequests();
    }
    void AddTable(const std::string& name, const std::vector<std::string>& strings) {
        tables_.push_back(Table(strings));
        ASSERT_TRUE(GKAddMemoryFile(name.c_str(), tables_.back().data(), tables_.back().size(), 9));
    }
    void Script(const std::string& script) { ASSERT_TRUE(platform::test::LoadInputScript(script)) << script; }
    static std::vector<std::string> Said(const std::vector<std::string>& requests) {
        std::vector<std::string> said;
        for (const std::string& r : requests)
            if (r.rfind("SayVoiceLine", 0) == 0 || r == "ClearVoiceQueue") said.push_back(r);
        return said;
    }
    static std::string TextOf(uint32_t id) {
        auto* box = dynamic_cast<GKIEditButton*>(GKFindButton(id));
        return box && box->GetText() ? box->GetText() : "";
    }
    static bool Hidden(uint32_t id) {
        GKIButton* b = GKFindButton(id);
        return !b || (b->Flags() & GKHS_HIDDEN);
    }

    std::list<std::string> tables_;  // the memory files' bytes, kept in place
};

// A category short of the whole set: its own text and voice, result 0; the replay button says it
// again at once. The last of the five: entry 5 and result 1.
TEST_F(ProfessorTest, TheCategoryFinishedDialog) {
    // The shipped puzzles, of which the tutorial's first is not solved.
    ASSERT_TRUE(GKAddSourceFile("Levels.gkv", 1));
    Player.Reset(nullptr, nullptr);
    ASSERT_GT(CategorySize(0), 0);
    Player.SetCategory(0);
    Script(Click(kAgain) + Click(kRight));
    const int32_t result = ShowTypeSolved();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Said(TakeStepRequests()),
              (std::vector<std::string>{"SayVoiceLine 11 1 1000", "ClearVoiceQueue", "SayVoiceLine 11 1 0"}));

    for (int32_t c = 0; c <= 4; ++c)
        for (int32_t i = 0; i < CategorySize(c); ++i) Player.SetStatus(LevelIndex(c, i), 1);
    Script(Click(kRight));
    EXPECT_EQ(ShowTypeSolved(), 1);
    EXPECT_EQ(Said(TakeStepRequests()), std::vector<std::string>{"SayVoiceLine 11 6 1000"});
    Script("wait 200\nkey escape");
    EXPECT_EQ(ShowTypeSolved(), 1) << "Escape closes it as the close button does";
}

// The tutorial's introduction: both voices of a page, the first after 1000 ms; the next button on
// its last page closes it; it is shown once per player.
TEST_F(ProfessorTest, TheTutorialIntroductionEndsOnItsLastPage) {
    Player.SetCategory(0);
    Player.SetProgressBits(0);
    Script(Click(kNext) + Click(kNext) + Click(kNext));
    ProfIntroRun();
    EXPECT_EQ(ProfIntro().page, 2);
    EXPECT_EQ(ProfIntro().iconCount, 0);
    EXPECT_TRUE(Player.GetProgressBits() & 1);
    EXPECT_EQ(Said(TakeStepRequests()),
              (std::vector<std::string>{"ClearVoiceQueue", "SayVoiceLine 10 1 1000", "SayVoiceLine 10 2 0",
                                        "ClearVoiceQueue", "SayVoiceLine 10 3 1000", "ClearVoiceQueue",
                                        "SayVoiceLine 10 4 1000"}));
    Script("wait 200\nkey escape");
    ProfIntroRun();
    EXPECT_TRUE(TakeStepRequests().empty()) << "once per player";
    EXPECT_TRUE(platform::test::InputPending());
    Frames(6);
}

// The easy category's introduction hides the next button on its last page, where only the close
// button ends it; a fifth icon field is passed over.
TEST_F(ProfessorTest, TheEasyIntroductionIsClosedByItsCloseButton) {
    Player.SetCategory(1);
    Player.SetProgressBits(0);
    // Next to the page of five icons, next to the last, next again (hidden: nothing), close.
    Script(Click(kNext) + Click(kNext) + Click(kNext) + Click(kRight));
    ProfIntroRun();
    EXPECT_EQ(ProfIntro().page, 2);
    EXPECT_TRUE(Player.GetProgressBits() & 2);
    const std::vector<std::string> said = Said(TakeStepRequests());
    EXPECT_EQ(said.back(), "ClearVoiceQueue") << "the close button";
    EXPECT_EQ(std::count(said.begin(), said.end(), "SayVoiceLine 10 13 1000"), 1) << "the last page once";
}

TEST_F(ProfessorTest, IconFieldsStopAtFour) {
    Player.SetCategory(1);
    Player.SetProgressBits(0);
    Script(Click(kNext) + "wait 200\nkey escape");
    ProfIntroRun();
    EXPECT_EQ(ProfIntro().page, 1);
    EXPECT_EQ(ProfIntro().iconCount, 4);
    EXPECT_EQ(ProfIntro().icons[3], 4);
}

// The help key: the game mode's own text, then the button's, then the playfield's.
TEST_F(ProfessorTest, HelpKeysByModeThenIdThenTheFallback) {
    struct Case {
        int32_t mode;
        uint32_t id;
        const char* text;
    };
    for (const Case& c :
         {Case{kModeTwoPlayer, 25002, "0042 Hints in a match"}, Case{kModePuzzle, 25002, "0041 Hints"},
          Case{kModePuzzle, 25003, "0007 Ask me"}, Case{kModeBuilder, 25017, "0001 The playfield frame"},
          Case{kModeTwoPlayer, 22200, "0002 General"}}) {
        SCOPED_TRACE(c.id);
        SetGameMode(c.mode);
        const char* text = ProfHelpTextFor(c.id);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, c.text);
    }
}

// Context help shows the text without its voice number, says the voice, and says it again on the
// replay button; the help-cursor button ends the dialog with the cursor active and holding the
// capture; Escape ends the cursor.
TEST_F(ProfessorTest, ContextHelpAndTheHelpCursorButton) {
    Script(Click(kAgain) + Click(ButtonX(120, 160)));
    ProfPlayfieldHelpRun(25003);
    EXPECT_EQ(Said(TakeStepRequests()),
              (std::vector<std::string>{"ClearVoiceQueue", "SayVoiceLine 1 7 1000", "ClearVoiceQueue",
                                        "SayVoiceLine 1 7 0", "ClearVoiceQueue"}));
    EXPECT_EQ(DialogResult, 22202);
    ASSERT_NE(ProfHelp().cursor, nullptr);
    EXPECT_TRUE(ProfHelp().cursorActive);
    EXPECT_EQ(GKCapturedHotspot, ProfHelp().cursor);
    Input("key escape");
    EXPECT_EQ(GKCapturedHotspot, nullptr);
    EXPECT_FALSE(ProfHelp().cursorActive);
}

// Fewer than 12 lines show the image beside the text; 12 or more the scroll bar.
TEST_F(ProfessorTest, TheScrollBarComesAtTwelveLines) {
    for (int lines : {11, 12}) {
        SCOPED_TRACE(lines);
        AddTable("TypeSolved.gkt", std::vector<std::string>(6, Lines(lines)));
        Player.SetCategory(0);
        Player.SetStatus(LevelIndex(0, 0), 0);
        bool scrollShown = false, imageShown = false;
        struct Seen {
            bool* scroll;
            bool* image;
        };
        static Seen seen;
        seen = {&scrollShown, &imageShown};
        Script("wait 200\nkey escape");
        // Looked at from inside the dialog, at its first frame.
        static auto look = +[](GKHotspot*, uint32_t m) -> uint32_t {
            *seen.scroll = !Hidden(22105);
            *seen.image = !Hidden(22109);
            return m & ~uint32_t(GKHR_NOTIFY);
        };
        struct Hook {
            static void Init(ProgInterface* i, const char* n) {
                ShowTypeSolvedInit(i, n);
                SetMessageCallback(22108, look);
            }
        };
        MountScreenVolume("ProfDialog.gkv");
        RunModalDialog("ProfTypeSolved.gki", ShowTypeSolvedProcessLogic, Hook::Init, nullptr);
        EXPECT_EQ(scrollShown, lines >= 12);
        EXPECT_EQ(imageShown, lines < 12);
    }
}

// Each dialog as it opens, its face's mouth closed while nothing is said: a copy of the screen
// taken on the dialog's third frame, or once `atMs` of the dialog have passed, with the shape its
// mouth showed then (1 wide open, 5 closed).
struct Snapshot {
    static inline std::unique_ptr<GKMemoryBuffer> picture;
    static inline int frames = 0;
    static inline uint32_t start = 0, atMs = 0;
    static inline int32_t shape = -1;
    static uint32_t Take(GKHotspot* h, uint32_t m) {
        const bool now = atMs ? platform::TimeGetTime() - start >= atMs : ++frames == 3;
        if (now && !picture) {
            const GKBuffer* main = MainWindow::MainBuffer();
            picture = std::make_unique<GKMemoryBuffer>(main->Width(), main->Height(), 16, GKPixelFormat565);
            for (int y = 0; y < main->Height(); ++y)
                std::memcpy(picture->Pixels() + y * picture->Stride(), main->Pixels() + y * main->Stride(),
                            size_t(main->Width()) * 2);
            if (auto* mouth = dynamic_cast<GKIButton*>(h))
                shape = int32_t(mouth->currentFrame - mouth->firstFrame);
        }
        return AnimateProfessorMouth(h, m);
    }
    static void Hook(uint32_t ms) {
        frames = 0;
        start = platform::TimeGetTime();
        atMs = ms;
        shape = -1;
        picture.reset();
    }
};

// The help dialog also mid-line: its line, said a second after it opens, is loud from its
// 100th ms to its 900th, and the mouth is then wide open.
TEST_F(ProfessorTest, EachDialogAsItOpens) {
    struct Case {
        const char* golden;
        const char* interface;
        uint32_t mouth;
        ScreenInit init;
        ScreenProcessLogic handler;
        uint32_t atMs;  // 0: the third frame
        bool open;      // the mouth near its widest shape, else closed
    };
    platform::UseClockDrivenAudio(true);
    ASSERT_TRUE(GKCreateDirectSoundDevice(5000, 100, nullptr, 0));
    std::vector<uint8_t> line(22050, 250);
    std::fill_n(line.begin(), 2205, 128);
    std::fill_n(line.end() - 2205, 2205, 128);
    ASSERT_TRUE(wavefixture::Write(dir_ + "/Help0007.wav", wavefixture::Pcm(1, 22050, 8, line)));
    ASSERT_TRUE(GKAddSourceFile("Levels.gkv", 1));
    Player.Reset(nullptr, nullptr);
    Player.SetCategory(0);
    ProfHelp().askedId = 25003;
    const Case cases[] = {
        {"prof_type_solved", "ProfTypeSolved.gki", 22108, ShowTypeSolvedInit, ShowTypeSolvedProcessLogic, 0,
         false},
        {"prof_intro", "ProfIntro.gki", 22306, ProfIntroInit, ProfIntroProcessLogic, 0, false},
        {"prof_playfield_help", "ProfPlayfieldHelp.gki", 22208, ProfPlayfieldHelpInit,
         ProfPlayfieldHelpProcessLogic, 0, false},
        {"prof_playfield_help_mid_line", "ProfPlayfieldHelp.gki", 22208, ProfPlayfieldHelpInit,
         ProfPlayfieldHelpProcessLogic, 1500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        static ScreenInit init;
        static uint32_t mouth;
        init = c.init;
        mouth = c.mouth;
        Snapshot::Hook(c.atMs);
        Script("wait " + std::to_string(std::max<uint32_t>(300, c.atMs + 200)) + "\nkey escape");
        MountScreenVolume("ProfDialog.gkv");
        RunModalDialog(
            c.interface, c.handler,
            [](ProgInterface* i, const char* n) {
                init(i, n);
                SetMessageCallback(mouth, Snapshot::Take);
            },
            nullptr);
        ASSERT_NE(Snapshot::picture, nullptr);
        if (c.open) {
            EXPECT_GE(Snapshot::shape, 1);
            EXPECT_LE(Snapshot::shape, 2);
        } else {
            EXPECT_EQ(Snapshot::shape, 5);
        }
        EXPECT_EQ(png::CompareWithGolden(*Snapshot::picture, c.golden), "");
    }
}

// The how-to tour over a tutorial playfield of its own: the lesson texts are "Lesson N" for
// string 10000 + N.
class HowToTest : public ProfessorTest {
protected:
    void SetUp() override {
        ProfessorTest::SetUp();
        std::vector<std::string> lessons;
        for (int i = 0; i <= 32; ++i) lessons.push_back("Lesson " + std::to_string(i));
        AddTable("PROFESSOR.GKT", lessons);
        SetGameMode(kModeHowTo);
        ProfHowToEnter();
        ASSERT_NE(ProfHowTo().text, nullptr);
        PuzzleModified = false;
    }
    void TearDown() override {
        SetParts(0);
        ProfessorTest::TearDown();
    }
    // n parts on the moving list (records of the test's own).
    void SetParts(int n) {
        Sim().movingList.next = nullptr;
        for (int i = n - 1; i >= 0; --i) {
            parts_[i].next = Sim().movingList.next;
            Sim().movingList.next = &parts_[i];
        }
    }
    Part parts_[6];
};

// The lesson's text and the skip button by what was shown, done and completed.
TEST_F(HowToTest, PrepareChoosesTheLessonText) {
    struct Case {
        const char* name;
        uint32_t started, shown, done, completed;
        int parts;
        const char* text;  // the puzzle text
        uint32_t id, skip;
    };
    // clang-format off
    const Case cases[] = {
        {"the first showing",            0, 0,   0,   0,    0, "",  10000, 12},
        {"the second completes 1",       1, 0,   0,   0,    0, "",  10002, 12},
        {"2 with four parts",            1, 3,   0,   1,    4, "",  10004, 12},
        {"2 with five parts",            1, 3,   0,   1,    5, "",  10005, 0},
        {"4 first",                      1, 3,   0,   3,    0, "",  10006, 12},
        {"4 shown",                      1, 7,   0,   3,    0, "",  10007, 12},
        {"4 shown and done",             1, 7,   4,   3,    0, "",  10008, 0},
        {"8 first",                      1, 3,   0,   7,    0, "",  10009, 12},
        {"8 first with a text",          1, 3,   0,   7,    0, "x", 10010, 0},
        {"8 shown",                      1, 11,  0,   7,    0, "",  10011, 12},
        {"8 shown with a text",          1, 11,  0,   7,    0, "x", 10012, 0},
        {"16 first",                     1, 3,   0,   15,   0, "",  10013, 12},
        {"32 shown, no goals",           1, 35,  0,   31,   0, "",  10023, 0},
        {"64 first",                     1, 3,   0,   63,   0, "",  10017, 12},
        {"128",                          1, 3,   0,   127,  0, "",  10025, 12},
        {"256 shown",                    1, 259, 0,   255,  0, "",  10028, 0},
        {"512",                          1, 3,   0,   511,  0, "",  10029, 12},
        {"1024",                         1, 3,   0,   1023, 0, "",  10032, 12},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfHowToState& s = ProfHowTo();
        s.started = c.started;
        s.shown = c.shown;
        s.done = c.done;
        s.completed = c.completed;
        SetParts(c.parts);
        Sim().context.SetLevelText(c.text);
        ProfHowToPrepare();
        EXPECT_EQ(s.textId, c.id);
        EXPECT_EQ(s.lesson, "Lesson " + std::to_string(c.id - 10000));
        EXPECT_EQ(s.voice, int32_t(c.id - 9999));
        EXPECT_EQ(s.skipFlags, c.skip);
        EXPECT_EQ(s.started, 1u);
    }
    Sim().context.SetLevelText("");
}

// The first showing hides the skip button; going on shows lesson 1's second text at once, and
// going on again ends lesson 1. Lesson 2 says it is not done with four parts, completes with five
// and lesson 4 follows at once; Escape closes it and stays.
TEST_F(HowToTest, TheFirstLessonsByScript) {
    SetParts(4);
    Script(Click(kRight) + Click(kRight));
    ProfHowToShow();
    EXPECT_EQ(ProfHowTo().completed, 1u);
    EXPECT_EQ(ProfHowTo().textId, 10002u);
    EXPECT_EQ(Said(TakeStepRequests()),
              (std::vector<std::string>{"SayVoiceLine 9 1 500", "ClearVoiceQueue", "SayVoiceLine 9 3 500",
                                        "ClearVoiceQueue"}));
    Script(Click(kRight));
    ProfHowToShow();
    EXPECT_EQ(ProfHowTo().textId, 10004u) << "lesson 2, not done";
    EXPECT_EQ(ProfHowTo().completed, 1u);
    SetParts(5);
    Script(Click(kRight) + "wait 200\nkey escape");
    ProfHowToShow();
    EXPECT_EQ(ProfHowTo().completed, 3u) << "lesson 2 completes with five parts";
    EXPECT_EQ(ProfHowTo().textId, 10006u) << "lesson 4 follows at once";
    EXPECT_EQ(GameMode(), kModeHowTo);
    EXPECT_FALSE(platform::test::InputPending());
}

// Leaving asks first when the puzzle has changes: declining stays, accepting goes to the menu.
TEST_F(HowToTest, LeavingWithChangesAsks) {
    ProfHowTo().started = 1;
    PuzzleModified = true;
    Script(Click(kLeave) + "wait 300\nkey escape");
    ProfHowToShow();
    EXPECT_EQ(GameMode(), kModeHowTo) << "declined";
    EXPECT_NE(ProfHowTo().text, nullptr);
    Script(Click(kLeave) + "wait 300\nkey return");
    ProfHowToShow();
    EXPECT_EQ(GameMode(), kModeMenu);
    EXPECT_EQ(ProfHowTo().text, nullptr) << "the tour was reset";
}

TEST_F(HowToTest, TheTourAsItOpens) {
    Snapshot::Hook(0);
    ProfHowToPrepare();
    Script("wait 300\nkey escape");
    MountScreenVolume("ProfDialog.gkv");
    RunModalDialog(
        "ProfHowTo.gki", ProfHowToProcessLogic,
        [](ProgInterface* i, const char* n) {
            ProfHowToInit(i, n);
            SetMessageCallback(22008, Snapshot::Take);
        },
        nullptr);
    ASSERT_NE(Snapshot::picture, nullptr);
    EXPECT_EQ(png::CompareWithGolden(*Snapshot::picture, "prof_how_to"), "");
}

}  // namespace
