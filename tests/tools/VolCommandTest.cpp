/*
 * Checks three tools. `vol` packs files into a volume and lists, verifies and extracts it; `chunk`
 * dumps a file of nested tagged chunks; `lz` packs and unpacks blocks. After packing, the volume
 * is added as a file source so that the game's GKFile reader can open a member, which proves the
 * tool and the reader agree. Damage tests take a two-member volume from filetest::VolumeBytes,
 * edit a fresh copy for each case, and expect verify, list or extract to fail. VolCommand clears
 * the global file sources on both sides of every test, because GKAddSource changes state shared
 * across tests.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/GKBFile.h"
#include "core/GKFileSource.h"
#include "platform/Files.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/tools/GkToolTest.h"

namespace {

class VolCommand : public GkToolTest {
protected:
    VolCommand() : GkToolTest("vol") {}
    // The sources are cleared before the base SetUp, and the in folder is made after it, since the
    // path is built from dir.
    void SetUp() override {
        GKResetFileSources();
        GkToolTest::SetUp();
        platform::MakeDirectories(dir + "/in");
    }
    // Clearing here removes the volume added by GKAddSource, so later tests do not search it.
    void TearDown() override { GKResetFileSources(); }
};

class ChunkCommand : public GkToolTest {
protected:
    ChunkCommand() : GkToolTest("chunk") {}
};

class LzCommand : public GkToolTest {
protected:
    LzCommand() : GkToolTest("lz") {}
};

TEST_F(VolCommand, PackListExtractReproduceTheInputs) {
    // This member is larger than 65535 bytes, with contents from the truncated value of (i × 131)
    // >> 3.
    std::vector<uint8_t> binary(70000);
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 131 >> 3);
    WriteBytes("in/ProgrammableParts.gkt", binary);
    Write("in/Intro.gka", "intro");
    Write("in/empty.txt", "");
    Write("solve.gkt", "loose file");
    std::string volume = dir + "/out.gkv";
    // Pack takes a folder's files and loose files in the same call.
    ASSERT_EQ(Run({"vol", "pack", volume, dir + "/in", dir + "/solve.gkt"}), 0) << errors;

    ASSERT_EQ(Run({"vol", "list", volume}), 0) << errors;
    // The expected order matches names compared without case; plain byte order would put Intro.gka
    // before empty.txt.
    EXPECT_EQ(output,
              "version 2000, 4 members\nempty.txt\t0\nIntro.gka\t5\nProgrammableParts.gkt\t70000\n"
              "solve.gkt\t10\n");
    EXPECT_EQ(Run({"vol", "verify", volume}), 0) << errors;

    ASSERT_EQ(Run({"vol", "extract", volume, dir + "/out"}), 0) << errors;
    for (const char* name : {"ProgrammableParts.gkt", "Intro.gka", "empty.txt"})
        EXPECT_EQ(ReadBytes(dir + "/out/" + name), ReadBytes(dir + "/in/" + name)) << name;
    EXPECT_EQ(Read(dir + "/out/solve.gkt"), "loose file");
    // A member is matched by name without case, so INTRO.GKA extracts Intro.gka, and only that one
    // file is written.
    ASSERT_EQ(Run({"vol", "extract", volume, dir + "/one", "INTRO.GKA"}), 0);
    EXPECT_EQ(platform::ListDirectory(dir + "/one/*").size(), 1u);
    // A name that matches no member makes extract fail.
    EXPECT_NE(Run({"vol", "extract", volume, dir + "/none", "absent.txt"}), 0);

    // The game's reader finds every member on the search path.
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    // The reader finds the member under a name of different case and reports its full 70000 bytes.
    GKFile file("programmableparts.GKT", "rb");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 70000);
}

TEST_F(VolCommand, OldVersionsTakeShortNames) {
    Write("in/short.txt", "s");
    ASSERT_EQ(Run({"vol", "pack", dir + "/old.gkv", dir + "/in", "--version", "1000"}), 0) << errors;
    ASSERT_EQ(Run({"vol", "list", dir + "/old.gkv"}), 0) << errors;
    EXPECT_EQ(output, "version 1000, 1 members\nshort.txt\t1\n");
    Write("in/thirteen.char", "x");
    // short.txt has 9 characters and packs under version 1000; the 13-character thirteen.char, now
    // in the same folder, makes the pack fail.
    EXPECT_NE(Run({"vol", "pack", dir + "/old2.gkv", dir + "/in", "--version", "1000"}), 0);
}

// Each case is a pack that must be refused, with words its message must hold.
TEST_F(VolCommand, PackRefusals) {
    Write("ab.x", "1");
    Write("ba.x", "2");
    Write("A.TXT", "3");
    platform::MakeDirectories(dir + "/other");
    Write("other/a.txt", "4");
    Write("a-name-of-twenty-four.ch", "5");
    platform::MakeDirectories(dir + "/nested/sub");
    std::string ones = "1";
    // ones is "1" followed by 23 copies of ",1", which makes 24 values.
    for (int i = 1; i < 24; ++i) ones += ",1";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{dir + "/ab.x", dir + "/ba.x", "--key", "23,23,23,23:" + ones}, "same hash"},
        {{dir + "/A.TXT", dir + "/other/a.txt"}, "differ only in case"},
        {{dir + "/a-name-of-twenty-four.ch"}, "at most 23"},
        {{dir + "/missing.txt"}, "cannot open"},
        {{dir + "/nested"}, "flat"},
        {{dir + "/ab.x", "--key", "24,0,0,0:" + ones}, "--key"},
        {{dir + "/ab.x", "--key", "0,0,0:" + ones}, "--key"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"vol", "pack", dir + "/refused.gkv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_NE(Run(args), 0) << c.message;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        // No refused pack may leave a volume file behind.
        EXPECT_FALSE(platform::FileExists(dir + "/refused.gkv")) << c.message;
    }
    // The same two anagram names under a searched key are kept apart.
    EXPECT_EQ(Run({"vol", "pack", dir + "/fine.gkv", dir + "/ab.x", dir + "/ba.x"}), 0);
    EXPECT_EQ(Run({"vol", "verify", dir + "/fine.gkv"}), 0);
}

TEST_F(VolCommand, VerifyFindsDamage) {
    std::vector<uint8_t> bytes =
        filetest::VolumeBytes({{"one.txt", filetest::Bytes("1")}, {"two.txt", filetest::Bytes("22")}});
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        bool listable;  // the records are sound, only the hashes are wrong
    } cases[] = {
        {"entry hash changed", [](auto& b) { b[kVolumeHeaderSize] ^= 1; }, true},
        {"second entry shares the first hash",
         [](auto& b) { std::copy(b.begin() + 41, b.begin() + 45, b.begin() + 49); }, true},
        {"member size past the end", [](auto& b) { b[kVolumeHeaderSize + 16 + 24] = 0xFF; }, false},
        {"record offset past the end", [](auto& b) { b[kVolumeHeaderSize + 15] = 0x7F; }, false},
        {"no magic", [](auto& b) { b[1] = 'x'; }, false},
        {"cut", [](auto& b) { b.resize(b.size() - 1); }, false},
    };
    // Each case edits its own copy. Verify must fail every time, but list must succeed only when
    // the records are intact and just the hashes are wrong.
    for (const Case& c : cases) {
        std::vector<uint8_t> edited = bytes;
        c.edit(edited);
        WriteBytes("bad.gkv", edited);
        EXPECT_NE(Run({"vol", "verify", dir + "/bad.gkv"}), 0) << c.what;
        EXPECT_EQ(Run({"vol", "list", dir + "/bad.gkv"}) == 0, c.listable) << c.what;
    }
}

// A record whose name is not the one its entry was hashed from is found by no lookup of that
// name: extract writes only members the game's reader confirms, and fails on any other.
TEST_F(VolCommand, ExtractConfirmsEachMemberAsTheReaderDoes) {
    const std::vector<uint8_t> bytes =
        filetest::VolumeBytes({{"one.txt", filetest::Bytes("1")}, {"two.txt", filetest::Bytes("22")}});
    // The first record's name field starts 16 bytes after the volume header.
    const size_t firstName = kVolumeHeaderSize + 16;
    struct Case {
        const char* what;
        const char* name;  // the first record's name field
        std::vector<std::string> wanted;
    } cases[] = {
        {"renamed to the other member", "two.txt", {}},
        {"renamed to the other member, asked by name", "two.txt", {"two.txt"}},
        {"renamed to a name of no entry", "six.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> edited = bytes;
        // Every name here is 7 characters long, so the copy overwrites the name exactly with no
        // terminator.
        std::copy(c.name, c.name + 7, edited.begin() + long(firstName));
        WriteBytes("renamed.gkv", edited);
        // Each case gets its own output folder, numbered by its index, so files from an earlier
        // case cannot hide a write.
        const std::string out = dir + "/renamed-" + std::to_string(&c - cases);
        std::vector<std::string> args = {"vol", "extract", dir + "/renamed.gkv", out};
        args.insert(args.end(), c.wanted.begin(), c.wanted.end());
        EXPECT_EQ(Run(args), 1);
        EXPECT_NE(errors.find("member \"" + std::string(c.name) + "\""), std::string::npos) << errors;
        // Nothing is written even though the second record is intact, so every wanted member must
        // be confirmed before anything is written.
        EXPECT_TRUE(platform::ListDirectory(out + "/*").empty()) << "nothing is written";
    }
}

TEST_F(ChunkCommand, DumpShowsTheTree) {
    std::string path = dir + "/ui.gki";
    {
        // The braces close the file before dump reads it. PAR: is never ended by EndChunk, yet the
        // expected dump shows its size as 2.
        GKBFile out(path.c_str(), "wb");
        out.BeginChunk("ITF:");
        out.BeginChunk("INF:");
        out.Write("\xE8\x03xx", 4);  // version 1000
        out.EndChunk();
        out.BeginChunk("BTN:");
        out.EndChunk();
        out.EndChunk();
        out.BeginChunk("PAR:");
        out.Write("\x4C\x04", 2);
    }
    ASSERT_EQ(Run({"chunk", "dump", path}), 0) << errors;
    // Each chunk header is 8 bytes. INF: starts at 8, ITF: is 20 bytes (INF: with 8 + 4, plus BTN:
    // with 8 + 0), BTN: starts at 8 + 8 + 4 = 20, and PAR: starts at 8 + 20 = 28. The u16 field
    // shows the first two data bytes: E8 03 is 1000 and 4C 04 is 1100.
    EXPECT_EQ(output,
              "ITF:  offset 0  size 20  container\n"
              "  INF:  offset 8  size 4  u16 1000\n"
              "  BTN:  offset 20  size 0\n"
              "PAR:  offset 28  size 2  u16 1100\n");
    const std::vector<uint8_t> bytes = ReadBytes(path);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        const char* message;
    } cases[] = {
        {"cut", [](auto& b) { b.resize(b.size() - 1); }, "runs past"},
        {"child too long", [](auto& b) { b[12] = 40; }, "runs past its end at 28"},
        {"not chunks", [](auto& b) { b[0] = ' '; }, "does not start"},
        {"third level", [](auto& b) { b[27] = 0x80; }, "third level"},
        {"header cut", [](auto& b) { b.resize(32); }, "header cut"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> edited = bytes;
        c.edit(edited);
        WriteBytes("bad.gki", edited);
        EXPECT_NE(Run({"chunk", "dump", dir + "/bad.gki"}), 0) << c.what;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
    }
}

TEST_F(LzCommand, PackAndUnpackRoundTrip) {
    std::string text;
    // There are 2000 lines cycling through 37 forms, which is repetitive enough that compressed
    // output must be smaller than the input.
    for (int i = 0; i < 2000; ++i) text += "gear " + std::to_string(i % 37) + "\n";
    Write("in.txt", text);
    for (bool stored : {false, true}) {
        std::vector<std::string> pack = {"lz", "pack", dir + "/in.txt", dir + "/in.blk"};
        if (stored) pack.push_back("--stored");
        ASSERT_EQ(Run(pack), 0) << errors;
        ASSERT_EQ(Run({"lz", "unpack", dir + "/in.blk", dir + "/out.txt"}), 0) << errors;
        EXPECT_EQ(Read(dir + "/out.txt"), text);
        // Only compressed output shrinks; --stored output must not be smaller than the text.
        EXPECT_EQ(platform::FileSize(dir + "/in.blk") < static_cast<int64_t>(text.size()), !stored);
    }
    Write("junk.blk", "\x84junk");
    EXPECT_NE(Run({"lz", "unpack", dir + "/junk.blk", dir + "/x"}), 0);
    Write("empty.txt", "");
    // Empty input is refused by pack.
    EXPECT_NE(Run({"lz", "pack", dir + "/empty.txt", dir + "/x"}), 0);
}

}  // namespace
