// The start chain on the shipped data: the showcase, the intro with its state machine, the
// loading dialog, then the main menu.
#include <set>
#include <string>
#include <vector>

#include "core/GKConfig.h"
#include "game/OpenLevel.h"
#include "game/screens/Amuzoria.h"
#include "game/screens/Intro.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/MainMenu.h"
#include "graphics/GKAnim.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "tests/game/FrontEndTestFixture.h"

namespace {

constexpr uint32_t kShowcase = 33000, kStage = 35000, kMenuPlay = 10005;

class StartChainTest : public FrontEndTest {};

// Without input the showcase waits for its animation's last frame and its chime, then 1250 ms;
// a click or a key at any time goes on to the intro at once.
TEST_F(StartChainTest, TheShowcaseEndsByItselfOrAtAClickOrKey) {
    AmuzoriaRun();
    ASSERT_NE(GKFindButton(kShowcase), nullptr);
    EXPECT_EQ(TakeEffectsPlayed(), std::vector<uint32_t>{3400}) << "the chime at the first frame";
    // The chime still playing holds the showcase on its last frame.
    effects->looping.insert(3400);
    GKIButton* show = GKFindButton(kShowcase);
    const uint32_t last = show->firstFrame + show->frameCount - 1;
    Frames(int(show->frameCount) + 40);
    ASSERT_NE(GKFindButton(kShowcase), nullptr);
    EXPECT_EQ(GKFindButton(kShowcase)->currentFrame, last);
    effects->looping.erase(3400);
    const uint32_t quiet = platform::TimeGetTime();
    const int frames = FramesUntilButton(kStage, 100);
    ASSERT_GT(frames, 0);
    const uint32_t waited = platform::TimeGetTime() - quiet;
    EXPECT_GT(waited, 1250u);
    EXPECT_LE(waited, 1250u + 3 * 50u) << "within a few frames of the wait";

    struct Case {
        const char* name;
        const char* script;
    };
    for (const Case& c : {Case{"a click", "press left 400 300\nwait 5\nrelease left 400 300"},
                          Case{"a key", "key space"}, Case{"a character", "text q"}}) {
        SCOPED_TRACE(c.name);
        AmuzoriaRun();
        Frames(2);
        ASSERT_NE(GKFindButton(kShowcase), nullptr);
        Input(c.script);
        EXPECT_EQ(FramesUntilButton(kStage, 2), 0) << "the intro at once";
    }
}

// The shipped intro runs to its end by itself within 12 s, the ball never dropping and bouncing
// at once nor the piston pumping and resting at once; the main menu follows.
TEST_F(StartChainTest, TheShippedIntroRunsToItsEnd) {
    IntroShow();
    ASSERT_NE(GKFindButton(kStage), nullptr);
    EXPECT_EQ(music->Ops(), std::vector<std::string>{"play 1000"});
    const uint32_t start = platform::TimeGetTime();
    uint32_t seen = 0;
    int calls = 0;
    while (GKFindButton(kStage) && calls < 400) {
        Frames(1);
        ++calls;
        const uint32_t bits = IntroState().bits;
        seen |= bits;
        ASSERT_FALSE((bits & 0x1) && (bits & 0x2)) << "call " << calls;
        ASSERT_FALSE((bits & 0x8) && (bits & 0x10)) << "call " << calls;
    }
    ASSERT_EQ(GKFindButton(kStage), nullptr) << "the intro never ended";
    EXPECT_LE(platform::TimeGetTime() - start, 12000u);
    EXPECT_EQ(seen & 0xFFF, 0xFFFu) << "every part of the machine moved";
    EXPECT_NE(GKFindButton(kMenuPlay), nullptr) << "the main menu";
    EXPECT_EQ(GKGetProfileInt(nullptr, "ReplayIntro", 0, nullptr), 0);
}

// A click or a key at any time ends the intro; with ReplayIntro the showcase comes again.
TEST_F(StartChainTest, AClickOrAKeyEndsTheIntro) {
    LoadingPartsState().shown = true;
    for (const char* script :
         {"press left 10 10\nwait 5\nrelease left 10 10", "key escape", "press right 5 5"}) {
        SCOPED_TRACE(script);
        IntroShow();
        Frames(30);
        ASSERT_NE(GKFindButton(kStage), nullptr);
        Input(script);
        EXPECT_EQ(GKFindButton(kStage), nullptr);
        EXPECT_NE(GKFindButton(kMenuPlay), nullptr);
    }
    GKSetProfileInt(nullptr, "ReplayIntro", 1, nullptr);
    IntroShow();
    Input("key space");
    EXPECT_NE(GKFindButton(kShowcase), nullptr) << "the showcase again";
}

}  // namespace

