// Sign-in by scripted input over a save folder of its own: the list and its order, typed names,
// making, choosing and deleting players, and the screen that follows.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/Credits.h"
#include "game/GameExit.h"
#include "game/GenericBox.h"
#include "game/OpenLevel.h"
#include "game/ProgramLoop.h"
#include "game/SaveFile.h"
#include "game/TwoPlayerState.h"
#include "game/screens/LoadingParts.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/SignIn.h"
#include "game/screens/SignIn2Play.h"
#include "platform/Files.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/FrontEndTestFixture.h"
#include "ui/GKFocus.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIStringListBox.h"

namespace {

// Button ids on the sign-in screen, each found with GKFindButton or Rect: the edit field for
// names, the list box of players, OK, Delete, and the credits roll whose hidden flag the credits
// test reads.
constexpr uint32_t kNameField = 15007, kPlayers = 15010, kOk = 15013, kDelete = 15015, kCreditsRoll = 15017;

// Each test gets a save folder of its own under dir_. The helpers write saves into it, drive the
// screen through scripted input, and read back the list rows, the selection, the name field and
// the folder's bytes.
class SignInTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadingPartsState().shown = true;
        LoadPartTypes();
        ASSERT_TRUE(GKAddSourceFile(GK_GENERIC_VOLUME, 1));
        // The trailing slash matters: every helper appends a bare file name to SaveFolder.
        SaveFolder = dir_ + "/saves/";
        ASSERT_TRUE(platform::MakeDirectories(SaveFolder));
    }

    void WritePlayer(const std::string& file, const std::string& name, bool shared = false) {
        SaveFields fields;
        fields.displayName = name;
        // The shared flag is set only for the guest's save (see WriteGuest). Every other player is
        // written as an ordinary save carrying just a display name.
        const std::vector<uint8_t> bytes = WriteSaveFile(SaveSignature(), fields, shared);
        ASSERT_TRUE(platform::WriteFileAtomic(SaveFolder + file, bytes.data(), bytes.size()));
    }
    // The guest's save has an empty display name and lives under kSharedSaveName. The list shows
    // it as "Guest", with item data 0.
    void WriteGuest() { WritePlayer(kSharedSaveName, "", true); }
    // Every file of the folder with its bytes.
    std::map<std::string, std::vector<uint8_t>> Folder() {
        std::map<std::string, std::vector<uint8_t>> files;
        // Keyed by name, so two snapshots compare equal however the listing is ordered. A failed
        // read is reported, and its empty bytes are still recorded.
        for (const platform::DirectoryEntry& e : platform::ListDirectory(SaveFolder + "*")) {
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(platform::ReadWholeFile(SaveFolder + e.name, bytes)) << e.name;
            files[e.name] = bytes;
        }
        return files;
    }

    // The default of 2 returns to the menu (see SigningInGoesOnToTheScreenThatAsked). One frame is
    // drawn, and the step requests made while opening are drained, so a later TakeStepRequests
    // sees only what the test itself caused.
    void Open(int32_t returnTo = 2) {
        SignInRun(returnTo);
        ASSERT_NE(List(), nullptr);
        Frames(1);
        TakeStepRequests();
    }
    // Null when the screen holds no such list box. Rows fetches it again on each turn and stops at
    // null.
    static GKIStringListBox* List() { return dynamic_cast<GKIStringListBox*>(GKFindButton(kPlayers)); }
    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int32_t i = 0; List() && i < List()->GetCount(); ++i) rows.push_back(List()->GetItemText(i));
        return rows;
    }
    // "(none)" is the value the tests expect when no row is selected.
    static std::string Selected() {
        GKIStringListBox* list = List();
        return list && list->HasSelection() ? list->GetItemText(list->GetSelected()) : "(none)";
    }
    static std::string Field() {
        auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kNameField));
        // GetText may give null; that reads as an empty field.
        return field && field->GetText() ? field->GetText() : "";
    }
    // The name field (which holds the keyboard) takes the words as typing leaves them, and Enter
    // ends the entry.
    void Type(const std::string& words) {
        auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(kNameField));
        ASSERT_NE(field, nullptr);
        // The whole text is set at once instead of key by key. It is marked modified, as typing
        // would leave it, so the screen handles it as typed input.
        field->SetText(words.c_str(), -1);
        field->SetModified(true);
        Input("key return\nwait 40", 4);
    }
    void ClickRow(int32_t row, bool twice = false) {
        const GKRect r = Rect(kPlayers);
        // Rows are taken as 30 pixels apart, clicked 15 below a row's top and 40 in from the left.
        // Row 2, for example, is clicked at (r.x + 40, r.y + 75).
        const std::string p = std::to_string(r.x + 40) + " " + std::to_string(r.y + 15 + 30 * row);
        std::string script = "move " + p + "\nclick left " + p + "\nwait 60\n";
        // A second click after the 60 ms wait makes a double click, which signs in.
        if (twice) script += "click left " + p + "\n";
        // The pointer then moves to (10, 10), off the list, so later frames show no hover.
        Input(script + "wait 60\nmove 10 10\n", 4);
    }
    // A click on a button, then the answer given to the message box it opens.
    void ClickThenAnswer(uint32_t id, const std::string& answer) {
        const GKRect r = Rect(id);
        // After a click at the button's centre, 200 ms pass so the message box can open before the
        // answer is given.
        ClickAt(r.x + r.w / 2, r.y + r.h / 2, "wait 200\n" + answer + "\nwait 60");
    }
};

