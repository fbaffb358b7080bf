#include <gtest/gtest.h>

#include <functional>

#include "core/GKBFile.h"
#include "core/GKFileSource.h"
#include "platform/Files.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/support/TestEnv.h"
#include "tools/gk/Command.h"

namespace {

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes;
    return platform::ReadWholeFile(path, bytes) ? std::string(bytes.begin(), bytes.end()) : "<missing>";
}

int RunGk(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = gk::RunTool(args);
    std::string o = testing::internal::GetCapturedStdout();
    std::string e = testing::internal::GetCapturedStderr();
    if (out) *out = o;
    if (err) *err = e;
    return code;
}

class VolCommand : public testing::Test {
protected:
    void SetUp() override {
        GKResetFileSources();
        dir = testenv::MakeTempDir("vol");
        platform::MakeDirectories(dir + "/in");
    }
    void TearDown() override { GKResetFileSources(); }
    std::string dir;
};

TEST_F(VolCommand, PackListExtractReproduceTheInputs) {
    std::vector<uint8_t> binary(70000);
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 131 >> 3);
    filetest::WriteBytes(dir + "/in/ProgrammableParts.gkt", binary);
    filetest::WriteText(dir + "/in/Intro.gka", "intro");
    filetest::WriteText(dir + "/in/empty.txt", "");
    filetest::WriteText(dir + "/solve.gkt", "loose file");
    std::string volume = dir + "/out.gkv";
    ASSERT_EQ(RunGk({"vol", "pack", volume, dir + "/in", dir + "/solve.gkt"}), 0);

    std::string listing;
    ASSERT_EQ(RunGk({"vol", "list", volume}, &listing), 0);
    EXPECT_EQ(listing,
              "version 2000, 4 members\nempty.txt\t0\nIntro.gka\t5\nProgrammableParts.gkt\t70000\n"
              "solve.gkt\t10\n");
    std::string verified;
    EXPECT_EQ(RunGk({"vol", "verify", volume}, &verified), 0);

    ASSERT_EQ(RunGk({"vol", "extract", volume, dir + "/out"}), 0);
    for (const char* name : {"ProgrammableParts.gkt", "Intro.gka", "empty.txt"})
        EXPECT_EQ(ReadText(dir + "/out/" + name), ReadText(dir + "/in/" + name)) << name;
    EXPECT_EQ(ReadText(dir + "/out/solve.gkt"), "loose file");
    ASSERT_EQ(RunGk({"vol", "extract", volume, dir + "/one", "INTRO.GKA"}), 0);
    EXPECT_EQ(platform::ListDirectory(dir + "/one/*").size(), 1u);
    EXPECT_NE(RunGk({"vol", "extract", volume, dir + "/none", "absent.txt"}), 0);

    // The game's reader finds every member on the search path.
    ASSERT_TRUE(GKAddSource(volume.c_str(), 0));
    GKFile file("programmableparts.GKT", "rb");
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Size(), 70000);
}

TEST_F(VolCommand, OldVersionsTakeShortNames) {
    filetest::WriteText(dir + "/in/short.txt", "s");
    ASSERT_EQ(RunGk({"vol", "pack", dir + "/old.gkv", dir + "/in", "--version", "1000"}), 0);
    std::string listing;
    ASSERT_EQ(RunGk({"vol", "list", dir + "/old.gkv"}, &listing), 0);
    EXPECT_EQ(listing, "version 1000, 1 members\nshort.txt\t1\n");
    filetest::WriteText(dir + "/in/thirteen.char", "x");
    EXPECT_NE(RunGk({"vol", "pack", dir + "/old2.gkv", dir + "/in", "--version", "1000"}), 0);
}