namespace {

class MainMenuTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // The loading dialog has run: the menu opens at once.
        LoadingPartsState().shown = true;
        LoadPartTypes();
        // The professor has introduced the first categories already.
        Player.SetProgressBits(Player.GetProgressBits() | 3);
    }
    void OpenMenu() {
        MainMenuRun();
        ASSERT_NE(GKFindButton(kMenuPlay), nullptr);
        Frames(1);
        TakeStepRequests();
    }
    // The sign's frame on the screen.
    static GKRect SignOnScreen() {
        GKIButton* sign = GKFindButton(10015);
        GKRect r{};
        if (!sign || !sign->OwnerAnim() || !sign->OwnerAnim()->GetFrameRect(int32_t(sign->currentFrame), &r))
            return {};
        return {sign->Bounds().x + r.x, sign->Bounds().y + r.y, r.w, r.h};
    }
};

// Each of the nine buttons and the sign, signed in or not: the screen it leads to and what the
// modules not yet in the program were asked. Without a player, sign-in comes first, and OK signs
// the guest in.
TEST_F(MainMenuTest, EachButtonLeadsWhereItShould) {
    struct Case {
        uint32_t id;
        bool signedIn;
        int32_t mode;  // the game mode afterwards (7: the menu again)
        std::vector<std::string> requests;
    };
    const std::string greeting = "SayVoiceLine 10 901 0";
    // The first puzzle's title card says its goal.
    const std::string titleCard = "SayVoiceLine 0 0 1000";
    // The how-to tour opens on its first lesson.
    const std::string lesson = "SayVoiceLine 9 1 500";
    // clang-format off
    const Case cases[] = {
        {10005, true,  kModePuzzle, {titleCard, "ClearVoiceQueue"}},
        {10005, false, kModePuzzle, {titleCard, "ClearVoiceQueue"}},
        {10006, true,  kModeBuilder, {}},
        {10006, false, kModeBuilder, {}},
        {10007, true,  kModeHowTo, {lesson}},
        {10007, false, kModeHowTo, {lesson}},
        {10008, true,  kModeMenu, {}},
        {10008, false, kModeMenu, {}},
        {10009, false, kModeMenu, {}},
        {10010, true,  kModeMenu, {}},
        {10010, false, kModeMenu, {}},
        {10011, false, kModeMenu, {}},
        {10012, false, kModeMenu, {}},
        {10014, false, kModeMenu, {"ClearVoiceQueue", greeting, "SayVoiceLine 10 902 200"}},
        {10015, false, kModeMenu, {}},
    };
    // clang-format on
    constexpr uint32_t kSignInOk = 15013;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.signedIn ? " signed in" : " not signed in"));
        Player.SetSignedIn(c.signedIn);
        OpenMenu();
        TakeStepRequests();
        const size_t launches = platform::test::Launches().size();
        const GKRect r = c.id == 10015 ? SignOnScreen() : Rect(c.id);
        // Escape answers the quit question, closes the puzzle's title card, the how-to tour's
        // first lesson and the two-player set-up's first dialog.
        const bool signInFirst =
            !c.signedIn && ((c.id >= 10005 && c.id <= 10008) || c.id == 10010 || c.id == 10015);
        const std::string then = c.id == 10011 || c.id == 10005 || c.id == 10007 ? "wait 500\nkey escape"
                                 : c.id == 10008                                 ? "wait 200\nkey escape"
                                                                                 : "";
        ClickAt(r.x + r.w / 2, r.y + r.h / 2, signInFirst ? "" : then);
        if (signInFirst) {
            ASSERT_NE(GKFindButton(kSignInOk), nullptr) << "sign-in first";
            EXPECT_FALSE(Player.IsSignedIn());
            // The guest's save is loaded, with none of the professor's introductions: the first
            // puzzle shows his introduction before its title card.
            ClickAt(Rect(kSignInOk).x + 10, Rect(kSignInOk).y + 10,
                    c.id == 10005 ? "wait 500\nkey escape\n" + then : then);
        }
        EXPECT_EQ(GameMode(), c.mode);
        std::vector<std::string> requests = TakeStepRequests();
        // The playfield screens' and sign-in's own requests are theirs.
        std::erase_if(requests, [](const std::string& r) {
            return r.rfind("PlayTrack", 0) == 0 || r.rfind("AttachCredits", 0) == 0;
        });
        EXPECT_EQ(requests, c.requests);
        EXPECT_TRUE(Player.IsSignedIn() || c.id == 10009 || c.id == 10011 || c.id == 10012 || c.id == 10014);
        constexpr uint32_t kPreferencesOk = 11005;
        EXPECT_EQ(GKFindButton(kPreferencesOk) != nullptr, c.id == 10010);
        const auto& launched = platform::test::Launches();
        if (c.id == 10009 || c.id == 10012) {
            ASSERT_EQ(launched.size(), launches + 1);
            const std::string page = c.id == 10009 ? "/help/web.html" : "/help/66.html";
            EXPECT_TRUE(launched.back().argv.back().ends_with(page)) << launched.back().argv.back();
        } else {
            EXPECT_EQ(launched.size(), launches);
        }
    }
}