TEST_F(SignInTest, TheListHoldsTheGamesOwnSavesInFileNameOrder) {
    struct Case {
        const char* name;
        bool guestAccepted;
        std::vector<std::string> rows;
        std::vector<uint32_t> numbers;
    };
    // Each number is a row's item data: 0 for the guest, otherwise the save's number. The rows
    // follow those numbers.
    const Case cases[] = {
        {"with the guest", true, {"Guest", "Ann", "Bob", "Cy", "Dee"}, {0, 1, 2, 10, 100}},
        {"the guest's save rejected", false, {"Ann", "Bob", "Cy", "Dee"}, {1, 2, 10, 100}},
    };
    // The second case writes over the same files, so only the guest's save differs between the
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.guestAccepted) {
            WriteGuest();
        } else {
            // Seven bytes that are no save. The guest drops off the list and Ann becomes the first
            // row.
            ASSERT_TRUE(platform::WriteFileAtomic(SaveFolder + kSharedSaveName, "damaged", 7));
        }
        WritePlayer("Fanglerators100.sav", "Dee");
        WritePlayer("Fanglerators10.sav", "Cy");
        WritePlayer("FANGLERATORS02.SAV", "Bob");
        WritePlayer("Fanglerators01.sav", "Ann");
        // Neither "-x" nor "001" yields a save number (see SaveNumberTest). The "05" save has an
        // empty name. None of these three is listed.
        WritePlayer("Fanglerators-x.sav", "Stray");
        WritePlayer("Fanglerators001.sav", "Zeroes");
        WritePlayer("Fanglerators05.sav", "");
        // The current player's display name picks the row that is selected on opening.
        Player.SetDisplayName("Bob");
        Open();
        EXPECT_EQ(Rows(), c.rows);
        std::vector<uint32_t> numbers;
        // Item data holds the save number that signing in uses to choose the file.
        for (int32_t i = 0; i < List()->GetCount(); ++i) numbers.push_back(List()->GetItemData(i));
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(Selected(), "Bob");
        // The first row signs in the player it shows, by its save's number.
        ClickRow(0);
        ClickCentre(kOk);
        // With the guest rejected, row 0 is Ann, whose file is number 01.
        EXPECT_STREQ(CurrentSaveName, c.guestAccepted ? kSharedSaveName : "Fanglerators01.sav");
        EXPECT_TRUE(Player.IsSignedIn());
        EXPECT_EQ(GameMode(), kModeMenu);
    }
}