// Each case is a pack that must be refused, with words its message must hold.
TEST_F(VolCommand, PackRefusals) {
    filetest::WriteText(dir + "/ab.x", "1");
    filetest::WriteText(dir + "/ba.x", "2");
    filetest::WriteText(dir + "/A.TXT", "3");
    platform::MakeDirectories(dir + "/other");
    filetest::WriteText(dir + "/other/a.txt", "4");
    filetest::WriteText(dir + "/a-name-of-twenty-four.ch", "5");
    platform::MakeDirectories(dir + "/nested/sub");
    std::string ones = "1";
    for (int i = 1; i < 24; ++i) ones += ",1";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{dir + "/ab.x", dir + "/ba.x", "--key", "23,23,23,23:" + ones}, "same hash"},
        {{dir + "/A.TXT", dir + "/other/a.txt"}, "differ only in case"},
        {{dir + "/a-name-of-twenty-four.ch"}, "at most 23"},
        {{dir + "/missing.txt"}, "cannot read"},
        {{dir + "/nested"}, "flat"},
        {{dir + "/ab.x", "--key", "24,0,0,0:" + ones}, "--key"},
        {{dir + "/ab.x", "--key", "0,0,0:" + ones}, "--key"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"vol", "pack", dir + "/refused.gkv"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string err;
        EXPECT_NE(RunGk(args, nullptr, &err), 0) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_FALSE(platform::FileExists(dir + "/refused.gkv")) << c.message;
    }
    // The same two anagram names under a searched key are kept apart.
    EXPECT_EQ(RunGk({"vol", "pack", dir + "/fine.gkv", dir + "/ab.x", dir + "/ba.x"}), 0);
    EXPECT_EQ(RunGk({"vol", "verify", dir + "/fine.gkv"}), 0);
}

TEST_F(VolCommand, VerifyFindsDamage) {
    std::vector<uint8_t> bytes =
        filetest::VolumeBytes({{"one.txt", filetest::Bytes("1")}, {"two.txt", filetest::Bytes("22")}});
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> edit;
        bool listable;  // the records are sound, only the hashes are wrong
    } cases[] = {
        {"entry hash changed", [](auto& b) { b[kGKVolumeHeaderSize] ^= 1; }, true},
        {"second entry shares the first hash",
         [](auto& b) { std::copy(b.begin() + 41, b.begin() + 45, b.begin() + 49); }, true},
        {"member size past the end", [](auto& b) { b[kGKVolumeHeaderSize + 16 + 24] = 0xFF; }, false},
        {"record offset past the end", [](auto& b) { b[kGKVolumeHeaderSize + 15] = 0x7F; }, false},
        {"no magic", [](auto& b) { b[1] = 'x'; }, false},
        {"cut", [](auto& b) { b.resize(b.size() - 1); }, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> edited = bytes;
        c.edit(edited);
        filetest::WriteBytes(dir + "/bad.gkv", edited);
        EXPECT_NE(RunGk({"vol", "verify", dir + "/bad.gkv"}), 0) << c.what;
        EXPECT_EQ(RunGk({"vol", "list", dir + "/bad.gkv"}) == 0, c.listable) << c.what;
    }
}

TEST(ChunkCommand, DumpShowsTheTree) {
    std::string dir = testenv::MakeTempDir("chunk");
    std::string path = dir + "/ui.gki";
    {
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
    std::string text;
    ASSERT_EQ(RunGk({"chunk", "dump", path}, &text), 0);
    EXPECT_EQ(text,
              "ITF:  offset 0  size 20  container\n"
              "  INF:  offset 8  size 4  u16 1000\n"
              "  BTN:  offset 20  size 0\n"
              "PAR:  offset 28  size 2  u16 1100\n");
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(path, bytes);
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
        filetest::WriteBytes(dir + "/bad.gki", edited);
        std::string err;
        EXPECT_NE(RunGk({"chunk", "dump", dir + "/bad.gki"}, nullptr, &err), 0) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
}

TEST(LzCommand, PackAndUnpackRoundTrip) {
    std::string dir = testenv::MakeTempDir("lz");
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "gear " + std::to_string(i % 37) + "\n";
    filetest::WriteText(dir + "/in.txt", text);
    for (bool stored : {false, true}) {
        std::vector<std::string> pack = {"lz", "pack", dir + "/in.txt", dir + "/in.blk"};
        if (stored) pack.push_back("--stored");
        ASSERT_EQ(RunGk(pack), 0);
        ASSERT_EQ(RunGk({"lz", "unpack", dir + "/in.blk", dir + "/out.txt"}), 0);
        EXPECT_EQ(ReadText(dir + "/out.txt"), text);
        EXPECT_EQ(platform::FileSize(dir + "/in.blk") < static_cast<int64_t>(text.size()), !stored);
    }
    filetest::WriteText(dir + "/junk.blk", "\x84junk");
    EXPECT_NE(RunGk({"lz", "unpack", dir + "/junk.blk", dir + "/x"}), 0);
    filetest::WriteText(dir + "/empty.txt", "");
    EXPECT_NE(RunGk({"lz", "pack", dir + "/empty.txt", dir + "/x"}), 0);
}

}  // namespace
