// Home-made puzzles: the first free number, the save screen and the builder's Save/Load chooser
// driven by script, the tutorial's save, and the game's own file chooser; golden pictures of the
// save screen and the chooser.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/FanglerList.h"
#include "game/GenericBox.h"
#include "game/HomemadePuzzles.h"
#include "game/LevelFile.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/screens/FileChooser.h"
#include "game/screens/PlayfieldScreens.h"
#include "game/screens/SaveFangler.h"
#include "game/screens/SaveLoad.h"
#include "platform/Files.h"
#include "simulation/world/PartLists.h"
#include "tests/game/CapturedFrame.h"
#include "tests/game/FrontEndTestFixture.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/Png.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIStringListBox.h"

namespace {

constexpr uint32_t kSaveButton = 23004, kCancelButton = 23001, kChooseButton = 23003, kList = 23010,
                   kNameField = 23012;

class HomemadePuzzlesTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        LoadPartTypes(false);
        AllowMessageBoxes();
        folder = dir_ + "/Homemade/";
        HomemadeFolder = folder;
        ASSERT_TRUE(platform::MakeDirectories(folder));
        ResetHomemadeSave();
    }
    void Touch(const std::string& path, const std::string& bytes = "") {
        ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size())) << path;
    }
    std::vector<uint8_t> Bytes(const std::string& path) {
        std::vector<uint8_t> b;
        EXPECT_TRUE(platform::ReadWholeFile(path, b)) << path;
        return b;
    }
    // A fresh builder holding one wall named `name`.
    void BuilderWithAPart(const char* name) {
        SetGameMode(kModeMenu);
        PlayfieldBuildRun();
        Frames(2);
        ASSERT_NE(PlaceTestPart(14, 200, 160), nullptr);
        Sim().context.SetLevelName(name);
        PuzzleModified = true;
    }
    bool OnSaveScreen() { return GKFindButton(kNameField) != nullptr; }
    bool InBuilder() { return GKFindButton(kPfPlayfield) != nullptr && !OnSaveScreen(); }
    void OpenSaveScreen() {
        SaveLoadProcessLogic(kSaveLoadSaveCode, 0);
        Frames(2);
        ASSERT_TRUE(OnSaveScreen());
    }
    GKIEditButton* NameField() { return dynamic_cast<GKIEditButton*>(GKFindButton(kNameField)); }
    GKIStringListBox* List() { return dynamic_cast<GKIStringListBox*>(GKFindButton(kList)); }
    // The name field's text, as the player leaves it (typing is the chooser tests' subject).
    void TypeName(const std::string& name) {
        NameField()->SetText(name.c_str(), 39);
        ASSERT_STREQ(NameField()->GetText(), name.c_str());
    }
    // The message box's answer typed (its label's letter) while the handler runs.
    void WithAnswer(const std::string& letter, uint32_t id) {
        ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext " + letter));
        SaveFanglerProcessLogic(id, 0);
        EXPECT_FALSE(platform::test::InputPending()) << "the box took the answer";
        Frames(2);
    }

    std::string folder;
};