// The guest and four players, the signed-in one selected, the pointer off the buttons.
TEST_F(SignInTest, TheScreenWithFivePlayers) {
    WriteGuest();
    const char* names[] = {"Ann", "Bob", "Carla", "Dmitri"};
    // Gives files 01 to 04, in the order of the names.
    for (int n = 0; n < 4; ++n) WritePlayer("Fanglerators0" + std::to_string(n + 1) + ".sav", names[n]);
    Player.SetDisplayName("Carla");
    Open();
    // Moves the pointer to the window's far corner, so no button is drawn hovered in the golden
    // image.
    Input("move 790 590", 2);
    ASSERT_EQ(Rows().size(), 5u);
    ExpectScreenGolden("signin_five_players");
}

// Credits rolls in place of the list and its captions under its own heading; when the roll has
// passed, the list and the first heading come back.
TEST_F(SignInTest, TheCreditsRollInPlaceOfTheListAndGiveItBack) {
    WriteGuest();
    Open();
    // A hotspot counts as hidden when the GKHS_HIDDEN bit is set in its flags.
    auto hidden = [](uint32_t id) { return (GKHotspotGetFlags(id, 0) & GKHS_HIDDEN) != 0; };
    auto heading = [] {
        // Field 15005 holds the screen's heading. Its text changes between GameText 1:4 and 1:5.
        auto* field = dynamic_cast<GKIEditButton*>(GKFindButton(15005));
        return std::string(field && field->GetText() ? field->GetText() : "");
    };
    const std::string first = heading();
    EXPECT_TRUE(hidden(kCreditsRoll)) << "the roll waits for its button";
    // Button 15002 starts the roll.
    ClickCentre(15002);
    EXPECT_FALSE(hidden(kCreditsRoll));
    EXPECT_TRUE(hidden(kPlayers));
    EXPECT_EQ(heading(), GameText::Get(1, 5));
    // The roll's height in pixels, times 1000, divided by pixels per second gives the roll's
    // length in ms, plus a 100 ms margin. For example, 1200 pixels at 60 pixels per second gives
    // 20000 + 100 ms.
    SetCreditsElapsed(CreditsHeight() * 1000 / kCreditsPixelsPerSecond + 100);
    // Three frames give the screen time to see that the time has passed and swap the list back.
    Frames(3);
    EXPECT_TRUE(hidden(kCreditsRoll));
    EXPECT_FALSE(hidden(kPlayers));
    EXPECT_EQ(heading(), GameText::Get(1, 4));
    EXPECT_EQ(heading(), first);
}

TEST_F(SignInTest, ATypedNameFindsItsRowWithoutBlanksOrCase) {
    WriteGuest();
    WritePlayer("Fanglerators01.sav", "Ann");
    WritePlayer("Fanglerators02.sav", "Ann Marie");
    Open();
    struct Case {
        const char* typed;
        const char* selected;
    };
    // Blanks around the name and letter case are ignored. An unknown name selects nothing, and an
    // empty field selects the guest's row.
    for (Case c :
         {Case{"  ann ", "Ann"}, Case{"ANN MARIE", "Ann Marie"}, Case{"Zed", "(none)"}, Case{"", "Guest"}}) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        Type(c.typed);
        EXPECT_EQ(Selected(), c.selected);
    }
    // The rows are Guest, Ann, Ann Marie, so row 2 is Ann Marie.
    ClickRow(2);
    EXPECT_EQ(Field(), "Ann Marie") << "the field takes the row's name";
    // Row 1 is Ann. The double click signs her in without OK.
    ClickRow(1, true);
    EXPECT_STREQ(CurrentSaveName, "Fanglerators01.sav") << "a double click signs in";
    EXPECT_STREQ(Player.GetDisplayName(), "Ann");
}

