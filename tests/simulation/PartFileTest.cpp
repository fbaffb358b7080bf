/*
 * Tests reading, writing and applying part property files stored as a "PAR:" chunk. The fixture
 * writes raw chunk bytes into a per-type file in a temporary folder. Load parses that file with
 * ReadPartFile and passes the result to ApplyPartFile only when parsing succeeds, so a refused
 * file can never touch the type record. Most tests build valid content with TypeBuilder and
 * serialize it with BuildPartChunk. They then patch single u16 fields or truncate the bytes to
 * trigger each refusal. Other tests check the outline table built from accepted content, the
 * mirrored variants, and that unloading an alias leaves the shared table alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/GKBFile.h"
#include "core/GKError.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "tests/simulation/SimTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

class PartFiles : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        dir = testenv::MakeTempDir("parfiles");
    }
    // Writes the chunk bytes as the type's property file in the test folder.
    std::string Write(int32_t type, const std::vector<uint8_t>& chunk, const char* tag = "PAR:") {
        // The path comes from PartFileName(type), so the file sits under the name the type's
        // loader looks for.
        std::string name = dir + "/" + PartFileName(type);
        GKBFile f(name.c_str(), "wb");
        // The tag parameter lets a test write the same bytes under another tag, such as "PAX:", to
        // check that the reader needs the PAR: chunk.
        EXPECT_TRUE(f.BeginChunk(tag));
        f.Write(chunk.data(), chunk.size());
        f.EndChunk();
        return name;
    }
    // Parsing comes first and applying happens only on success, so each refusal row returns false
    // before ApplyPartFile runs.
    bool Load(int32_t type, const std::string& name) {
        PartFileContent c;
        if (!ReadPartFile(name.c_str(), type, c)) return false;
        ApplyPartFile(Sim(), type, c);
        return true;
    }
    // This is the baseline content: a 10 x 10 box with two frames of four points each. The refusal
    // rows mutate it.
    static PartFileContent Square(int32_t type) { return TypeBuilder(type).Box(10, 10).Frames(2).Content(); }
    std::string dir;
};

// Stores v little-endian, low byte first; for example, 0x14A writes 0x4A at at and 0x01 at at + 1.
// The caller must keep at + 1 inside b.
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

TEST_F(PartFiles, WriterAndReaderRoundTrip) {
    PartFileContent c = Square(5);
    std::string name = dir + "/round.par";
    ASSERT_TRUE(WritePartFile(name.c_str(), c));
    PartFileContent back;
    ASSERT_TRUE(ReadPartFile(name.c_str(), 5, back)) << GKLastErrorText();
    EXPECT_EQ(BuildPartChunk(back), BuildPartChunk(c));
    // Each frame's words are (point count, 0) and only its last point has the end flag.
    std::vector<uint8_t> bytes = BuildPartChunk(c);
    // The size is a 36-byte header plus, for each of the two frames, 4 bytes of words and four
    // 6-byte points: 36 + 2 * 28 = 92.
    ASSERT_EQ(bytes.size(), 36u + 2 * (4 + 4 * 6));
    EXPECT_EQ(bytes[36], 4);
    EXPECT_EQ(bytes[38], 0);
    // Frame 0's point 3 starts at 40 + 18 = 58, so byte 59 is the high byte of its first u16,
    // where 0x40 marks the end. Point 0's matching byte, 41, stays clear.
    EXPECT_EQ(bytes[40 + 3 * 6 + 1], 0x40);
    EXPECT_EQ(bytes[40 + 1], 0x00);
}

TEST_F(PartFiles, RefusalsLeaveTheRecordAsItWas) {
    const std::vector<uint8_t> good = BuildPartChunk(Square(5));
    struct Row {
        const char* name;
        size_t at;  // a u16 to change, or SIZE_MAX for none
        uint16_t value;
        size_t cut;  // bytes kept, or 0 for all
        const char* tag;
    };
    // Going by the row names, the patched offsets are: 0 magic, 4 version, 6 type id, 32 frame
    // count and 34 total point count. Offsets from 40 on fall inside frame 0's points.
    const size_t none = SIZE_MAX;
    // clang-format off
    const Row rows[] = {
        {"version 0",               4, 0,      0, "PAR:"},
        {"version 0x14A",           4, 0x14A,  0, "PAR:"},
        {"another type id",         6, 6,      0, "PAR:"},
        {"no PAR: chunk",           none, 0,   0, "PAX:"},
        {"wrong magic",             0, 0x5858, 0, "PAR:"},
        {"header cut short",        none, 0,   30, "PAR:"},
        {"F = 0 with points",       32, 0,     0, "PAR:"},
        {"total not P",             34, 6,     0, "PAR:"},
        {"P not a multiple of F",   34, 7,     0, "PAR:"},
        {"no terminator",           40 + 3 * 6, 0, 0, "PAR:"},
        {"points past the chunk",   none, 0,   good.size() - 4, "PAR:"},
        {"first frame short",       40 + 2 * 6, 0x4000, 0, "PAR:"},
    };
    // clang-format on
    for (const Row& r : rows) {
        // Each row starts from a reset world, so an earlier row cannot leave state that the next
        // comparison picks up.
        ResetSimWorld(Sim());
        PartTypeRecord before = PartType(Sim(), 5);
        std::vector<uint8_t> bytes = good;
        if (r.at != none) PutU16(bytes, r.at, r.value);
        // The cut row keeps all but the last 4 bytes, so the final point of frame 1 runs past the
        // chunk's end.
        if (r.cut) bytes.resize(r.cut);
        EXPECT_FALSE(Load(5, Write(5, bytes, r.tag))) << r.name;
        EXPECT_EQ(PartType(Sim(), 5).outlines, before.outlines) << r.name;
        EXPECT_EQ(PartType(Sim(), 5).mass, before.mass) << r.name;
        EXPECT_EQ(PartType(Sim(), 5).imageW, before.imageW) << r.name;
    }
}

TEST_F(PartFiles, UnequalFramesAreRefusedBeforeAllocating) {
    PartFileContent c = Square(5);
    // Moving one point from frame 0 to frame 1 keeps the total at 8, which is still a multiple of
    // 2. The header checks therefore pass, and only the per-frame walk can catch frame 0 ending
    // after 3 points.
    c.frames[0].points.pop_back();
    c.frames[1].points.push_back(c.frames[1].points.back());
    std::vector<uint8_t> bytes = BuildPartChunk(c);
    PartFileContent out;
    EXPECT_FALSE(ParsePartChunk(bytes.data(), bytes.size(), 5, out));
    EXPECT_EQ(GKLastError, GKErrBadFormat);
    EXPECT_NE(GKLastErrorText().find("shorter"), std::string::npos) << GKLastErrorText();
}

TEST_F(PartFiles, AcceptedFields) {
    PartFileContent c = Square(5);
    c.version = 1;
    // Version 1 and a zero mass are both accepted; after applying, the record reads a mass of
    // 1000.
    c.mass = 0;
    ASSERT_TRUE(Load(5, Write(5, BuildPartChunk(c))));
    EXPECT_EQ(PartType(Sim(), 5).mass, 1000);
    EXPECT_EQ(PartType(Sim(), 5).pointsPerFrame, 4);
    ASSERT_NE(PartType(Sim(), 5).outlines, nullptr);
    EXPECT_EQ(PartType(Sim(), 5).outlines->FrameCount(), 2);

    // No points but variant bits: nothing to mirror, and no table.
    c = TypeBuilder(6).Content();
    c.variantFlags = kPartVariantX | kPartVariantY;
    ASSERT_TRUE(Load(6, Write(6, BuildPartChunk(c))));
    // Variant flags without points produce no outline table at all.
    EXPECT_EQ(PartType(Sim(), 6).outlines, nullptr);
    EXPECT_EQ(PartType(Sim(), 6).mass, 100);
}

TEST_F(PartFiles, VariantsComeInOrderAndKeepTheWinding) {
    // An L-free wedge in a 10 x 8 image: points (9, 0), (9, 7), (0, 7).
    TypeBuilder(5).Wedge(10, 8).Variants(kPartVariantX | kPartVariantY).Build();
    OutlineTable* t = PartType(Sim(), 5).outlines;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->FrameCount(), 4);
    auto points = [&](int32_t frame) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (int32_t i = 0; i < 3; ++i) v.push_back({t->Frame(frame)[i].x, t->Frame(frame)[i].y});
        return v;
    };
    using P = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(points(0), (P{{9, 0}, {9, 7}, {0, 7}}));
    // Mirroring left-right maps x to 9 - x, giving (0, 0), (0, 7), (9, 7). Reversing that order
    // gives the expected list; frame 2 does the same with y to 7 - y.
    EXPECT_EQ(points(1), (P{{9, 7}, {0, 7}, {0, 0}}));  // left-right: reversed
    EXPECT_EQ(points(2), (P{{0, 0}, {9, 0}, {9, 7}}));  // top-bottom: reversed
    EXPECT_EQ(points(3), (P{{0, 7}, {0, 0}, {9, 0}}));  // both: order kept
    // Every variant faces the same way round: one edge per quadrant set, no face inverted.
    for (int32_t f = 0; f < 4; ++f) {
        // This is the shoelace sum. For frame 0 it is 63 + 63 - 63 = 63, and with y growing
        // downward a positive sum means clockwise on screen.
        int64_t area = 0;
        for (int32_t i = 0; i < 3; ++i) {
            const OutlinePoint &p = t->Frame(f)[i], &q = t->Frame(f)[(i + 1) % 3];
            area += int64_t(p.x) * q.y - int64_t(q.x) * p.y;
        }
        EXPECT_GT(area, 0) << "frame " << f << " is not clockwise on screen";
    }
}

TEST_F(PartFiles, MirrorShapeDoesNothingWithoutPointsOrMode) {
    TypeBuilder(5).Box(10, 10).Build();
    OutlinePoint src[4] = {{1, 2, 0}, {3, 4, 0}, {5, 6, 0}, {7, 8, 0}}, dst[4] = {};
    // Mode 0 writes nothing, so dst[0].x stays 0. The null src and null dst calls must also return
    // without writing.
    MirrorShape(Sim(), 5, src, dst, 0);
    EXPECT_EQ(dst[0].x, 0);
    MirrorShape(Sim(), 5, nullptr, dst, 2);
    MirrorShape(Sim(), 5, src, nullptr, 2);
    MirrorShape(Sim(), 5, src, dst, 2);
    EXPECT_EQ(dst[3].x, 8);
    // The values fit 9 - x taken in reverse order: dst[0] = 9 - 7 = 2 and dst[3] = 9 - 1 = 8.
    EXPECT_EQ(dst[0].x, 2);
}

TEST_F(PartFiles, AnAliasLoadsOnlyItsAnimation) {
    TypeBuilder(121).Box(10, 10).NoAnimation().Build();
    ASSERT_NE(PartType(Sim(), 121).outlines, nullptr);
    // Type 203 is unloaded while type 121 still holds the outline table. The table must survive,
    // and it is freed only when 121 itself is unloaded.
    UnloadPartType(Sim(), 203);
    EXPECT_NE(PartType(Sim(), 121).outlines, nullptr) << "the alias freed the shared table";
    EXPECT_FALSE(LoadPartType(Sim(), 203));
    UnloadPartType(Sim(), 121);
    EXPECT_EQ(PartType(Sim(), 121).outlines, nullptr);
    EXPECT_EQ(PartType(Sim(), 121).pointsPerFrame, 0);
}

}  // namespace