TEST_F(HomemadePuzzlesTest, TheFirstFreeNumberIgnoresCaseAndOtherNames) {
    struct Case {
        std::vector<std::string> names;
        int32_t free;
    };
    // clang-format off
    const Case cases[] = {
        {{}, 1},
        {{"Home0001.kog", "Home0002.kog"}, 3},
        {{"Home0001.kog", "Home0003.kog"}, 2},
        {{"HOME0001.KOG", "home0002.Kog"}, 3},
        {{"Home1.kog", "Home0001.lev", "Home00001.kog", "Home000a.kog", "Mine.kog"}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::string here = dir_ + "/case" + std::to_string(&c - cases);
        ASSERT_TRUE(platform::MakeDirectories(here));
        for (const std::string& n : c.names) Touch(here + "/" + n);
        HomemadeFolder = here;
        EXPECT_EQ(FindFreeHomeNumber(), c.free) << here;
    }
    // A folder of that name takes its number too.
    HomemadeFolder = dir_ + "/withFolder/";
    ASSERT_TRUE(platform::MakeDirectories(HomemadeFolder + "Home0001.kog"));
    EXPECT_EQ(FindFreeHomeNumber(), 2);
}

TEST_F(HomemadePuzzlesTest, EveryNumberTakenGivesTenThousand) {
    for (int32_t n = 1; n <= kLastHomeNumber; ++n) {
        std::FILE* f = std::fopen(HomemadePath(HomeFileName(n)).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_EQ(FindFreeHomeNumber(), 10000);
    EXPECT_EQ(HomeFileName(10000), "Home10000.kog");
}

TEST_F(HomemadePuzzlesTest, NamesGetTheirExtensionOnceAndUnsafeNamesAreRefused) {
    EXPECT_EQ(WithKogExtension("Mine"), "Mine.kog");
    EXPECT_EQ(WithKogExtension("Mine.KOG"), "Mine.KOG");
    EXPECT_EQ(WithKogExtension("Mine.kog.txt"), "Mine.kog.txt.kog");
    EXPECT_EQ(WithKogExtension(".kog"), ".kog");
    for (const char* bad : {"", ".", "..", ".hidden", "a/b", "a\\b", "tab\there", "bell\a"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
    for (const char* good : {"Mine", "My puzzle.kog", "a.b.c", "Ünïcode"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    EXPECT_EQ(JoinFolder("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinFolder("/a", "b"), "/a/b");
}

// Two saves of new files number them 1 and 2; the puzzle is loaded back from each and counts as
// not modified; the list remembers the file saved last.
TEST_F(HomemadePuzzlesTest, TwoNewSavesGiveHome0001AndHome0002) {
    BuilderWithAPart("Swing");
    OpenSaveScreen();
    EXPECT_STREQ(NameField()->GetText(), "Swing");
    EXPECT_EQ(List()->GetCount(), 0) << "no puzzles, no new-file row";
    ClickCentre(kSaveButton);
    Frames(2);
    ASSERT_TRUE(InBuilder());
    EXPECT_TRUE(platform::FileExists(folder + "Home0001.kog"));
    EXPECT_FALSE(PuzzleModified);
    EXPECT_STREQ(Sim().context.levelHeader.name, "Swing");
    EXPECT_EQ(Bytes(folder + "Home0001.kog"), BuildLevelFile()) << "the playfield shows what was written";

    PuzzleModified = true;
    OpenSaveScreen();
    ASSERT_EQ(List()->GetCount(), 2);
    EXPECT_STREQ(List()->GetItemText(0), "<New puzzle>");
    EXPECT_STREQ(List()->GetItemText(1), "Home0001: Swing");
    EXPECT_EQ(List()->GetSelected(), 1) << "the file saved last";
    List()->SelectItem(1, 1);
    SaveFanglerProcessLogic(kList, 0);
    EXPECT_STREQ(NameField()->GetText(), "Swing") << "the puzzle's name, not its file's";
    List()->SelectItem(0, 1);
    SaveFanglerProcessLogic(kList, 0);
    EXPECT_STREQ(NameField()->GetText(), "");
    TypeName("Second");
    ClickCentre(kSaveButton);
    Frames(2);
    ASSERT_TRUE(InBuilder()) << "a new file asks nothing";
    EXPECT_TRUE(platform::FileExists(folder + "Home0002.kog"));
    EXPECT_STREQ(Sim().context.levelHeader.name, "Second");
}

// Saving over a listed puzzle asks first: No keeps the file and the screen, Replace saves.
TEST_F(HomemadePuzzlesTest, SavingOverAPuzzleAsksFirst) {
    BuilderWithAPart("First");
    OpenSaveScreen();
    ClickCentre(kSaveButton);
    Frames(2);
    const std::vector<uint8_t> before = Bytes(folder + "Home0001.kog");
    PuzzleModified = true;
    OpenSaveScreen();
    ASSERT_EQ(List()->GetSelected(), 1);
    TypeName("Renamed");
    WithAnswer("n", kSaveButton);
    EXPECT_TRUE(OnSaveScreen());
    EXPECT_EQ(Bytes(folder + "Home0001.kog"), before);
    WithAnswer("r", kSaveButton);
    EXPECT_TRUE(InBuilder());
    EXPECT_NE(Bytes(folder + "Home0001.kog"), before);
    EXPECT_STREQ(Sim().context.levelHeader.name, "Renamed");
    EXPECT_FALSE(platform::FileExists(folder + "Home0002.kog"));
}

// An empty playfield or an empty name is refused with its message; nothing is written.
TEST_F(HomemadePuzzlesTest, AnEmptyPlayfieldOrNameIsRefused) {
    SetGameMode(kModeMenu);
    PlayfieldBuildRun();
    Frames(2);
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext o"));
    SaveLoadProcessLogic(kSaveLoadSaveCode, 0);
    EXPECT_FALSE(platform::test::InputPending());
    Frames(2);
    EXPECT_TRUE(InBuilder());

    BuilderWithAPart("");
    OpenSaveScreen();
    WithAnswer("o", kSaveButton);
    EXPECT_TRUE(OnSaveScreen());
    EXPECT_TRUE(platform::ListDirectory(folder + "*").empty());
}

// A save that cannot write (the folder is a file now) tells the player and leaves the builder's
// machine, name and unsaved state, and that file, as they were.
TEST_F(HomemadePuzzlesTest, AFailedWriteKeepsEverything) {
    BuilderWithAPart("Kept");
    OpenSaveScreen();
    TypeName("Other");
    ASSERT_TRUE(platform::DeleteFile(folder.substr(0, folder.size() - 1)) || true);
    std::string blocker = dir_ + "/Blocker";
    Touch(blocker, "not a folder");
    HomemadeFolder = blocker + "/";
    WithAnswer("o", kSaveButton);
    EXPECT_TRUE(OnSaveScreen());
    EXPECT_TRUE(PuzzleModified);
    EXPECT_STREQ(Sim().context.levelHeader.name, "Kept");
    EXPECT_NE(MovingPartList(Sim()).next ? MovingPartList(Sim()).next : FixedPartList(Sim()).next, nullptr);
    const std::vector<uint8_t> blockerBytes = Bytes(blocker);
    EXPECT_EQ(std::string(blockerBytes.begin(), blockerBytes.end()), "not a folder");
}

// Cancel goes back to the builder with its unsaved changes, the folder and the name as they were.
TEST_F(HomemadePuzzlesTest, CancelKeepsTheUnsavedChangesAndTheFolder) {
    BuilderWithAPart("Draft");
    HomemadeSave().defaultName = "Mine.kog";
    OpenSaveScreen();
    const std::string other = dir_ + "/Other";
    ASSERT_TRUE(platform::MakeDirectories(other));
    platform::test::QueueFileChoice(other + "/Chosen");
    ClickCentre(kChooseButton);
    EXPECT_EQ(HomemadeFolder, other + "/");
    EXPECT_EQ(HomemadeSave().defaultName, "Chosen.kog");
    ClickCentre(kCancelButton);
    Frames(2);
    EXPECT_TRUE(InBuilder());
    EXPECT_TRUE(PuzzleModified);
    EXPECT_EQ(HomemadeFolder, folder);
    EXPECT_EQ(HomemadeSave().defaultName, "Mine.kog");
}

// A file chosen through the chooser: its folder is listed under a folder row and the save goes
// there under the name with ".kog" added.
TEST_F(HomemadePuzzlesTest, AChosenFileIsSavedInItsFolder) {
    BuilderWithAPart("Elsewhere");
    const std::string other = dir_ + "/Other";
    ASSERT_TRUE(platform::MakeDirectories(other));
    Touch(other + "/Old.kog");
    OpenSaveScreen();
    platform::test::QueueFileChoice(other + "/Chosen");
    ClickCentre(kChooseButton);
    ASSERT_EQ(platform::test::FileChoices().size(), 1u);
    EXPECT_EQ(platform::test::FileChoices()[0].fileName, "Home0001.kog") << "the new file's name offered";
    EXPECT_TRUE(platform::test::FileChoices()[0].save);
    ASSERT_GE(List()->GetCount(), 1);
    EXPECT_EQ(std::string(List()->GetItemText(0)), "Folder: " + other + "/");
    ClickCentre(kSaveButton);
    Frames(2);
    EXPECT_TRUE(InBuilder());
    EXPECT_TRUE(platform::FileExists(other + "/Chosen.kog"));
}

// Load with unsaved changes asks: No stays in the builder, Yes opens puzzle select on the
// home-made puzzles.
TEST_F(HomemadePuzzlesTest, LoadingOverUnsavedChangesAsks) {
    BuilderWithAPart("Unsaved");
    Player.SetCategory(2);
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext n"));
    SaveLoadProcessLogic(kSaveLoadLoadCode, 0);
    EXPECT_FALSE(platform::test::InputPending());
    Frames(2);
    EXPECT_TRUE(InBuilder());
    ASSERT_TRUE(platform::test::LoadInputScript("wait 3000\ntext y"));
    SaveLoadProcessLogic(kSaveLoadLoadCode, 0);
    Frames(2);
    EXPECT_NE(GKFindButton(16006), nullptr) << "puzzle select";
    EXPECT_EQ(Player.GetCategory(), kHomemadeCategory);
}

// The builder's button opens the chooser (centred on the screen); its Save leads to the save
// screen, Escape to nothing.
TEST_F(HomemadePuzzlesTest, TheBuildersButtonOpensTheChooser) {
    BuilderWithAPart("Button");
    PlayfieldProcessLogic(kPfOpenLargeBin, 0);
    Frames(2);
    const GKRect button = Rect(kPfSaveLoad);
    const std::string at =
        std::to_string(button.x + button.w / 2) + " " + std::to_string(button.y + button.h / 2);
    const int32_t left = (800 - 340) / 2, top = (600 - 220) / 2;
    const std::string save = std::to_string(left + 184 + 65) + " " + std::to_string(top + 64 + 20);
    const std::string click = "move %\npress left %\nwait 60\nrelease left %\nwait 200\n";
    auto clickAt = [&](const std::string& p) {
        std::string s = click;
        for (size_t i; (i = s.find('%')) != std::string::npos;) s.replace(i, 1, p);
        return s;
    };
    Input(clickAt(at) + clickAt(save), 20);
    EXPECT_TRUE(OnSaveScreen());
    ClickCentre(kCancelButton);
    Frames(2);
    ASSERT_TRUE(InBuilder());
    PlayfieldProcessLogic(kPfOpenLargeBin, 0);
    Frames(2);
    Input(clickAt(at) + "key escape\nwait 200\n", 20);
    EXPECT_TRUE(InBuilder());
    EXPECT_FALSE(platform::test::InputPending());
}

// The tutorial saves at once under the next free number.
TEST_F(HomemadePuzzlesTest, TheTutorialSavesUnderTheNextFreeNumber) {
    Touch(folder + "Home0001.kog");
    SetGameMode(kModeHowTo);
    ASSERT_NE(PlaceTestPart(14, 200, 160), nullptr);
    PuzzleModified = true;
    SaveFanglerRun();
    EXPECT_TRUE(platform::FileExists(folder + "Home0002.kog"));
    EXPECT_FALSE(PuzzleModified);
    EXPECT_EQ(GameMode(), kModeHowTo);
}

// Typing into a field faster than the frames come (20 ms apart, a frame lasting 50), then Enter:
// every character reaches the field.
std::string Typed(const std::string& text) { return "wait 200\n" + TypedEach(text) + "key enter\n"; }

// A click at the centre of a rectangle of the chooser, which sits centred on the screen.
std::string ChooserClick(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t left = (800 - 500) / 2, top = (600 - 460) / 2;
    const std::string at = std::to_string(left + x + w / 2) + " " + std::to_string(top + y + h / 2);
    return "wait 200\nmove " + at + "\npress left " + at + "\nwait 60\nrelease left " + at + "\n";
}
const std::string kChooserOk = ChooserClick(250, 400, 110, 40);
const std::string kChooserNameField = ChooserClick(20, 348, 460, 36);

// The game's chooser by keys: a missing file is refused on open, an existing one opens, a name with
// a separator is refused; Escape cancels and keeps the folder.
TEST_F(HomemadePuzzlesTest, TheGamesChooserByTyping) {
    Touch(folder + "Home0001.kog");
    HomemadeFolder = "kept";
    ASSERT_TRUE(platform::test::LoadInputScript(Typed("Missing.kog") + BoxAnswer("o") + "key escape\n"));
    EXPECT_EQ(ChooseFanglerFile("Load", folder.c_str(), 4, ""), std::nullopt);
    EXPECT_FALSE(platform::test::InputPending()) << "the box took its answer";
    EXPECT_EQ(HomemadeFolder, "kept");
    ASSERT_TRUE(platform::test::LoadInputScript(Typed("Home0001.kog")));
    EXPECT_EQ(ChooseFanglerFile("Load", folder.c_str(), 4, ""), folder + "Home0001.kog");
    EXPECT_EQ(HomemadeFolder, folder);
    HomemadeFolder = "kept";
    ASSERT_TRUE(platform::test::LoadInputScript(Typed("a/b") + BoxAnswer("o") + "key escape\n"));
    EXPECT_EQ(ChooseFanglerFile("Save", folder.c_str(), 0, ""), std::nullopt);
    EXPECT_EQ(HomemadeFolder, "kept");
}

// Saving over a puzzle in the chooser: No stays, Replace answers; the name gets its extension.
TEST_F(HomemadePuzzlesTest, TheGamesChooserAsksBeforeReplacing) {
    Touch(folder + "Home0001.kog");
    ASSERT_TRUE(
        platform::test::LoadInputScript(Typed("Home0001") + BoxAnswer("n") + kChooserOk + BoxAnswer("r")));
    EXPECT_EQ(ChooseFanglerFile("Save", folder.c_str(), 0, ""), folder + "Home0001.kog");
    EXPECT_FALSE(platform::test::InputPending());
}

// The chooser lists the parent, the sub-folders and the puzzles; a click on a folder enters it.
TEST_F(HomemadePuzzlesTest, TheGamesChooserListsFoldersAndPuzzles) {
    Touch(folder + "Home0001.kog");
    Touch(folder + "notes.txt");
    ASSERT_TRUE(platform::MakeDirectories(folder + "Sub"));
    Touch(folder + "Sub/Deep.kog");
    std::vector<std::string> rows;
    for (const FileChooserRow& r : ListChooserFolder(folder.substr(0, folder.size() - 1), "*.kog"))
        rows.push_back(r.folder ? "<" + r.name + ">" : r.name);
    EXPECT_EQ(rows, (std::vector<std::string>{"<..>", "<Sub>", "Home0001.kog"}));
    EXPECT_EQ(ListChooserFolder("/", "").front().name == "..", false) << "the root has no parent";
}

// A click on a folder row enters it.
TEST_F(HomemadePuzzlesTest, TheGamesChooserEntersAFolderOnAClick) {
    Touch(folder + "Home0001.kog");
    ASSERT_TRUE(platform::MakeDirectories(folder + "Sub"));
    Touch(folder + "Sub/Deep.kog");

    // The list's rows are 30 pixels high from (20, 96) of the dialog, the second row the
    // sub-folder; the name field takes the typing after a click into it.
    const std::string click = ChooserClick(20, 126, 160, 30) + kChooserNameField;
    ASSERT_TRUE(platform::test::LoadInputScript(click + Typed("Deep") + BoxAnswer("o") + "key escape\n"));
    EXPECT_EQ(ChooseFanglerFile("Load", folder.c_str(), 4, ""), std::nullopt) << "open adds no extension";
    ASSERT_TRUE(platform::test::LoadInputScript(click + Typed("Deep.kog")));
    EXPECT_EQ(ChooseFanglerFile("Load", folder.c_str(), 4, ""), folder + "Sub/Deep.kog");
    EXPECT_EQ(HomemadeFolder, folder + "Sub/");
}

// The save screen over a puzzle saved before, as the 565 screen shows it.
TEST_F(HomemadePuzzlesTest, GoldenSaveScreen) {
    BuilderWithAPart("Swing");
    OpenSaveScreen();
    ClickCentre(kSaveButton);
    Frames(2);
    OpenSaveScreen();
    Input("move 790 10", 3);
    EXPECT_EQ(png::CompareWithGolden(*MainWindow::MainBuffer(), "builder_save_screen"), "");
}

// The builder's question between loading and saving as the 565 screen shows it; Escape chooses
// neither.
TEST_F(HomemadePuzzlesTest, GoldenSaveLoadChooser) {
    BuilderWithAPart("Choose");
    const size_t taken = platform::test::CapturedFrames().size();
    platform::test::CaptureFrameAfter(600);
    ASSERT_TRUE(platform::test::LoadInputScript("move 790 590\nwait 600\nkey escape\nwait 100\n"));
    SaveLoadRun();
    ASSERT_EQ(platform::test::CapturedFrames().size(), taken + 1);
    EXPECT_TRUE(InBuilder());
    const int32_t left = (800 - 340) / 2, top = (600 - 220) / 2;
    auto dialog = CroppedBuffer(*FrameBuffer(platform::test::CapturedFrames().back()), left, top, 340, 220);
    EXPECT_EQ(png::CompareWithGolden(*dialog, "builder_save_load_chooser"), "");
}

// The game's chooser as the 565 screen shows it, saving into a folder of a sub-folder and two
// puzzles; its folder line, which names the test's own temporary folder, painted over.
TEST_F(HomemadePuzzlesTest, GoldenChooser) {
    Touch(folder + "Home0001.kog");
    Touch(folder + "Swing.kog");
    ASSERT_TRUE(platform::MakeDirectories(folder + "Sub"));
    const size_t taken = platform::test::CapturedFrames().size();
    platform::test::CaptureFrameAfter(600);
    ASSERT_TRUE(platform::test::LoadInputScript("move 790 590\nwait 600\nkey escape\nwait 100\n"));
    EXPECT_EQ(ChooseFanglerFile("Save", folder.c_str(), 0, "Home0002.kog"), std::nullopt);
    ASSERT_EQ(platform::test::CapturedFrames().size(), taken + 1);
    const int32_t left = (800 - 500) / 2, top = (600 - 460) / 2;
    auto dialog = CroppedBuffer(*FrameBuffer(platform::test::CapturedFrames().back()), left, top, 500, 460);
    for (int32_t y = 56; y < 56 + 34; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(dialog->Pixels() + size_t(y) * size_t(dialog->Stride()));
        std::fill(row + 20, row + 20 + 460, uint16_t(0));
    }
    EXPECT_EQ(png::CompareWithGolden(*dialog, "builder_file_chooser"), "");
}

}  // namespace