TEST_F(SignInTest, ANewNameMakesTheFirstFreeSaveAndKeepsTheOthers) {
    WriteGuest();
    WritePlayer("Fanglerators01.sav", "Ann");
    WritePlayer("Fanglerators02.sav", "Bob");
    const auto before = Folder();
    struct Case {
        const char* answer;
        bool made;
    };
    // "n" and Escape both decline to make the player. Only "y" makes one, which closes the screen,
    // so every case opens the screen again.
    for (Case c : {Case{"text n", false}, Case{"key escape", false}, Case{"text y", true}}) {
        SCOPED_TRACE(c.answer);
        Open();
        // Saves 01 and 02 are taken, so the new player gets 03, the first free number.
        Type("  Cy ");
        EXPECT_EQ(Selected(), "(none)");
        // OK on a name that is not listed asks whether to make a new player. The case's answer is
        // given to that question.
        ClickThenAnswer(kOk, c.answer);
        EXPECT_EQ(platform::FileExists(SaveFolder + "Fanglerators03.sav"), c.made);
        EXPECT_EQ(GKFindButton(kOk) != nullptr, !c.made) << "a player made leaves the screen";
    }
    EXPECT_STREQ(CurrentSaveName, "Fanglerators03.sav");
    EXPECT_STREQ(Player.GetDisplayName(), "Cy");
    const auto after = Folder();
    for (const char* kept : {"Fanglerators01.sav", "Fanglerators02.sav"})
        EXPECT_EQ(after.at(kept), before.at(kept));
    // The guest's save holds a copy of the player signed in.
    SaveFields shared;
    // The names are read from just past the signature and one more byte.
    ASSERT_TRUE(ReadSaveNames(after.at(kSharedSaveName), std::string(SaveSignature()).size() + 1, shared));
    EXPECT_EQ(shared.copiedName, "Cy");
    // The new player is on the list, selected, next time.
    Open();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Guest", "Ann", "Bob", "Cy"}));
    EXPECT_EQ(Selected(), "Cy");
}

TEST_F(SignInTest, NothingTypedSignsInTheFirstRowOrAsksForAName) {
    struct Case {
        const char* name;
        bool guestListed;
    };
    // Each case writes its own guest file over the last case's, and the damaged one leaves the
    // list empty.
    for (Case c : {Case{"the guest listed", true}, Case{"an empty list", false}}) {
        SCOPED_TRACE(c.name);
        if (c.guestListed) {
            WriteGuest();
        } else {
            ASSERT_TRUE(platform::WriteFileAtomic(SaveFolder + kSharedSaveName, "damaged", 7));
        }
        // Signed out first, so any sign-in seen afterwards comes from this case.
        Player.SetSignedIn(false);
        Open();
        // Blanks alone count as nothing typed.
        Type("   ");
        EXPECT_EQ(Selected(), c.guestListed ? "Guest" : "(none)");
        // The message asking for a name is closed by Enter.
        if (c.guestListed)
            ClickCentre(kOk);
        else
            ClickThenAnswer(kOk, "key return");
        // The screen closes only when a listed row signs in. With an empty list, OK only shows the
        // message asking for a name.
        EXPECT_EQ(GKFindButton(kOk) == nullptr, c.guestListed) << "only a listed row signs in";
        EXPECT_EQ(Player.IsSignedIn(), c.guestListed);
        EXPECT_EQ(Folder().size(), 1u) << "no player made";
    }
}

