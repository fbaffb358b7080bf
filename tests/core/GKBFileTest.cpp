/*
 * Tests GKBFile, a file of chunks, each a 4-byte tag and a 32-bit size word in which bit 31 marks
 * a container of child chunks. Files are built byte by byte with Chunk and Cat and written to a
 * per-test folder. FindChunk is driven through scripted steps, each followed by a short read that
 * shows where the file was left. Writer output from BeginChunk, EndChunk and Close is compared
 * with the same hand-built layout, and damaged files and a volume member are searched the same
 * way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/GKBFile.h"
#include "core/GKFileBytes.h"
#include "core/GKFileSource.h"
#include "platform/Files.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/support/TestEnv.h"

namespace {

// One chunk by hand: header and data, bit 31 on when `container`.
std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& data, bool container = false) {
    // The 8-byte header comes first, so data starts at offset 8: Chunk("BTN:", "b1") is 10 bytes
    // with size word 2, and the container flag lives only in the size word.
    std::vector<uint8_t> out(8 + data.size());
    std::memcpy(out.data(), tag, 4);
    GKPutU32(out.data() + 4, static_cast<uint32_t>(data.size()) | (container ? 0x80000000u : 0));
    std::copy(data.begin(), data.end(), out.begin() + 8);
    return out;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class GKBFileTest : public testing::Test {
protected:
    void SetUp() override { dir = testenv::MakeTempDir("bfile"); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string path = dir + "/" + name;
        filetest::WriteBytes(path, bytes);
        return path;
    }
    std::string dir;
};

// The interface-file shape: a container with children, loose chunks, a second container.
std::vector<uint8_t> SampleFile() {
    using filetest::Bytes;
    // File order: ITF holding INF "in", BTN "b1", BTN "b2"; top-level BTN "t1"; ITF holding BTN
    // "b3"; top-level BTN "t2", "t3"; PAR "pa". The first ITF's size word is 30 (three 10-byte
    // children) with bit 31.
    return Cat(
        {Chunk("ITF:",
               Cat({Chunk("INF:", Bytes("in")), Chunk("BTN:", Bytes("b1")), Chunk("BTN:", Bytes("b2"))}),
               true),
         Chunk("BTN:", Bytes("t1")), Chunk("ITF:", Chunk("BTN:", Bytes("b3")), true),
         Chunk("BTN:", Bytes("t2")), Chunk("BTN:", Bytes("t3")), Chunk("PAR:", Bytes("pa"))});
}

// One scripted call: FindChunk(path, n) must return found, then data must be readable from where
// the call left the file.
struct Step {
    const char* path;
    int32_t n;
    bool found;
    const char* data;  // two bytes read after the call ("" reads nothing); after a miss, the
                       // bytes of the chunk found before, where the file was put back
};

// n = 0 moves to the next match, n = k finds the k-th match from the file's start. Reading "IN"
// after finding ITF: shows a container's data opens with its first child's header. A top-level
// path such as BTN: with n = 3 gives t3 because b1 to b3 are children and are not counted.
TEST_F(GKBFileTest, FindChunkSequencing) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"next match after each read, then the end",
         {{"BTN:", 0, true, "t1"},
          {"BTN:", 0, true, "t2"},
          {"BTN:", 0, true, "t3"},
          {"BTN:", 0, false, "t3"}}},
        {"same chunk again while still at its data",
         {{"BTN:", 0, true, ""}, {"BTN:", 0, true, ""}, {"BTN:", 0, true, "t1"}, {"BTN:", 0, true, "t2"}}},
        {"n = 1 finds the chunk again from its start",
         {{"ITF:", 0, true, "IN"},
          {"ITF:", 1, true, "IN"},
          {"ITF:", 2, true, "BT"},
          {"ITF:", 1, true, "IN"}}},
        {"children follow their container",
         {{"ITF:", 0, true, "I"},
          {"ITF:INF:", 0, true, "in"},
          {"ITF:BTN:", 0, true, "b1"},
          {"ITF:BTN:", 0, true, "b2"},
          {"ITF:BTN:", 0, true, "b3"},
          {"ITF:BTN:", 0, false, "b3"}}},
        {"n-th child counts across containers in file order",
         {{"ITF:BTN:", 2, true, "b2"},
          {"ITF:BTN:", 3, true, "b3"},
          {"ITF:BTN:", 1, true, "b1"},
          {"ITF:BTN:", 2, true, "b2"},
          {"ITF:BTN:", 2, true, "b2"},
          {"ITF:BTN:", 4, false, "b2"}}},
        {"a top-level n-th match skips children",
         {{"BTN:", 3, true, "t3"}, {"BTN:", 4, false, "t3"}, {"BTN:", 1, true, "t1"}}},
        {"nothing after the last chunk", {{"PAR:", 0, true, "pa"}, {"ITF:", 0, false, "pa"}}},
        {"paths of other lengths",
         {{"ITF:BT", 0, false, ""}, {"ITF:BTN:INF:", 1, false, ""}, {"", 0, false, ""}}},
        {"a missing tag leaves the place",
         {{"BTN:", 0, true, ""}, {"XYZ:", 0, false, "t1"}, {"BTN:", 0, true, "t2"}}},
    };
    std::string path = Write("sample.gki", SampleFile());
    for (const Case& c : cases) {
        // A fresh file per case, so every case starts at offset 0.
        GKBFile file(path.c_str(), "rb");
        ASSERT_TRUE(file.IsOpen());
        int i = 0;
        for (const Step& s : c.steps) {
            EXPECT_EQ(file.FindChunk(s.path, s.n), s.found) << c.what << ", step " << i;
            // An empty data string skips the read, leaving the file at the found chunk's data. got
            // holds two bytes, enough for every data string here.
            size_t want = std::strlen(s.data);
            char got[2] = {};
            if (want) {
                ASSERT_EQ(file.Read(got, want), want) << c.what << ", step " << i;
                EXPECT_EQ(std::string(got, want), s.data) << c.what << ", step " << i;
            }
            ++i;
        }
    }
}

// Invalid calls must fail first: EndChunk with nothing open, 3- or 5-character tags and a null
// tag. At most two levels may be open.
TEST_F(GKBFileTest, WriterNestsAndPatchesSizes) {
    std::string path = dir + "/written.gkb";
    {
        GKBFile out(path.c_str(), "wb");
        ASSERT_TRUE(out.IsOpen());
        EXPECT_FALSE(out.EndChunk());
        EXPECT_FALSE(out.BeginChunk("AB:"));
        EXPECT_FALSE(out.BeginChunk("ABCDE"));
        EXPECT_FALSE(out.BeginChunk(nullptr));
        ASSERT_TRUE(out.BeginChunk("AAA:"));
        out.Write("x", 1);
        ASSERT_TRUE(out.BeginChunk("BBB:"));
        out.Write("hello", 5);
        // Tell taken before the refused third level shows that a failed BeginChunk writes no
        // header.
        int64_t before = out.Tell();
        EXPECT_FALSE(out.BeginChunk("CCC:")) << "a third level";
        EXPECT_EQ(out.Tell(), before) << "nothing written";
        EXPECT_TRUE(out.EndChunk());
        EXPECT_TRUE(out.EndChunk());
        ASSERT_TRUE(out.BeginChunk("DDD:"));
        out.Write("12", 2);
        ASSERT_TRUE(out.BeginChunk("EEE:"));
        out.Write("3", 1);
        // Closing ends both open chunks.
        EXPECT_EQ(out.Close(), 0);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    using filetest::Bytes;
    // Sizes come from what was written: AAA: holds 1 byte plus the 13-byte BBB: chunk, so its size
    // word is 14 with bit 31 for having a child. BBB: and EEE: have no children and get no flag.
    std::vector<uint8_t> expect = Cat({Chunk("AAA:", Cat({Bytes("x"), Chunk("BBB:", Bytes("hello"))}), true),
                                       Chunk("DDD:", Cat({Bytes("12"), Chunk("EEE:", Bytes("3"))}), true)});
    EXPECT_EQ(bytes, expect);
}

// WriteString with 0 stores the text and its NUL, so each SEQ: chunk is 5 bytes ("seq0" plus NUL)
// at level 2 under its ANI:.
TEST_F(GKBFileTest, WrittenFileReadsBack) {
    std::string path = dir + "/round.gka";
    {
        GKBFile out(path.c_str(), "wb");
        for (int i = 0; i < 3; ++i) {
            out.BeginChunk("ANI:");
            out.BeginChunk("SEQ:");
            out.WriteString(("seq" + std::to_string(i)).c_str(), 0);
            out.EndChunk();
            out.EndChunk();
        }
    }  // the destructor ends nothing more and closes
    GKBFile in(path.c_str(), "rb");
    char text[8];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(in.FindChunk("ANI:SEQ:", 0));
        EXPECT_EQ(in.ChunkSize(), 5);
        EXPECT_EQ(in.ChunkLevel(), 2);
        in.ReadString(text, sizeof text);
        EXPECT_EQ(std::string(text), "seq" + std::to_string(i));
    }
    EXPECT_FALSE(in.FindChunk("ANI:SEQ:", 0));
}

// Every malformed file fails the search at the bad chunk and never reads outside the file.
TEST_F(GKBFileTest, MalformedFilesFailCleanly) {
    using filetest::Bytes;
    // Overwrites a built chunk's size word and keeps its data, making sizes that disagree with the
    // bytes.
    auto withSize = [](std::vector<uint8_t> chunk, uint32_t word) {
        GKPutU32(chunk.data() + 4, word);
        return chunk;
    };
    // In "child overruns its parent" the 40 p bytes keep the file long enough that only ITF:'s
    // size of 9 bounds the child's claimed 40. In "found before the damage" the chunk at offset 0
    // is still found though the next claims 999 bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* path;
        bool found;
    } cases[] = {
        {"well formed", Chunk("PAR:", Bytes("ok")), "PAR:", true},
        {"first byte a space", Chunk(" AR:", Bytes("ok")), " AR:", false},
        {"first byte 0x80",
         Chunk("\x80"
               "AR:",
               Bytes("ok")),
         "\x80"
         "AR:",
         false},
        {"control byte in the first four", Chunk("PA\x01:", Bytes("ok")), "PA\x01:", false},
        {"empty file", {}, "PAR:", false},
        {"shorter than a tag", Bytes("PA"), "PA", false},
        {"header cut", Cat({Chunk("AAA:", {}), Bytes("PAR:")}), "PAR:", false},
        {"size past the end", withSize(Chunk("PAR:", Bytes("ok")), 1000), "PAR:", false},
        {"size with bit 31 past the end", withSize(Chunk("PAR:", Bytes("ok")), 0xFFFFFFFFu), "PAR:", false},
        {"next chunk past the end", Cat({Chunk("AAA:", {}), withSize(Chunk("PAR:", Bytes("ok")), 3)}),
         "PAR:", false},
        {"child overruns its parent",
         Cat({Chunk("ITF:", withSize(Chunk("BTN:", Bytes("b")), 40), true),
              Chunk("PAR:", Bytes("pppppppppppppppppppppppppppppppppppppppp"))}),
         "ITF:BTN:", false},
        {"child header cut by its parent's end",
         Cat({Chunk("ITF:", Bytes("BTN:"), true), Chunk("PAR:", Bytes("p"))}), "PAR:", false},
        {"container at the third level", Chunk("ITF:", Chunk("BTN:", Chunk("XXX:", Bytes("x")), true), true),
         "ITF:XXX:", false},
        {"found before the damage", Cat({Chunk("PAR:", Bytes("ok")), withSize(Chunk("BAD:", {}), 999)}),
         "PAR:", true},
    };
    for (const Case& c : cases) {
        std::string path = Write("bad.bin", c.bytes);
        GKBFile file(path.c_str(), "rb");
        ASSERT_TRUE(file.IsOpen()) << c.what;
        // n = 0 and n = 1 must agree. Tell must be 8 after a match, since each match here is the
        // chunk at offset 0, and 0 after a miss, so a failed search puts the file back at its
        // start.
        EXPECT_EQ(file.FindChunk(c.path, 0), c.found) << c.what;
        EXPECT_EQ(file.FindChunk(c.path, 1), c.found) << c.what;
        EXPECT_EQ(file.Tell(), c.found ? 8 : 0) << c.what;
    }
}

// first.txt precedes screen.gki in the volume, so finding PAR: and reading "pa" shows chunk
// offsets hold inside a member that does not start the volume. Only one PAR: exists, so n = 2
// fails.
TEST_F(GKBFileTest, ChunksInsideAVolumeMember) {
    GKResetFileSources();
    std::vector<uint8_t> file = SampleFile();
    std::string volume =
        filetest::MakeVolume(dir + "/ui.gkv", {{"first.txt", filetest::Bytes("zzzz")}, {"screen.gki", file}});
    GKBFile in((volume + "|screen.gki").c_str(), "rb");
    ASSERT_TRUE(in.IsOpen());
    EXPECT_TRUE(in.FindChunk("PAR:", 1));
    char got[2];
    ASSERT_EQ(in.Read(got, 2), 2u);
    EXPECT_EQ(std::string(got, 2), "pa");
    EXPECT_FALSE(in.FindChunk("PAR:", 2));
}

}  // namespace