// The greeting by visit: all of it first, line 903 on the second visit from another screen,
// nothing on a visit from the menu's own mode or after the second.
TEST_F(MainMenuTest, TheGreetingFollowsTheVisits) {
    struct Visit {
        int32_t previousMode;
        std::vector<std::string> lines;
        int32_t visitsAfter;
    };
    const std::vector<std::string> full = {"SayVoiceLine 10 901 1000", "SayVoiceLine 10 902 200"};
    const std::vector<std::string> again = {"SayVoiceLine 10 903 1000"};
    struct Case {
        const char* name;
        std::vector<Visit> visits;
    };
    const Case cases[] = {
        {"from a puzzle", {{kModeStartUp, full, 1}, {kModePuzzle, again, 2}, {kModePuzzle, {}, 2}}},
        {"from the menu's mode", {{kModeStartUp, full, 1}, {kModeMenu, {}, 1}, {kModeBuilder, again, 2}}},
        {"twice from the menu", {{kModeMenu, full, 1}, {kModeMenu, {}, 1}, {kModeMenu, {}, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetMainMenu();
        TakeStepRequests();
        for (const Visit& v : c.visits) {
            SetGameMode(v.previousMode);
            MainMenuRun();
            std::vector<std::string> said;
            for (const std::string& r : TakeStepRequests())
                if (r.rfind("SayVoiceLine", 0) == 0) said.push_back(r);
            EXPECT_EQ(said, v.lines);
            EXPECT_EQ(MainMenuState().visits, v.visitsAfter);
            EXPECT_EQ(GameMode(), kModeMenu);
        }
    }
}

// A press inside a button's rectangle where the mask shows another button's value, or none,
// does nothing; the same press where the mask shows the button's own value fires it.
TEST_F(MainMenuTest, ThePressCountsWhereTheMaskShowsTheButton) {
    OpenMenu();
    // Builder's rectangle (the top wedge) reaches the hub, which is Play's, and its corners
    // lie outside the dial.
    const GKRect r = Rect(10006);
    Player.SetSignedIn(true);
    ClickAt(r.x + 1, r.y + 1);
    EXPECT_EQ(MainMenuMaskValue(r.x + 1, r.y + 1), 0);
    EXPECT_EQ(GameMode(), kModeMenu) << "outside the dial";
    ASSERT_EQ(MainMenuMaskValue(r.x + r.w / 2, r.y + r.h - 2), 1) << "the hub, Play's";
    ClickAt(r.x + r.w / 2, r.y + r.h - 2, "wait 500\nkey escape");
    EXPECT_EQ(GameMode(), kModePuzzle) << "Play fired, not the builder";
    OpenMenu();
    ClickCentre(10006);
    EXPECT_EQ(GameMode(), kModeBuilder);
}

// A press that starts on one button and is released over another fires neither.
TEST_F(MainMenuTest, APressStartedOnAnotherButtonFiresNothing) {
    OpenMenu();
    Player.SetSignedIn(true);
    const GKRect a = Rect(10006), b = Rect(10010);
    const std::string from = std::to_string(a.x + a.w / 2) + " " + std::to_string(a.y + a.h / 2);
    const std::string to = std::to_string(b.x + b.w / 2) + " " + std::to_string(b.y + b.h / 2);
    Input("move " + from + "\npress left " + from + "\nwait 60\nmove " + to + "\nwait 60\nrelease left " + to,
          4);
    EXPECT_EQ(GameMode(), kModeMenu);
    const std::vector<std::string> none;
    EXPECT_EQ(TakeStepRequests(), none);
}

// The web page is handed to the opener whole, as one argument, whatever it holds; a page the
// opener refuses shows the message in the system box.
TEST_F(MainMenuTest, TheWebPageIsOpenedOrItsFailureTold) {
    OpenMenu();
    const std::string odd = "https://example.invalid/a page; $(touch nope) `id`.html";
    GKSetProfileString(nullptr, "WebPage", odd.c_str(), nullptr);
    const size_t launches = platform::test::Launches().size();
    ClickCentre(10009);
    ASSERT_EQ(platform::test::Launches().size(), launches + 1);
    const auto& launch = platform::test::Launches().back();
    EXPECT_EQ(launch.argv, (std::vector<std::string>{"xdg-open", odd}));
    EXPECT_TRUE(platform::test::MessageBoxes().empty());

    platform::test::SetLaunchesFail(true);
    ClickCentre(10009);
    ASSERT_EQ(platform::test::MessageBoxes().size(), 1u);
    EXPECT_EQ(platform::test::MessageBoxes()[0].text, GameText::Get(5, 5));
    EXPECT_EQ(platform::test::MessageBoxes()[0].caption, GameText::Get(5, 6));
    platform::test::SetLaunchesFail(false);
    // A page naming a scheme the opener does not take is refused before it is started.
    GKSetProfileString(nullptr, "WebPage", "file:///etc/passwd", nullptr);
    ClickCentre(10009);
    EXPECT_EQ(platform::test::MessageBoxes().size(), 2u);
}

TEST_F(MainMenuTest, TheSignRidesItsRail) {
    OpenMenu();
    GKIButton* sign = GKFindButton(10015);
    ASSERT_NE(sign, nullptr);
    const GKRect before = SignOnScreen();
    Frames(3);
    EXPECT_NE(SignOnScreen().x, before.x);
    EXPECT_EQ(sign->sequence, 15u);
}

}  // namespace

namespace {

class LoadingPartsTest : public FrontEndTest {};

// The dialog loads each of the 281 part types, their sounds and their set-ups, one a call, and
// ends at the 844th call; the bar has filled its whole width at the 843rd. It runs once a run.
TEST_F(LoadingPartsTest, EveryItemOnceThenTheDialogEnds) {
    LoadingPartsShow();
    const LoadingPartsStateRecord& s = LoadingPartsState();
    EXPECT_EQ(s.items, 844);
    EXPECT_EQ(s.distance, 400) << "the bar's width at n = 843";
    EXPECT_TRUE(effects->looping.empty()) << "the loading sound stopped";
    std::set<uint32_t> loaded;
    for (const auto& c : effects->calls)
        if (c.op == "load" && c.id >= 3000 && c.id <= 3280) loaded.insert(c.id);
    EXPECT_EQ(loaded.size(), 281u) << "each type's sound 3000 + type";
    EXPECT_EQ(TakeEffectsPlayed().size(), 844u) << "the loading sound asked for at every call";
    LoadingPartsShow();
    EXPECT_EQ(LoadingPartsState().items, 844) << "once a run";
}

// A figure without frames, a wheel without frames and a mask read off its bitmap each leave
// things as they are.
class FrontEndFaultTest : public FrontEndTest {};

TEST_F(FrontEndFaultTest, AButtonWithoutFramesStaysStill) {
    LoadingPartsState().shown = true;
    MainMenuRun();
    for (uint32_t id : {10001u, 10002u, 10003u}) {
        SCOPED_TRACE(id);
        GKIButton* b = GKFindButton(id);
        ASSERT_NE(b, nullptr);
        b->frameCount = 0;
        const uint32_t frame = b->currentFrame;
        const GKRect r = b->Bounds();
        for (int i = 0; i < 40; ++i) MainMenuAnimate(b, 0);
        EXPECT_EQ(b->currentFrame, frame);
        EXPECT_EQ(b->Bounds().x, r.x);
    }
    GKIUserButton figure(nullptr, 0, nullptr);
    figure.SetRect({10, 10, 32, 32});
    for (int i = 0; i < 20; ++i) LoadingPartsStep(&figure, 0);
    EXPECT_EQ(figure.Bounds().x, 10);
    EXPECT_EQ(figure.currentFrame, 0u);
}

TEST_F(FrontEndFaultTest, TheMaskOutsideItsBitmapNamesNoButton) {
    LoadingPartsState().shown = true;
    MainMenuRun();
    // A press in the Builder's corner, off the dial, loads the mask.
    const GKRect r = Rect(10006);
    ClickAt(r.x + 1, r.y + 1);
    ASSERT_EQ(MainMenuMaskValue(r.x + r.w / 2, r.y + r.h / 2), 2);
    struct Point {
        int32_t x, y;
    };
    for (Point p : {Point{-1, 300}, Point{800, 300}, Point{400, -1}, Point{400, 600}, Point{-100000, -100000},
                    Point{2147483647, 2147483647}})
        EXPECT_EQ(MainMenuMaskValue(p.x, p.y), 0) << p.x << ", " << p.y;
}

}  // namespace

namespace {

// The chain as a player meets it: a click cuts the intro, the menu's loading dialog runs, and
// Play then leads to the first puzzle (its title card closed with Escape).
TEST_F(StartChainTest, AClickCutsTheIntroAndPlayLeadsToTheFirstPuzzle) {
    LoadPartTypes();
    IntroShow();
    Frames(20);
    ClickAt(400, 300);
    ASSERT_NE(GKFindButton(kMenuPlay), nullptr);
    EXPECT_EQ(LoadingPartsState().items, 844);
    Frames(5);
    const GKRect r = Rect(kMenuPlay);
    ClickAt(r.x + r.w / 2, r.y + r.h / 2);
    // Nobody is signed in yet: sign-in comes first, and its OK signs in the guest. Escape closes
    // the professor's introduction of the tutorial, then the puzzle's title card.
    constexpr uint32_t kSignInOk = 15013;
    ASSERT_NE(GKFindButton(kSignInOk), nullptr);
    ClickAt(Rect(kSignInOk).x + 10, Rect(kSignInOk).y + 10, "wait 500\nkey escape\nwait 500\nkey escape");
    EXPECT_EQ(GameMode(), kModePuzzle);
    EXPECT_STREQ(Sim().context.levelHeader.name, "First Steps");
    EXPECT_TRUE(Player.GetProgressBits() & 1) << "the introduction was shown";
}

}  // namespace