// Signing in writes only the guest's save (its copy of the player): every other file keeps its
// bytes.
TEST_F(SignInTest, LeavingTheUntouchedFieldKeepsTheRowSelected) {
    WriteGuest();
    WritePlayer("Fanglerators01.sav", "Ann");
    WritePlayer("Fanglerators02.sav", "Bob");
    // Loading Ann makes her the current player, so her row is the one selected on opening.
    Player.Load("Fanglerators01.sav");
    auto before = Folder();
    Open();
    ASSERT_EQ(Selected(), "Ann");
    ClickCentre(kOk);
    EXPECT_STREQ(CurrentSaveName, "Fanglerators01.sav");
    EXPECT_TRUE(Player.IsSignedIn());
    auto after = Folder();
    // Signing in rewrites the guest's save, so only that file is left out of the comparison.
    after.erase(kSharedSaveName);
    before.erase(kSharedSaveName);
    EXPECT_EQ(after, before);
}

TEST_F(SignInTest, OnlyYesDeletesAndOnlyTheRowsFile) {
    WriteGuest();
    WritePlayer("Fanglerators01.sav", "Ann");
    // Spelled in capitals, to show that deletion uses the name as listed.
    WritePlayer("FANGLERATORS02.SAV", "Bob");
    WritePlayer("Fanglerators03.sav", "Cy");
    const auto before = Folder();
    Open();
    for (const char* keep : {"text n", "key escape"}) {
        SCOPED_TRACE(keep);
        // Rows are Guest, Ann, Bob, Cy, so row 2 is Bob.
        ClickRow(2);
        ClickThenAnswer(kDelete, keep);
        EXPECT_EQ(Folder(), before);
        EXPECT_EQ(Rows().size(), 4u);
    }
    ClickRow(2);
    ClickThenAnswer(kDelete, "text y");
    auto expected = before;
    expected.erase("FANGLERATORS02.SAV");
    EXPECT_EQ(Folder(), expected) << "the file in the listing's spelling, and no other";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Guest", "Ann", "Cy"}));
    // The guest stays.
    ClickRow(0);
    // Deleting the guest's row, even when the question is answered with Enter, leaves every file
    // in place.
    ClickThenAnswer(kDelete, "key return");
    EXPECT_EQ(Folder(), expected);
}

TEST_F(SignInTest, DeletingThePlayerSignedInMakesTheGuestCurrent) {
    WriteGuest();
    WritePlayer("Fanglerators01.sav", "Ann");
    WritePlayer("Fanglerators02.sav", "Bob");
    // Ann is the current player and selected, so Delete acts on her without clicking a row.
    Player.Load("Fanglerators01.sav");
    Open();
    EXPECT_EQ(Selected(), "Ann");
    ClickThenAnswer(kDelete, "text y");
    EXPECT_FALSE(platform::FileExists(SaveFolder + "Fanglerators01.sav"));
    EXPECT_STREQ(CurrentSaveName, kSharedSaveName);
    EXPECT_STREQ(Player.GetDisplayName(), "");
    EXPECT_EQ(Selected(), "Guest");
    // Later saves go to the guest's file, and exit remembers no deleted player.
    Player.Save(nullptr);
    Player.SelectLevel(0);
    EXPECT_FALSE(platform::FileExists(SaveFolder + "Fanglerators01.sav"));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Guest", "Bob"}));
    // In tests GameExit ends with a ProcessExited exception. Catching it lets the profile be
    // checked afterwards.
    try {
        GameExit();
    } catch (const ProcessExited&) {
    }
    // The profile's LastUser names the guest's save, not the deleted player's.
    EXPECT_STREQ(GKGetProfileString("Database", "LastUser", "", nullptr), kSharedSaveName);
    EXPECT_FALSE(platform::FileExists(SaveFolder + "Fanglerators01.sav"));
}

