/*
 * Tests the player record: loading, checking and writing save files, working out the levels and
 * categories from the level files on disk, and passing the loaded options to the simulation. Each
 * test makes empty level files with MakeLevels, writes save bytes with WriteSave, and then calls
 * Player.Load and checks the record or the bytes written back. Fields and Numbered run a save
 * through ReadSaveFields and WriteSaveFile, so a test can change one field and still get a
 * matching check byte. The last test checks that the shipped data set holds the signature text.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/PlayerRecord.h"
#include "game/SaveFile.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "tests/game/GameTestFixture.h"

namespace {

// Signature "KogSave", player "Ann", three levels in category 0, level 1, the default settings and
// level 0 solved: the bytes after the signature sum to 0xAB.
const std::vector<uint8_t> kAnnSave = {0x4b, 0x6f, 0x67, 0x53, 0x61, 0x76, 0x65, 0x00, 0x1a, 0x05, 0x41,
                                       0x6e, 0x6e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x01,
                                       0x00, 0x4b, 0x4b, 0x02, 0x01, 0x00, 0x00, 0x47, 0x00, 0x00, 0x00,
                                       0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x03,
                                       0x00, 0x03, 0x00, 0x03, 0x00, 0x03, 0x00, 0x01, 0x00, 0x00, 0x75};

// ReadSaveFields starts here, just past the signature's eight bytes, which include its NUL.
constexpr size_t kAfterSignature = 8;
// The first status byte; a case adds to the status at index 52 to change a stored field without
// touching the check byte.
constexpr size_t kStatusesAt = 51;

class PlayerRecordTest : public GameTest {
protected:
    // Static because the Draw lambda set in TheLoadedOptionsReachTheSimulation captures nothing,
    // so it can only reach a static counter.
    static inline int32_t drawn = 0;  // calls of the scenery type's Draw

    void SetUp() override {
        GameTest::SetUp();
        ASSERT_STREQ(SaveSignature(), "KogSave");
        // SaveFolder is global and is set before any Load or Save, so every save path in these
        // tests resolves under the fixture's directory.
        SaveFolder = dir_ + "/saves/";
        ASSERT_TRUE(platform::MakeDirectories(SaveFolder));
    }

    // Empty level files: `sizes[k]` of them in category k.
    void MakeLevels(const std::vector<int>& sizes) {
        // Category k gets files numbered 1 to sizes[k], so {3} gives three levels in category 0;
        // Load later counts these files.
        for (int k = 0; k < static_cast<int>(sizes.size()); ++k)
            for (int n = 1; n <= sizes[k]; ++n) WriteBytes(dir_ + "/" + LevelFileName(k, n), {});
    }
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        ASSERT_TRUE(platform::WriteFileAtomic(path, bytes.data(), bytes.size()));
    }
    void WriteSave(const std::string& name, const std::vector<uint8_t>& bytes) {
        WriteBytes(SaveFolder + name, bytes);
    }
    std::vector<uint8_t> ReadSave(const std::string& name) {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(platform::ReadWholeFile(SaveFolder + name, bytes)) << name;
        return bytes;
    }
    static SaveFields Fields(const std::vector<uint8_t>& bytes) {
        SaveFields fields;
        EXPECT_TRUE(ReadSaveFields(bytes, kAfterSignature, fields));
        return fields;
    }
    // A numbered save of these fields, with its check byte.
    static std::vector<uint8_t> Numbered(const SaveFields& fields) {
        // Passes false for the flag; the tests use this form for numbered saves, and the result
        // always ends in a check byte that matches the fields.
        return WriteSaveFile("KogSave", fields, false);
    }
};

TEST_F(PlayerRecordTest, TheAnnSaveLoadsAndIsWrittenBackByteForByte) {
    MakeLevels({3});
    WriteSave("Fanglerators05.sav", kAnnSave);
    Player.Load("Fanglerators05.sav");
    EXPECT_STREQ(Player.GetDisplayName(), "Ann");
    EXPECT_EQ(Player.GetLevelCount(), 3u);
    EXPECT_EQ(CurrentLevelIndex, 1);
    EXPECT_TRUE(Player.IsSolved(0));
    EXPECT_EQ(Player.GetOptions(), 71);
    EXPECT_EQ(GameOptions(), 71u);
    EXPECT_STREQ(CurrentSaveName, "Fanglerators05.sav");
    // The file is removed first, so the comparison below can only pass if Save(nullptr) wrote it
    // again under CurrentSaveName.
    std::remove((SaveFolder + "Fanglerators05.sav").c_str());
    Player.Save(nullptr);
    EXPECT_EQ(ReadSave("Fanglerators05.sav"), kAnnSave);
}

// The simulation draws and animates by the loaded player's options; nothing but the player record
// tells it them.
TEST_F(PlayerRecordTest, TheLoadedOptionsReachTheSimulation) {
    MakeLevels({3});
    ASSERT_TRUE(AllocPartPool(Sim(), 4));
    Part* scenery = NewPart(Sim());
    ASSERT_NE(scenery, nullptr);
    scenery->type = kTiledScenery;
    scenery->playFlags = kPlayScenery;
    // Counting Draw calls shows whether DrawPartSlot drew the scenery part under the options in
    // force.
    PartType(Sim(), kTiledScenery).Draw = [](SimWorld&, Part*, int32_t) { ++drawn; };
    struct Case {
        uint16_t options;
        bool sceneryDrawn;
        bool fullAnimations;
    };
    // 71 is 0x47, with both 0x1 and 0x2 set: 0x2 alone turns on scenery drawing and 0x1 alone
    // turns on full animations, as the last two cases show.
    for (Case c :
         {Case{71, true, true}, Case{0, false, false}, Case{0x1, false, true}, Case{0x2, true, false}}) {
        // Each case starts again from the Ann fields, so only the options differ between saves.
        SaveFields fields = Fields(kAnnSave);
        fields.options = c.options;
        WriteSave("Fanglerators03.sav", Numbered(fields));
        Player.Load("Fanglerators03.sav");
        EXPECT_EQ(GameOptions(), c.options);
        drawn = 0;
        DrawPartSlot(Sim(), scenery, scenery->layer);
        EXPECT_EQ(drawn, c.sceneryDrawn ? 1 : 0) << c.options;
        EXPECT_EQ(FullPartAnimations(Sim()), c.fullAnimations) << c.options;
    }
    FreePart(Sim(), scenery);
}

TEST_F(PlayerRecordTest, AcceptanceNeedsTheSignatureAndOneOfTheTwoCheckSums) {
    struct Case {
        const char* name;
        size_t at;
        int delta;  // added to the byte at `at`
        bool accepted;
    };
    const size_t last = kAnnSave.size() - 1;
    const Case cases[] = {
        {"the sum is right", 0, 0, true},
        {"a status changed", kStatusesAt + 1, 4, false},
        {"the last byte is 0xAB, the sum wrong", last, 0xAB - 0x75, true},
        {"the last byte is 0x4D, the sum wrong", last, 0x4D - 0x75, true},
        {"the sum comes to 0x4D", last, 0x4D - 0xAB, true},
        {"the signature in other case", 0, 'k' - 'K', true},
        {"another signature", 1, 1, false},
        {"the signature's NUL missing", 7, 1, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = kAnnSave;
        // The sum wraps in uint8_t, so negative deltas work: 0x75 + (0x4D - 0xAB) gives 0x17, and
        // the check sum falls from 0xAB to 0x4D.
        bytes[c.at] = static_cast<uint8_t>(bytes[c.at] + c.delta);
        WriteSave("Fanglerators01.sav", bytes);
        EXPECT_EQ(CheckSaveFile((SaveFolder + "Fanglerators01.sav").c_str()), c.accepted) << c.name;
    }
    // A missing file and a three-byte file, too short to hold the signature, are both refused.
    EXPECT_FALSE(CheckSaveFile((SaveFolder + "missing.sav").c_str()));
    WriteSave("short.sav", {'K', 'o', 'g'});
    EXPECT_FALSE(CheckSaveFile((SaveFolder + "short.sav").c_str()));
}

TEST_F(PlayerRecordTest, OlderVersionsReadTheFieldsTheyHold) {
    MakeLevels({2, 0, 0, 0, 0, 2});
    SaveFields v5 = Fields(kAnnSave);
    v5.levelCount = 4;
    v5.statuses = {1, 1, 0, 0};
    uint16_t starts[7] = {0, 2, 2, 2, 2, 2, 4};
    std::copy(starts, starts + 7, v5.categoryStart);
    v5.progressBits = 0x21;
    v5.twoPlayerCounter = 3;
    struct Case {
        uint8_t version;
        uint32_t progressBits;
        uint32_t twoPlayerCounter;
    };
    // Version 4 drops the stored counter of 3 to 2; version 3 also drops progressBits from 0x21 to
    // 0.
    for (Case c : {Case{5, 0x21, 3}, Case{4, 0x21, 2}, Case{3, 0, 2}}) {
        SaveFields fields = v5;
        fields.version = c.version;
        WriteSave("Fanglerators02.sav", Numbered(fields));
        Player.Load("Fanglerators02.sav");
        EXPECT_STREQ(Player.GetDisplayName(), "Ann") << int(c.version);
        EXPECT_EQ(Player.GetProgressBits(), c.progressBits) << int(c.version);
        EXPECT_EQ(Player.GetTwoPlayerCounter(), c.twoPlayerCounter) << int(c.version);
        EXPECT_TRUE(Player.IsSolved(1)) << int(c.version);
    }
    // Without a version byte the name follows the 0x1A at once, as in version 3.
    SaveFields v3 = v5;
    v3.version = 3;
    std::vector<uint8_t> bytes = Numbered(v3);
    // Index 9 is the version byte, just after the 0x1A at index 8.
    bytes.erase(bytes.begin() + kAfterSignature + 1);
    // The removed byte held 3, so adding 3 to the last byte keeps the sum of the bytes after the
    // signature unchanged.
    bytes.back() = static_cast<uint8_t>(bytes.back() + 3);
    WriteSave("Fanglerators02.sav", bytes);
    Player.Load("Fanglerators02.sav");
    EXPECT_STREQ(Player.GetDisplayName(), "Ann");
    EXPECT_EQ(Player.GetTwoPlayerCounter(), 2u);
    EXPECT_EQ(Player.GetLevelCount(), 4u);
}

TEST_F(PlayerRecordTest, HostileFieldsStayInsideTheRecord) {
    MakeLevels({3});
    SaveFields base = Fields(kAnnSave);
    SaveFields many = base;
    many.levelCount = 65535;
    many.statuses.assign(65535, 1);
    many.categoryStart[6] = 400;
    SaveFields far = base;
    far.level = 9999;
    SaveFields falling = base;
    uint16_t down[7] = {0, 3, 1, 3, 3, 3, 3};
    std::copy(down, down + 7, falling.categoryStart);
    SaveFields longName = base;
    longName.displayName = std::string(30, 'x');

    Player.Load("Fanglerators03.sav");  // counts the levels: 0, 3, 3, 3, 3, 3, 3
    WriteSave("Fanglerators03.sav", Numbered(many));
    Player.Load("Fanglerators03.sav");
    // The 65535 levels written are cut down to 375, and only the statuses within that count are
    // read: index 375 reports -1.
    EXPECT_EQ(Player.GetLevelCount(), 375u);
    EXPECT_TRUE(Player.IsSolved(374));
    EXPECT_EQ(Player.GetStatus(375), -1);
    EXPECT_EQ(CategoryStart[6], 3u) << "a table beyond the levels gives way to the counted one";
    // Category 6 runs from its start of 3 up to the level count: 375 - 3 = 372.
    EXPECT_EQ(CategorySize(6), 372);

    WriteSave("Fanglerators03.sav", Numbered(far));
    Player.Load("Fanglerators03.sav");
    // Level 9999 is pulled back to 2, the last of the three levels on disk.
    EXPECT_EQ(CurrentLevelIndex, 2);
    EXPECT_NE(Player.NextLevel(-1), nullptr);

    WriteSave("Fanglerators03.sav", Numbered(falling));
    Player.Load("Fanglerators03.sav");
    // The written table falls back from 3 to 1 at category 2; the loaded start holds at 3.
    EXPECT_EQ(CategoryStart[2], 3u);

    // A 30-character name, written as another program would: in full, then its NUL.
    std::vector<uint8_t> bytes = Numbered(base);
    std::string name(30, 'x');
    // Indexes 10 to 12 hold the three characters of "Ann"; thirty 'x' go in their place, followed
    // by the NUL that was already at index 13.
    bytes.erase(bytes.begin() + 10, bytes.begin() + 13);
    bytes.insert(bytes.begin() + 10, name.begin(), name.end());
    // The new bytes add 30 * 'x' to the sum and the removed ones took away 'A' + 'n' + 'n', so
    // this keeps the check sum.
    bytes.back() = static_cast<uint8_t>(bytes.back() - 30 * 'x' + 'A' + 'n' + 'n');
    WriteSave("Fanglerators03.sav", bytes);
    Player.Load("Fanglerators03.sav");
    // Only the first 20 characters are kept, but reading goes on after the full name's NUL.
    EXPECT_EQ(std::string(Player.GetDisplayName()), std::string(20, 'x'));
    EXPECT_EQ(Player.GetLevelCount(), 3u) << "the later fields are read where they are";
    EXPECT_TRUE(Player.IsSolved(0));
}

TEST_F(PlayerRecordTest, EmptyCategoriesArePassedOverAndCategorySixEndsAtTheLevelCount) {
    MakeLevels({10, 0, 12, 0, 0, 0, 2});
    Player.Load("Fanglerators04.sav");
    // 10 + 0 + 12 + 0 + 0 + 0 + 2 = 24 levels.
    EXPECT_EQ(Player.GetLevelCount(), 24u);
    EXPECT_EQ(CategorySize(0), 10);
    EXPECT_EQ(CategorySize(1), 0);
    EXPECT_EQ(CategorySize(2), 12);
    EXPECT_EQ(CategorySize(6), 2);
    // Category 0 holds indexes 0 to 9 and category 1 is empty, so index 10 is category 2, level 0,
    // and index 23 is category 6 (which starts at 22), level 1.
    Player.SelectLevel(10);
    EXPECT_EQ(Player.GetCategory(), 2);
    EXPECT_EQ(Player.GetLevel(), 0);
    Player.SelectLevel(23);
    EXPECT_EQ(Player.GetCategory(), 6);
    EXPECT_EQ(Player.GetLevel(), 1);
    EXPECT_STREQ(Player.NextLevel(6), "Home0002.kog") << "the current level is still to play";
    Player.SetStatus(22, 1);
    Player.SetStatus(23, 1);
    EXPECT_STREQ(Player.NextLevel(6), "Fngl0000.lev")
        << "a finished category goes back to the first level to play";
    // Category 2 starts at 10, so level 11 is index 21.
    EXPECT_EQ(LevelIndex(2, 11), 21);
    EXPECT_EQ(LevelIndex(6, 0), -1);
    EXPECT_EQ(LevelIndex(5, 2), -1) << "past the last level";
    Player.SetCategory(1);
    EXPECT_EQ(Player.GetCategory(), 1);
    // Setting the empty category 1 leaves the current index at 10, the start it shares with
    // category 2.
    EXPECT_EQ(CurrentLevelIndex, 10);
    EXPECT_STREQ(CategoryName(2), CategoryNames[2]);
    EXPECT_EQ(CategoryName(7), nullptr);
}

TEST_F(PlayerRecordTest, MarkSolvedTellsWhatIsLeft) {
    MakeLevels({2, 1});
    Player.Load("Fanglerators04.sav");
    Player.SelectLevel(0);
    EXPECT_EQ(Player.MarkSolved(), 0) << "level 1 is still to play";
    EXPECT_EQ(Player.MarkSolved(), 0) << "solved already";
    Player.SetStatus(2, 8);
    Player.SelectLevel(1);
    EXPECT_EQ(Player.MarkSolved(), 1) << "category 0 done, level 2 not solved";
    Player.SetStatus(0, 0);
    Player.SetStatus(1, 4);
    Player.SelectLevel(0);
    EXPECT_EQ(Player.MarkSolved(), 2);
    EXPECT_EQ(Player.GetStatus(1), 0) << "offered again";
    Player.SetStatus(1, 1);
    Player.SelectLevel(2);
    EXPECT_EQ(Player.MarkSolved(), 4);
    EXPECT_TRUE(IsCategoryDone(0));
    EXPECT_TRUE(IsCategoryDone(-1));
    EXPECT_TRUE(AllCategoriesDone());
    EXPECT_EQ(Fields(ReadSave("Fanglerators04.sav")).statuses, (std::vector<uint8_t>{1, 1, 1}));
}

TEST_F(PlayerRecordTest, LevelFileNames) {
    struct Case {
        int category, n;
        const char* name;
    };
    for (Case c :
         {Case{0, 1, "Fngl0000.lev"}, Case{3, 0, "Fngl03"}, Case{5, 12, "Fngl0511.lev"}, Case{6, 0, "*.kog"},
          Case{6, 12, "Home0012.kog"}, Case{7, 1, nullptr}, Case{-1, 1, nullptr}}) {
        if (c.name)
            EXPECT_STREQ(LevelFileName(c.category, c.n), c.name) << c.category << "," << c.n;
        else
            EXPECT_EQ(LevelFileName(c.category, c.n), nullptr) << c.category << "," << c.n;
    }
}

TEST_F(PlayerRecordTest, NewSaveFileNameTakesTheFirstFreeNumber) {
    for (int n = 1; n <= 3; ++n) WriteSave("Fanglerators0" + std::to_string(n) + ".Sav", {});
    // The three files are written with ".Sav", yet numbers 1 to 3 still count as taken.
    EXPECT_STREQ(NewSaveFileName(), "Fanglerators04.sav") << "a case variant counts as taken";
    char name[32];
    // With every two-digit number from 1 to 99 on disk there is no number left, so the call
    // returns nullptr.
    for (int n = 4; n <= 100; ++n) {
        std::snprintf(name, sizeof name, "Fanglerators%02d.sav", n);
        WriteSave(name, {});
    }
    EXPECT_EQ(NewSaveFileName(), nullptr);
}

TEST_F(PlayerRecordTest, SavingTheSharedFileKeepsTheNumberedSaveCurrent) {
    MakeLevels({3});
    WriteSave("Fanglerators07.sav", kAnnSave);
    Player.Load("Fanglerators07.sav");
    Player.Save(kSharedSaveName);
    EXPECT_STREQ(CurrentSaveName, "Fanglerators07.sav");
    std::vector<uint8_t> shared = ReadSave(kSharedSaveName);
    ASSERT_FALSE(shared.empty());
    // The shared save also ends in a check byte, kSaveCheckSum, and passes CheckSaveFile.
    EXPECT_EQ(shared.back(), kSaveCheckSum);
    EXPECT_TRUE(CheckSaveFile((SaveFolder + kSharedSaveName).c_str()));
    CopyToSharedSave();
    EXPECT_EQ(Fields(ReadSave(kSharedSaveName)).copiedName, "Ann");
    EXPECT_STREQ(ReadSaveName("Fanglerators07.sav"), "Ann");
    // The shared save keeps reporting the default name; the copied player's name goes only into
    // copiedName.
    EXPECT_STREQ(ReadSaveName(kSharedSaveName), DefaultPlayerName);
    EXPECT_EQ(ReadSaveName("Fanglerators08.sav"), nullptr);

    // The guest always starts afresh.
    Player.Load(kSharedSaveName);
    EXPECT_FALSE(Player.IsSolved(0));
    // Loading the shared save gives default settings instead of Ann's: volume 75 and music device
    // 2.
    EXPECT_EQ(Player.GetSoundVolume(), 75);
    EXPECT_EQ(Player.GetMusicDevice(), 2u);
}

TEST_F(PlayerRecordTest, ACaseVariantOnDiskIsFoundAndRewrittenInPlace) {
    MakeLevels({3});
    WriteSave("Fanglerators05.Sav", kAnnSave);
    Player.Load("Fanglerators05.sav");
    EXPECT_STREQ(Player.GetDisplayName(), "Ann");
    Player.SelectLevel(2);
    EXPECT_EQ(Fields(ReadSave("Fanglerators05.Sav")).level, 2);
    // SelectLevel rewrote the ".Sav" file it found and made no second save beside it.
    EXPECT_EQ(platform::ListDirectory(SaveFolder + "*.sav").size(), 1u);
}

TEST_F(PlayerRecordTest, ASaveThatCannotBeWrittenKeepsTheOldFile) {
    MakeLevels({3});
    // A name so long that no temporary file can be made beside it: the write fails before the
    // old file is touched, as on a full disk or a read-only folder.
    std::string name = std::string(246, 'n') + ".sav";
    std::FILE* old = platform::OpenFile(SaveFolder + name, "wb");
    ASSERT_NE(old, nullptr);
    std::fwrite(kAnnSave.data(), 1, kAnnSave.size(), old);
    std::fclose(old);
    Player.Load(name.c_str());
    // SelectLevel triggers a save, which fails here; the message box appears only on a later
    // failed save.
    Player.SelectLevel(2);
    EXPECT_EQ(ReadSave(name), kAnnSave);
    EXPECT_EQ(CurrentLevelIndex, 2) << "the record in memory keeps the change";
    // The player hears of it once a run, with the folder and the reason.
    Player.SelectLevel(1);
    ASSERT_EQ(platform::test::MessageBoxes().size(), 1u);
    const std::string& text = platform::test::MessageBoxes()[0].text;
    EXPECT_NE(text.find("cannot be saved"), std::string::npos) << text;
    EXPECT_NE(text.find("\"" + SaveFolder + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("(File name too long)"), std::string::npos) << text;
}

// A save that cannot be read is kept beside it, the player is told once, and a fresh record
// takes its place.
TEST_F(PlayerRecordTest, ADamagedSaveIsKeptAsideAndThePlayerIsToldOnce) {
    MakeLevels({3});
    std::vector<uint8_t> damaged = kAnnSave;
    // Flipping one bit at index 11 changes the sum, so neither check can pass.
    damaged[kAfterSignature + 3] ^= 0x04;  // one flipped bit
    WriteSave("Fanglerators05.sav", damaged);
    Player.Load("Fanglerators05.sav");
    // The damaged bytes are kept unchanged under the name with ".damaged" added, and a valid fresh
    // record is written in their place.
    EXPECT_EQ(ReadSave("Fanglerators05.sav.damaged"), damaged);
    EXPECT_TRUE(CheckSaveFile((SaveFolder + "Fanglerators05.sav").c_str()))
        << "a fresh record took its place";
    EXPECT_EQ(Player.GetLevelCount(), 3u);
    ASSERT_EQ(platform::test::MessageBoxes().size(), 1u);
    EXPECT_NE(platform::test::MessageBoxes()[0].text.find("Fanglerators05.sav.damaged"), std::string::npos);
    Player.Load("Fanglerators05.sav");
    // The second load reads the fresh record, so no new message appears and the ".damaged" copy is
    // not replaced.
    EXPECT_EQ(platform::test::MessageBoxes().size(), 1u) << "the fresh record reads without a word";
    EXPECT_EQ(ReadSave("Fanglerators05.sav.damaged"), damaged);
}

// The first save of a fresh home makes its folder.
TEST_F(PlayerRecordTest, TheFirstSaveMakesTheSavesFolder) {
    MakeLevels({2});
    SaveFolder = dir_ + "/fresh/Saves/";
    ASSERT_FALSE(platform::DirectoryExists(SaveFolder));
    // Reset writes the first save itself, creating the missing "fresh/Saves/" folders without
    // showing a message.
    Player.Reset("Fanglerators01.sav", "Ann");
    EXPECT_TRUE(CheckSaveFile((SaveFolder + "Fanglerators01.sav").c_str()));
    EXPECT_TRUE(platform::test::MessageBoxes().empty());
}

}  // namespace

namespace {

using ShippedSaveSignatureTest = GameTest;

// Every save a player has begins with this text: changing it would make each one unreadable.
TEST_F(ShippedSaveSignatureTest, TheDataSetSignsSavesKogSave) {
    // The signature comes from the data set's text section 5, item 3, so the data set has to be
    // mounted first.
    ASSERT_TRUE(GKAddSourceFile(GK_SYSTEM_VOLUME, 0)) << "build the data set (fang_data) first";
    EXPECT_STREQ(GameText::Get(5, 3), "KogSave");
}

}  // namespace