TEST_F(SignInTest, WhenNoNewSaveCanBeMadeNothingChanges) {
    struct Case {
        const char* name;
        bool full;  // else the save folder is a file
    };
    for (Case c : {Case{"a hundred players", true}, Case{"the folder is a file", false}}) {
        SCOPED_TRACE(c.name);
        WriteGuest();
        if (c.full) {
            // "%02d" gives 01 to 99 and then 100. Every number that SaveNumberOfFile accepts is
            // taken, so no save can be made.
            for (int n = 1; n <= 100; ++n) {
                char file[32];
                std::snprintf(file, sizeof file, "Fanglerators%02d.sav", n);
                WritePlayer(file, "P" + std::to_string(n));
            }
        }
        Open();
        const auto before = Folder();
        // The folder is swapped for a plain file only after opening, so the list still loads but
        // writing the new save fails.
        if (!c.full) {
            std::filesystem::remove_all(dir_ + "/saves");
            ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/saves", "x", 1));
        }
        Type("Newcomer");
        // "y" agrees to make the player. The second message, which reports the failure, is closed
        // with Enter.
        ClickThenAnswer(kOk, "text y\nwait 200\nkey return");
        EXPECT_NE(GKFindButton(kOk), nullptr) << "the screen stays";
        EXPECT_STREQ(CurrentSaveName, kSharedSaveName);
        EXPECT_STRNE(Player.GetDisplayName(), "Newcomer");
        if (c.full) {
            EXPECT_EQ(Folder(), before);
        } else {
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(platform::ReadWholeFile(dir_ + "/saves", bytes));
            EXPECT_EQ(bytes, std::vector<uint8_t>{'x'});
            // Puts the folder back for the next case.
            platform::DeleteFile(dir_ + "/saves");
            ASSERT_TRUE(platform::MakeDirectories(SaveFolder));
        }
    }
}

TEST_F(SignInTest, SigningInGoesOnToTheScreenThatAsked) {
    WriteGuest();
    struct Case {
        int32_t returnTo;
        int32_t mode;
        std::vector<std::string> requests;
        bool setUp;   // the two-player set-up opened (Escape cancels it)
        int escapes;  // the dialogs the screen opens, each closed by Escape
    };
    // A first puzzle shows the professor's introduction before its title card; the how-to tour
    // opens on its lesson.
    // clang-format off
    const Case cases[] = {
        {2, kModeMenu, {}, false, 0},
        {3, kModeMenu, {}, false, 0},
        {4, kModePuzzle, {}, false, 2},
        {5, kModeBuilder, {}, false, 0},
        {6, kModeMenu, {}, true, 1},
        {7, kModeHowTo, {}, false, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnTo);
        Player.SetSignedIn(false);
        SetGameMode(kModeMenu);
        // -1 means no two-player set-up has run. Case 6 expects 0 afterwards.
        SignIn2PlayIndex() = -1;
        Open(c.returnTo);
        // Far enough from the last case's press not to be a double click.
        Input("move 0 0\nwait 600", 35);
        std::string then;
        // Each escape waits 500 ms for its dialog to open.
        for (int i = 0; i < c.escapes; ++i) then += "wait 500\nkey escape\n";
        // Clicked 10 pixels inside OK's top-left corner.
        ClickAt(Rect(kOk).x + 10, Rect(kOk).y + 10, then);
        EXPECT_TRUE(Player.IsSignedIn());
        EXPECT_EQ(GameMode(), c.mode);
        std::vector<std::string> requests = TakeStepRequests();
        // Voice and music requests are dropped, so only the other step requests are compared.
        std::erase_if(requests, [](const std::string& r) {
            return r.rfind("SayVoiceLine", 0) == 0 || r.rfind("ClearVoiceQueue", 0) == 0 ||
                   r.rfind("PlayTrack", 0) == 0;
        });
        EXPECT_EQ(requests, c.requests);
        EXPECT_EQ(SignIn2PlayIndex(), c.setUp ? 0 : -1);
        // Button 11005 stands for the preferences dialog, which stays open only for returnTo 3.
        constexpr uint32_t kPreferencesOk = 11005;
        EXPECT_EQ(GKFindButton(kPreferencesOk) != nullptr, c.returnTo == 3);
    }
}

// The set-up dialogs stand centred in the window: the games dialog is 360 x 220, each player's
// 420 x 280.
class TwoPlayerSetupTest : public SignInTest {
protected:
    // Press and release are given separately, 60 ms apart, then the pointer is moved away and 300
    // ms pass before the next step.
    static std::string Click(int32_t x, int32_t y) {
        const std::string p = std::to_string(x) + " " + std::to_string(y);
        // The pointer leaves the button after each click, as a hand on the mouse does.
        return "move " + p + "\npress left " + p + "\nwait 60\nrelease left " + p +
               "\nwait 100\nmove 400 20\nwait 200\n";
    }
    // The dialogs' top-left corners in an 800 x 600 window: (800 - 360) / 2 = 220 and (600 - 220)
    // / 2 = 190 for the games dialog; (800 - 420) / 2 = 190 and (600 - 280) / 2 = 160 for a
    // player's.
    static std::string InGames(int32_t x, int32_t y) { return Click(220 + x, 190 + y); }
    static std::string InPlayer(int32_t x, int32_t y) { return Click(190 + x, 160 + y); }
    // The same step, n times over.
    static std::string Times(int n, const std::string& step) {
        std::string s;
        for (int i = 0; i < n; ++i) s += step;
        return s;
    }
    // Button centres within the dialogs, given relative to the dialogs' corners.
    const std::string fewerGames = InGames(130, 112), moreGames = InGames(230, 112);
    const std::string gamesCancel = InGames(79, 180), gamesOk = InGames(281, 180);
    const std::string moreSeconds = InPlayer(350, 160), fewerSeconds = InPlayer(230, 160);
    const std::string back = InPlayer(79, 240), next = InPlayer(341, 240);
};

TEST_F(TwoPlayerSetupTest, TheCountsStayInTheirRangesAndEmptyNamesTakeTheDefaults) {
    TwoPlayerTurn& t = TwoPlayerState();
    // The presses push the games count against its ends, so the count of 8 shows that it is
    // clamped. Two fewer and then twenty more seconds leave player 1's turn at 90. Next and two
    // Backs return to the games dialog, which Cancel closes.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + Times(3, fewerGames) + Times(12, moreGames) +
                                                fewerGames + gamesOk + Times(2, fewerSeconds) +
                                                Times(20, moreSeconds) + next + back + back + gamesCancel));
    SignIn2PlayGamesRun();
    EXPECT_EQ(t.gamesPerMatch, 8);
    EXPECT_EQ(t.turnSeconds[0], 90);
    // The second player's seconds are never changed here, so this is the value that dialog shows
    // when it first opens.
    EXPECT_EQ(t.turnSeconds[1], 10) << "shown first as 10";
    EXPECT_STREQ(t.name[0], GameText::Get(3, 12));
    EXPECT_STREQ(t.name[1], GameText::Get(3, 13));
    // Cancel on the games dialog leaves the index at 0 and asks for no step.
    EXPECT_EQ(SignIn2PlayIndex(), 0);
    EXPECT_EQ(TakeStepRequests(), std::vector<std::string>{});

    // Next on the second player starts the match.
    LoadPartTypes();
    // OK on games, then Next on each player, starts the match. Escape then ends the match's loop.
    ASSERT_TRUE(
        platform::test::LoadInputScript("wait 100\n" + gamesOk + next + next + "wait 200\nkey escape"));
    SignIn2PlayGamesRun();
    EXPECT_EQ(SignIn2PlayIndex(), 2);
    EXPECT_EQ(GameMode(), kModeTwoPlayer);
}

TEST_F(TwoPlayerSetupTest, UnsetCountsShowAsOneGameAndTenSeconds) {
    // A default-constructed state has its counts unset. The dialogs show them as one game and ten
    // seconds, and store those values on leaving.
    TwoPlayerState() = TwoPlayerTurn{};
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + gamesOk + back + gamesCancel));
    SignIn2PlayGamesRun();
    EXPECT_EQ(TwoPlayerState().gamesPerMatch, 1);
    EXPECT_EQ(TwoPlayerState().turnSeconds[0], 10);
    EXPECT_STREQ(TwoPlayerState().name[1], GameText::Get(3, 13));
}

// A typed name keeps its first ten characters, and the untouched second name its default. Each
// leaving stores the field again, so coming back to the first player's dialog and leaving it
// keeps the name only when the dialog showed it whole.
TEST_F(TwoPlayerSetupTest, ATypedNameKeepsTenCharactersAndTheOtherItsDefault) {
    // Fresh state, so the second name is left unset and takes its default on leaving.
    TwoPlayerState() = TwoPlayerTurn{};
    // The click puts the caret in the default name; Shift+Home from its end takes it all, and the
    // dialog's frames read a character each.
    const std::string selectAll =
        "key end\nwait 60\nkeydown shift\nwait 60\nkey home\nwait 60\nkeyup shift\nwait 60\n";
    // The click at (260, 95) lands in the first player's name field. Twelve letters are typed, 60
    // ms apart, and Tab leaves the field.
    ASSERT_TRUE(platform::test::LoadInputScript("wait 100\n" + gamesOk + InPlayer(260, 95) + selectAll +
                                                TypedEach("Abcdefghijkl", 60) + "key tab\nwait 100\n" + next +
                                                back + back + gamesCancel));
    SignIn2PlayGamesRun();
    EXPECT_STREQ(TwoPlayerState().name[0], "Abcdefghij");
    EXPECT_STREQ(TwoPlayerState().name[1], GameText::Get(3, 13));
}

// The games dialog, then the first player's, each as a frame of its own loop with the pointer
// off its buttons.
TEST_F(TwoPlayerSetupTest, TheDialogsAsTheyOpen) {
    TwoPlayerState() = TwoPlayerTurn{};
    ASSERT_TRUE(platform::test::LoadInputScript("move 400 20\nwait 300\n" + gamesOk + "wait 400\n" + back +
                                                gamesCancel));
    // Frames are captured at 200 ms, with the games dialog open, and at 900 ms, after OK has
    // opened the first player's dialog.
    platform::test::CaptureFrameAfter(200);
    platform::test::CaptureFrameAfter(900);
    SignIn2PlayGamesRun();
    const auto& frames = platform::test::CapturedFrames();
    ASSERT_EQ(frames.size(), 2u);
    // CompareWithGolden gives an empty string when the frame matches the golden image.
    EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(frames[0]), "signin2play_games"), "");
    EXPECT_EQ(png::CompareWithGolden(*FrameBuffer(frames[1]), "signin2play_player"), "");
}

TEST(SaveNumberTest, OnlyTheNamesTheGameWritesHaveANumber) {
    struct Case {
        const char* file;
        int32_t number;
    };
    // Read from the cases: the bare name is 0 in either case; two digits from 01 to 99, or exactly
    // 100, give their value, also in any case. Every other ending, 00, a single digit, 001, 101, a
    // suffix after ".sav", a missing extension, or null gives -1.
    for (Case c :
         {Case{"Fanglerators.sav", 0}, Case{"FANGLERATORS.SAV", 0}, Case{"Fanglerators01.sav", 1},
          Case{"fanglerators07.Sav", 7}, Case{"Fanglerators10.sav", 10}, Case{"Fanglerators100.sav", 100},
          Case{"Fanglerators101.sav", -1}, Case{"Fanglerators00.sav", -1}, Case{"Fanglerators1.sav", -1},
          Case{"Fanglerators001.sav", -1}, Case{"Fanglerators-x.sav", -1}, Case{"Fanglerators01.sav.bak", -1},
          Case{"Fanglerators99999999999.sav", -1}, Case{"Fanglerators", -1}, Case{nullptr, -1}})
        EXPECT_EQ(SaveNumberOfFile(c.file), c.number) << (c.file ? c.file : "(null)");
}

}  // namespace
