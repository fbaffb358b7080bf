/*
 * Tests that write bitmap tables to a temporary directory, load them back under different flag
 * sets and check the pixels, directory, palette, references and error results. The files covered
 * are chunked 8- and 16-bit tables from the writer, hand-built old-version tables, compiled
 * run-image tables and Windows bitmaps. Malformed copies are made by patching bytes of a good
 * file. A table is a shared resource keyed by its path, so each test ends with Remove. Tests that
 * rewrite one file name in a loop call GKResource::ResetList first, so that Load does not hand
 * back the table listed on the previous pass.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/GKBFile.h"
#include "core/GKBlock.h"
#include "core/GKError.h"
#include "core/GKFileBytes.h"
#include "core/GKLz.h"
#include "core/GKResource.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKBitmapTableWriter.h"
#include "graphics/GKPalette.h"
#include "graphics/GKRunBitmap.h"
#include "graphics/GKWinBitmap.h"
#include "platform/Files.h"
#include "tests/core/GKFileTestUtil.h"
#include "tests/graphics/GKBitmapTableTestUtil.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GraphicsTestFixture.h"
#include "tests/support/TestEnv.h"

namespace {

using tabletest::Cel;
using tabletest::MakeCel;
using tabletest::SamePixels;

// Byte positions in a one-cel 8-bit chunked table as the writer lays it out.
constexpr size_t kInfVersion = 8, kInfCount = 10, kInfBits = 12, kInfWidth = 18, kInfHeight = 20;
// Worked out, 22 + 8 + 1024 + 8 = 1062. The 1024 bytes match 256 palette entries of four bytes, so
// the one cel's record (width, height, block) starts at byte 1062.
constexpr size_t kRecord8 = 22 + 8 + 1024 + 8;  // INF:, PAL:, BMP: header

// Each index gets its own red value and a reversed green value, so a wrong palette lookup shows in
// the drawn colour. BuildColorTable must run after the entries are set, because 8-bit cels draw
// through colorTable, not through the entries.
GKPalette TestPalette() {
    GKPalette p;
    // The blue value wraps as a byte: for i = 100, 500 becomes 244.
    for (int i = 0; i < 256; ++i) p.entries[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 5), 0};
    p.BuildColorTable();
    return p;
}

class BitmapTable : public GraphicsTest {
protected:
    // Each test gets a fresh temporary directory, so names such as "c.gkb" do not collide between
    // tests.
    void SetUp() override {
        GraphicsTest::SetUp();
        dir = testenv::MakeTempDir("table");
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }

    // Only the GKBitmap headers are copied. Their pixel pointers still point into the Cel vectors,
    // which live for the whole call. `unpadded` asks the writer to store rows without padding to
    // four bytes.
    std::string WriteTable(const std::string& name, int bits, const std::vector<Cel>& cels,
                           bool unpadded = false) {
        std::vector<GKBitmap> bms;
        for (const Cel& c : cels) bms.push_back(c.bm);
        GKPalette palette = TestPalette();
        EXPECT_TRUE(
            GKWriteBitmapTable(Path(name).c_str(), bits, bms.data(), int(bms.size()), &palette, unpadded));
        return Path(name);
    }

    std::string WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        filetest::WriteBytes(Path(name), bytes);
        return Path(name);
    }

    std::vector<uint8_t> ReadBytes(const std::string& path) {
        std::vector<uint8_t> b;
        EXPECT_TRUE(platform::ReadWholeFile(path, b)) << path;
        return b;
    }

    std::string dir;
};

// Four cels of different sizes and seeds. The last one has a source stride of 32, wider than its
// 13 * bytesPerPixel row, so the writer is also fed padded source rows.
std::vector<Cel> SomeCels(int bytesPerPixel) {
    return {MakeCel(5, 3, bytesPerPixel, 1), MakeCel(8, 8, bytesPerPixel, 2), MakeCel(1, 1, bytesPerPixel, 3),
            MakeCel(13, 2, bytesPerPixel, 4, 32)};
}

// pixelsAtLoad says whether Load has already read the pixels of a cel, and not just its directory
// entry.
struct LoadCase {
    const char* name;
    uint32_t flags;
    bool pixelsAtLoad;
};

// Every depth through every way of loading: the pixels come back exactly.
TEST_F(BitmapTable, RoundTripLazyAndEager) {
    // Lazy alone defers even the directory. Directory reads the sizes, and without Lazy it reads
    // the pixels too. KeepOpen and NoOffsets vary how lazy reads find their records. 0 defers
    // everything.
    const LoadCase loads[] = {
        {"lazy", GKBitmapTableLazy, false},
        {"lazy directory at load", GKBitmapTableLazy | GKBitmapTableDirectory, false},
        {"lazy kept open", GKBitmapTableLazy | GKBitmapTableDirectory | GKBitmapTableKeepOpen, false},
        {"lazy no offsets", GKBitmapTableLazy | GKBitmapTableDirectory | GKBitmapTableNoOffsets, false},
        {"directory", GKBitmapTableDirectory, true},
        {"read all", GKBitmapTableReadAll, true},
        {"none", 0, false},
    };
    for (int bpp : {1, 2}) {
        const std::vector<Cel> cels = SomeCels(bpp);
        const std::string file = WriteTable(bpp == 1 ? "eight.gkb" : "sixteen.gkb", bpp * 8, cels);
        for (const LoadCase& c : loads) {
            SCOPED_TRACE(std::string(c.name) + (bpp == 1 ? " 8-bit" : " 16-bit"));
            GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), c.flags);
            ASSERT_NE(t, nullptr);
            // Only Directory or ReadAll makes Count nonzero straight after Load. Otherwise the
            // directory is read on the first GetBitmap.
            const bool directoryRead = c.flags & (GKBitmapTableDirectory | GKBitmapTableReadAll);
            EXPECT_EQ(t->Count(), directoryRead ? 4 : 0);
            if (directoryRead) {
                EXPECT_EQ(t->Entry(1)->pixels != nullptr, c.pixelsAtLoad);
                EXPECT_EQ(t->Entry(3)->width, 13) << "sizes from the directory";
            }
            EXPECT_EQ(t->KeepsFileOpen(), (c.flags & GKBitmapTableKeepOpen) != 0);
            // Reading from the last cel down checks cels fetched out of file order, including lazy
            // reads.
            for (int i = 3; i >= 0; --i) {
                GKBitmap* bm = t->GetBitmap(i);
                ASSERT_NE(bm, nullptr);
                EXPECT_TRUE(SamePixels(*bm, cels[size_t(i)].bm)) << "cel " << i;
                // Loaded rows are padded to a multiple of four bytes. For example, a 16-bit cel of
                // width 13 has 26 bytes, and (26 + 3) & ~3 = 28. An 8-bit cel of width 5 has
                // stride 8.
                EXPECT_EQ(bm->stride, (bpp * bm->width + 3) & ~3);
                // Only 8-bit cels point at the table palette's colour table. 16-bit cels carry
                // direct colours and get none.
                EXPECT_EQ(bm->colorTable, bpp == 1 ? t->Palette()->colorTable : nullptr);
            }
            EXPECT_EQ(t->TableFormat(), GKBitmapTable::Chunked);
            EXPECT_EQ(t->Version(), 1001);
            EXPECT_EQ((t->Offsets() != nullptr), !(c.flags & GKBitmapTableNoOffsets));
            // Remove returns true here because this is the only reference;
            // SameNameTwiceIsOneTableWithTwoReferences shows the false case.
            EXPECT_TRUE(t->Remove());
        }
    }
}

// An 8-bit cel drawn into 16-bit buffers of both layouts must come out as its palette colour in
// that layout.
TEST_F(BitmapTable, EightBitCelsDrawThroughTheirPalette) {
    const std::string file = WriteTable("draw.gkb", 8, {MakeCel(6, 4, 1, 5)});
    GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), GKBitmapTableLazy);
    GKBitmap* bm = t->GetBitmap(0);
    ASSERT_NE(bm, nullptr);
    for (int format : {565, 555}) {
        auto buffer = gktest::MakeBuffer16(10, 10, format);
        buffer->Draw(bm, 2, 3, 0);
        const GKPalette p = TestPalette();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                // The cel's byte is a palette index. The expected value is packed as 555 first and
                // then converted when the buffer is 565.
                const auto& e = p.entries[bm->pixels[y * bm->stride + x]];
                const uint16_t in555 = GKPackPixel(e.red, e.green, e.blue, 555);
                EXPECT_EQ(gktest::Pixel16(*buffer, 2 + x, 3 + y),
                          format == 565 ? GKConvert555To565(in555) : in555);
            }
    }
    t->Remove();
}

TEST_F(BitmapTable, SameNameTwiceIsOneTableWithTwoReferences) {
    const std::string file = WriteTable("shared.gkb", 8, SomeCels(1));
    GKBitmapTable* a = GKBitmapTable::Load(file.c_str(), GKBitmapTableLazy);
    // A second Load of the same path returns the listed table and only adds a reference. It reads
    // nothing, so with the first call's Lazy flag Count stays 0.
    GKBitmapTable* b = GKBitmapTable::Load(file.c_str(), GKBitmapTableReadAll);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->References(), 2);
    EXPECT_EQ(b->LoadFlags(), uint32_t(GKBitmapTableLazy)) << "the second call's flags have no effect";
    EXPECT_EQ(a->Count(), 0);
    // While a reference remains, Remove returns false and the table stays findable by its path.
    EXPECT_FALSE(a->Remove());
    EXPECT_NE(GKResource::Find(file.c_str()), nullptr);
    EXPECT_TRUE(a->Remove());
    EXPECT_EQ(GKResource::Find(file.c_str()), nullptr);
}

TEST_F(BitmapTable, KeepOpenOnlyWithLazy) {
    const std::string file = WriteTable("open.gkb", 8, SomeCels(1));
    // KeepOpen is dropped when Lazy is absent, as LoadFlags shows below.
    GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), GKBitmapTableKeepOpen | GKBitmapTableDirectory);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->KeepsFileOpen());
    EXPECT_EQ(t->LoadFlags(), uint32_t(GKBitmapTableDirectory));
    t->Remove();
    // A missing file is not listed, even with Lazy and KeepOpen.
    EXPECT_EQ(GKBitmapTable::Load(Path("absent.gkb").c_str(), GKBitmapTableKeepOpen | GKBitmapTableLazy),
              nullptr);
    EXPECT_EQ(GKResource::Find(Path("absent.gkb").c_str()), nullptr);
}

TEST_F(BitmapTable, UnknownFormatFailsToLoadAndIsNotListed) {
    // With Directory the format is checked at load, so the load fails and nothing is listed. With
    // 0 the failure comes only on GetBitmap.
    const std::string file = WriteBytes("junk.gkb", filetest::Bytes("JUNK this is not a table"));
    EXPECT_EQ(GKBitmapTable::Load(file.c_str(), GKBitmapTableDirectory), nullptr);
    EXPECT_EQ(GKResource::Find(file.c_str()), nullptr);
    GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), 0);
    ASSERT_NE(t, nullptr) << "without 0x80 the load itself succeeds";
    EXPECT_EQ(t->GetBitmap(0), nullptr);
    EXPECT_EQ(t->Count(), 0);
    t->Remove();
}

TEST_F(BitmapTable, SpecialIndices) {
    const std::string file = WriteTable("index.gkb", 8, SomeCels(1));
    GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), GKBitmapTableLazy);
    // kDirectory reads the directory and returns no bitmap. Under Lazy the cels' pixels stay
    // unread.
    EXPECT_EQ(t->GetBitmap(GKBitmapTable::kDirectory), nullptr);
    EXPECT_EQ(t->Count(), 4);
    EXPECT_EQ(t->Entry(0)->pixels, nullptr) << "lazy: the directory alone";
    // Index 4 is one past the four cels and gives null. kAll reads every cel's pixels and still
    // returns null.
    EXPECT_EQ(t->GetBitmap(4), nullptr);
    EXPECT_EQ(t->GetBitmap(GKBitmapTable::kAll), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_NE(t->Entry(i)->pixels, nullptr);

    // Unload frees a cel's pixels but keeps its directory entry, so its sizes stay known.
    t->Unload(2);
    EXPECT_EQ(t->Entry(2)->pixels, nullptr);
    EXPECT_EQ(t->Entry(2)->width, 1) << "the entry stays";
    t->Unload(GKBitmapTable::kAll);
    EXPECT_EQ(t->Entry(0)->pixels, nullptr);
    // A lazy table reads an unloaded cel again on demand.
    EXPECT_NE(t->GetBitmap(0)->pixels, nullptr) << "read again";
    t->Remove();

    // Without the lazy flag the directory request reads every cel too.
    t = GKBitmapTable::Load(file.c_str(), 0);
    EXPECT_EQ(t->GetBitmap(GKBitmapTable::kDirectory), nullptr);
    EXPECT_NE(t->Entry(3)->pixels, nullptr);
    t->Remove();
}

// Rows stored with no padding are widened on load. Width 5 becomes stride 8, and bytes 5 to 7 of
// each row are zero.
TEST_F(BitmapTable, UnpaddedRowsAreWidened) {
    const Cel cel = MakeCel(5, 4, 1, 9);
    const std::string file = WriteTable("unpadded.gkb", 8, {cel}, true);
    GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), GKBitmapTableReadAll);
    GKBitmap* bm = t->GetBitmap(0);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->stride, 8);
    EXPECT_TRUE(SamePixels(*bm, cel.bm));
    for (int y = 0; y < 4; ++y)
        for (int x = 5; x < 8; ++x) EXPECT_EQ(bm->pixels[y * 8 + x], 0) << x << "," << y;
    t->Remove();
}

TEST_F(BitmapTable, MissingPaletteChunkLeavesAnEmptyColourTable) {
    std::vector<uint8_t> b = ReadBytes(WriteTable("nopal.gkb", 8, {MakeCel(4, 4, 1, 1)}));
    // Byte 22 is where the PAL: tag starts. Overwriting the tag with an unknown one leaves the
    // table with no palette chunk, while the cel still loads.
    std::memcpy(b.data() + 22, "XXX:", 4);
    GKBitmapTable* t = GKBitmapTable::Load(WriteBytes("nopal2.gkb", b).c_str(), GKBitmapTableReadAll);
    ASSERT_NE(t->GetBitmap(0), nullptr);
    // Both a palette slot and entry 256 of the colour table stay zero.
    EXPECT_EQ(t->Palette()->colorTable[256], 0);
    EXPECT_EQ(t->Palette()->colorTable[100], 0);
    t->Remove();

    // NoPalette gives no palette object at all, so the cel has no colour table either.
    t = GKBitmapTable::Load(Path("nopal.gkb").c_str(), GKBitmapTableReadAll | GKBitmapTableNoPalette);
    EXPECT_EQ(t->Palette(), nullptr);
    EXPECT_EQ(t->GetBitmap(0)->colorTable, nullptr);
    t->Remove();
}

// A table with MAP: and REL: chunks between PAL: and BMP:, written chunk by chunk.
TEST_F(BitmapTable, RemapAndReferencePoints) {
    const Cel cel = MakeCel(4, 2, 1, 3);
    std::vector<uint8_t> plain = ReadBytes(WriteTable("plain.gkb", 8, {cel}));
    std::vector<uint8_t> extra;
    // Each chunk is a 4-byte tag, a 4-byte size, then the data.
    auto chunk = [&](const char* tag, const std::vector<uint8_t>& data) {
        extra.insert(extra.end(), tag, tag + 4);
        uint8_t size[4];
        GKPutU32(size, uint32_t(data.size()));
        extra.insert(extra.end(), size, size + 4);
        extra.insert(extra.end(), data.begin(), data.end());
    };
    std::vector<uint8_t> map(256);
    // The map reverses the indices: 0 becomes 255 and 255 becomes 0.
    for (int i = 0; i < 256; ++i) map[size_t(i)] = uint8_t(255 - i);
    chunk("MAP:", map);
    // These eight bytes must come back as the two reference points 1 and -2 checked below.
    chunk("REL:", {1, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff});
    // 1054 = 22 + 8 + 1024, the end of the PAL: chunk. The new chunks go in between it and BMP:.
    std::vector<uint8_t> b(plain.begin(), plain.begin() + 1054);
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), plain.begin() + 1054, plain.end());
    // Byte 14 holds the one cel's record offset. It moves on by the size of the inserted chunks,
    // or lazy and offset reads would land inside them.
    GKPutU32(b.data() + 14, uint32_t(GKGetU32(b.data() + 14) + extra.size()));
    const std::string file = WriteBytes("extra.gkb", b);

    GKBitmapTable* t =
        GKBitmapTable::Load(file.c_str(), GKBitmapTableReadAll | GKBitmapTableRemap | GKBitmapTableReadRefs);
    GKBitmap* bm = t->GetBitmap(0);
    ASSERT_NE(bm, nullptr);
    // With Remap the pixels go through MAP:, so each index becomes 255 minus the original.
    EXPECT_EQ(bm->pixels[1], 255 - cel.pixels[1]);
    ASSERT_NE(t->RefPoints(), nullptr);
    EXPECT_EQ(t->RefPoints()[0], 1);
    EXPECT_EQ(t->RefPoints()[1], -2);
    t->Remove();

    // IgnoreMap wins over Remap: the pixels are unchanged and no remap table is kept. Without
    // ReadRefs, REL: is not kept either.
    t = GKBitmapTable::Load(file.c_str(), GKBitmapTableReadAll | GKBitmapTableRemap | GKBitmapTableIgnoreMap);
    EXPECT_TRUE(SamePixels(*t->GetBitmap(0), cel.bm));
    EXPECT_EQ(t->RemapTable(), nullptr);
    EXPECT_EQ(t->RefPoints(), nullptr);
    t->Remove();
}

// Version 1000: one BMP: chunk with the header, old-form blocks (stored, or LZ), unpadded rows;
// `shortBy` bytes of each cel's pixels left out of its LZ stream.
std::vector<uint8_t> OldTable(const std::vector<Cel>& cels, uint16_t version, bool lz = false,
                              size_t shortBy = 0) {
    std::vector<uint8_t> data;
    auto u16 = [&](uint16_t v) { data.push_back(uint8_t(v)), data.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(uint16_t(v)), u16(uint16_t(v >> 16)); };
    u16(version);
    u16(uint16_t(cels.size()));
    const size_t offsets = data.size();
    for (size_t i = 0; i < cels.size(); ++i) u32(0);
    for (size_t i = 0; i < cels.size(); ++i) {
        GKPutU32(data.data() + offsets + 4 * i, uint32_t(8 + data.size()));
        const GKBitmap& bm = cels[i].bm;
        u16(uint16_t(bm.width)), u16(uint16_t(bm.height));
        std::vector<uint8_t> rows;
        for (int y = 0; y < bm.height; ++y) {
            auto row = tabletest::Row(bm, y);
            rows.insert(rows.end(), row.begin(), row.end());
        }
        if (lz) {
            std::vector<uint8_t> packed(GKLzMaxPacked(rows.size()));
            // Encoding stops `shortBy` bytes early, so the stream decodes to fewer bytes than
            // width times height.
            packed.resize(GKLzEncode(packed.data(), rows.data(), rows.size() - shortBy));
            rows = packed;
        }
        data.push_back(lz ? GKBlockLz : GKBlockStored);  // old form: bit 7 clear
        u32(uint32_t(rows.size()));
        data.insert(data.end(), rows.begin(), rows.end());
    }
    std::vector<uint8_t> file = {'B', 'M', 'P', ':', 0, 0, 0, 0};
    GKPutU32(file.data() + 4, uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

TEST_F(BitmapTable, OldVersionsReadTheirOwnLayout) {
    const std::vector<Cel> cels = {MakeCel(3, 2, 1, 1), MakeCel(6, 5, 1, 2)};
    for (uint16_t version : {uint16_t(1000), uint16_t(999)}) {
        for (uint32_t flags :
             {uint32_t(GKBitmapTableReadAll), uint32_t(GKBitmapTableLazy | GKBitmapTableNoOffsets)}) {
            SCOPED_TRACE(testing::Message() << version << " flags " << flags);
            // The same path "old.gkb" is rewritten on every pass. Clearing the list keeps Load
            // from returning the table of the previous pass.
            GKResource::ResetList();
            const std::string file = WriteBytes("old.gkb", OldTable(cels, version));
            GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), flags);
            ASSERT_NE(t, nullptr);
            for (int i = 1; i >= 0; --i) {
                GKBitmap* bm = t->GetBitmap(i);
                ASSERT_NE(bm, nullptr);
                EXPECT_TRUE(SamePixels(*bm, cels[size_t(i)].bm));
            }
            EXPECT_EQ(t->BytesPerPixel(), 1);
            EXPECT_EQ(t->Version(), version);
            t->Remove();
        }
    }
}

// Old-form LZ cels: unpadded rows are widened; a stream that stops short of the cel's rows gives
// a cel without pixels, never one padded out with zeros.
TEST_F(BitmapTable, OldFormLzCelsMustBeWhole) {
    // Cel 0 is 8 x 2 (16 bytes, already 4-aligned) and cel 1 is 6 x 5 (30 bytes, widened to stride
    // 8). Six bytes is one row of cel 1.
    const std::vector<Cel> cels = {MakeCel(8, 2, 1, 1), MakeCel(6, 5, 1, 2)};
    struct Case {
        const char* name;
        size_t shortBy;
        bool read;
    } cases[] = {{"whole", 0, true}, {"one byte short", 1, false}, {"one row short", 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GKResource::ResetList();
        const std::string file = WriteBytes("oldlz.gkb", OldTable(cels, 1000, true, c.shortBy));
        GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), GKBitmapTableReadAll);
        ASSERT_NE(t, nullptr);
        for (int i = 0; i < 2; ++i) {
            GKBitmap* bm = t->GetBitmap(i);
            ASSERT_NE(bm, nullptr);
            if (c.read)
                EXPECT_TRUE(SamePixels(*bm, cels[size_t(i)].bm)) << i;
            else
                EXPECT_EQ(bm->pixels, nullptr) << i;
        }
        t->Remove();
    }
}

TEST_F(BitmapTable, CompiledTablesRoundTrip) {
    std::vector<std::vector<uint8_t>> images;
    std::vector<uint16_t> pixels(7 * 5);
    std::vector<uint8_t> alpha(7 * 5);
    // `& 0x7fff` keeps each pixel within 15 bits. The alpha values cycle 255, 128, 0 from index 0,
    // so indices 0 and 3 are opaque.
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = uint16_t(i * 977 & 0x7fff);
        alpha[i] = uint8_t(i % 3 == 0 ? 255 : i % 3 == 1 ? 128 : 0);
    }
    images.push_back(GKRunBitmapBuild(7, 5, pixels.data(), alpha.data()));
    // The second image is built from alpha alone, with no pixel data.
    images.push_back(GKRunBitmapBuild(7, 5, nullptr, alpha.data()));
    // A file cannot claim the in-memory mark of a drawn image (bytes 20-23): the loader clears it.
    std::vector<uint8_t> marked = images[0];
    // The marked copy goes into the file, while the expected pictures come from the unmarked
    // images. This shows the loader clears those four bytes.
    GKPutU32(marked.data() + 20, 0x4c50534bu);
    ASSERT_TRUE(GKWriteCompiledTable(Path("c.gkb").c_str(), {marked, images[1]}));
    std::vector<uint8_t> drawnImage = images[0];
    GKBitmap drawnBitmap = GKRunBitmapHeader(drawnImage);
    auto expected = gktest::MakeBuffer16(9, 7, 555);
    expected->Draw(&drawnBitmap, 1, 1, 0);
    for (uint32_t flags :
         {uint32_t(GKBitmapTableReadAll), uint32_t(GKBitmapTableLazy | GKBitmapTableNoOffsets)}) {
        GKBitmapTable* t = GKBitmapTable::Load(Path("c.gkb").c_str(), flags);
        for (int i = 1; i >= 0; --i) {
            GKBitmap* bm = t->GetBitmap(i);
            ASSERT_NE(bm, nullptr);
            ASSERT_NE(bm->pixels, nullptr);
            EXPECT_EQ(bm->width, 7);
            EXPECT_EQ(bm->height, 5);
            // The test expects flags 3 for the image with pixels and alpha, and 2 for the
            // alpha-only one.
            EXPECT_EQ(bm->flags, i == 0 ? 3 : 2);
            // The loaded bytes must equal the unmarked built image, mark cleared included.
            EXPECT_EQ(std::memcmp(bm->pixels, images[size_t(i)].data(), images[size_t(i)].size()), 0);
        }
        EXPECT_EQ(t->TableFormat(), GKBitmapTable::Compiled);
        EXPECT_EQ(t->BytesPerPixel(), 2);
        // Drawn opaque pixels land exactly; the table's image is the one built.
        auto buffer = gktest::MakeBuffer16(9, 7, 555);
        buffer->Draw(t->GetBitmap(0), 1, 1, 0);
        // Pixels 0 and 3 have alpha 255, so they land unchanged at x = 1 and x = 4 of row 1.
        EXPECT_EQ(gktest::Pixel16(*buffer, 1, 1), pixels[0]);
        EXPECT_EQ(gktest::Pixel16(*buffer, 1 + 3, 1), pixels[3]);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(gktest::Pixel16(*buffer, x, y), gktest::Pixel16(*expected, x, y));
        t->Remove();
    }
}

TEST_F(BitmapTable, UnknownVersionsFallThroughToTheNextFormat) {
    std::vector<uint8_t> b = ReadBytes(WriteTable("v.gkb", 8, {MakeCel(4, 4, 1, 1)}));
    // Version 1002 is not read as a chunked table. The load with 0 still succeeds, but the cel
    // fails with GKErrBadFormat.
    GKPutU16(b.data() + kInfVersion, 1002);
    GKBitmapTable* t = GKBitmapTable::Load(WriteBytes("v1002.gkb", b).c_str(), 0);
    EXPECT_EQ(t->GetBitmap(0), nullptr);
    EXPECT_EQ(GKLastError, GKErrBadFormat);
    t->Remove();

    std::vector<uint16_t> pixels(4, 0x1234);
    std::vector<uint8_t> alpha(4, 255);
    ASSERT_TRUE(
        GKWriteCompiledTable(Path("c.gkb").c_str(), {GKRunBitmapBuild(2, 2, pixels.data(), alpha.data())}));
    b = ReadBytes(Path("c.gkb"));
    // The same holds for a compiled table whose version at byte 8 is set to 1101.
    GKPutU16(b.data() + 8, 1101);
    t = GKBitmapTable::Load(WriteBytes("c1101.gkb", b).c_str(), 0);
    EXPECT_EQ(t->GetBitmap(0), nullptr);
    EXPECT_EQ(GKLastError, GKErrBadFormat);
    t->Remove();
}

struct Patch {
    const char* name;
    size_t at;
    // A value of 1 writes a single byte, as the block-type case does.
    int bytes;  // 2 or 4; 0 cuts the file at `at`
    uint32_t value;
    // `directory` cases must leave Count at 0 and no cel. The others keep the entry but give it no
    // pixels.
    bool directory;         // the directory itself is refused (no cels)
    bool lazyOnly = false;  // matters only where the record is found through its offset
};

// Hostile one-cel 8-bit tables: each either refuses the directory or gives a cel without pixels.
TEST_F(BitmapTable, MalformedChunkedTablesFailCleanly) {
    const Cel cel = MakeCel(6, 5, 1, 2);
    const std::vector<uint8_t> good = ReadBytes(WriteTable("good.gkb", 8, {cel}));
    // Record patches are relative to kRecord8. Width and height come first, the block type byte is
    // at +4, and the two 4-byte lengths are at +5 and +9.
    const Patch patches[] = {
        {"bits 24", kInfBits, 2, 24, true},
        {"bits 0", kInfBits, 2, 0, true},
        {"count larger than the directory", kInfCount, 2, 60000, true},
        {"directory width 40000", kInfWidth, 2, 40000, true},
        {"directory height 33000", kInfHeight, 2, 33000, true},
        {"cut in the directory", 16, 0, 0, true},
        {"record width 0", kRecord8, 2, 0, false},
        {"record width 40000", kRecord8, 2, 40000, false},
        {"record height 32767", kRecord8 + 2, 2, 32767, false},
        {"record 16-bit stride too wide", kRecord8, 2, 32766, false},
        {"unpacked length too short", kRecord8 + 4 + 5, 4, 20, false},
        {"packed length past the file", kRecord8 + 4 + 1, 4, 100000, false},
        {"block type 1", kRecord8 + 4, 1, 0x81, false},
        {"offset past the file", 14, 4, 0x7fffffff, false, true},
        {"cut in the block", kRecord8 + 12, 0, 0, false},
        {"cut before the record", kRecord8 - 8, 0, 0, false},
    };
    // Each patch is applied to a fresh copy of the good file and loaded both eagerly and lazily.
    // Lazy-only cases are skipped for ReadAll.
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> b = good;
        if (p.bytes == 0) b.resize(p.at);
        if (p.bytes == 1) b[p.at] = uint8_t(p.value);
        if (p.bytes == 2) GKPutU16(b.data() + p.at, uint16_t(p.value));
        if (p.bytes == 4) GKPutU32(b.data() + p.at, p.value);
        const std::string file = WriteBytes("bad.gkb", b);
        for (uint32_t flags : {uint32_t(GKBitmapTableReadAll), uint32_t(GKBitmapTableLazy)}) {
            if (p.lazyOnly && !(flags & GKBitmapTableLazy)) continue;
            // The same "bad.gkb" path is reused, so the list is cleared before each load.
            GKResource::ResetList();
            GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), flags);
            ASSERT_NE(t, nullptr);
            GKBitmap* bm = t->GetBitmap(0);
            if (p.directory) {
                EXPECT_EQ(bm, nullptr);
                EXPECT_EQ(t->Count(), 0);
            } else {
                ASSERT_NE(bm, nullptr);
                EXPECT_EQ(bm->pixels, nullptr);
            }
            t->Remove();
        }
    }
}

TEST_F(BitmapTable, MalformedCompiledRecordsAreNotRead) {
    std::vector<uint16_t> pixels(6, 0x1234);
    std::vector<uint8_t> alpha(6, 255);
    // A 3 x 2 opaque image. The patches below hit its fields at bytes 12, 24 and 28.
    const std::vector<uint8_t> image = GKRunBitmapBuild(3, 2, pixels.data(), alpha.data());
    struct Bad {
        const char* name;
        size_t at;
        uint32_t value;
    } cases[] = {
        {"kind 0", 24, 0},
        {"kind 7", 24, 7},
        {"width 40000", 12, 40000},
        {"run list past the end", 28, 5000},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        GKResource::ResetList();
        std::vector<uint8_t> bad = image;
        GKPutU32(bad.data() + c.at, c.value);
        // Written through a good image of the same size, then patched inside the stored block.
        ASSERT_TRUE(GKWriteCompiledTable(Path("c.gkb").c_str(), {image}));
        std::vector<uint8_t> file = ReadBytes(Path("c.gkb"));
        // Rewrite the record as a stored block so the patch is visible on disk.
        const size_t record = GKGetU32(file.data() + 14);
        file.resize(record);
        auto put32 = [&](uint32_t v) {
            uint8_t w[4];
            GKPutU32(w, v);
            file.insert(file.end(), w, w + 4);
        };
        put32(uint32_t(bad.size()));
        file.push_back(0x80);
        put32(uint32_t(bad.size() + 4));
        put32(uint32_t(bad.size()));
        file.insert(file.end(), bad.begin(), bad.end());
        // The size field of the chunk starting at byte 22 is set to everything after its 8-byte
        // header, so the longer rebuilt record still lies inside it.
        GKPutU32(file.data() + 22 + 4, uint32_t(file.size() - 22 - 8));
        GKBitmapTable* t = GKBitmapTable::Load(WriteBytes("bad.gkb", file).c_str(), GKBitmapTableReadAll);
        // A bad compiled record keeps its entry but gets no pixels.
        ASSERT_NE(t->GetBitmap(0), nullptr);
        EXPECT_EQ(t->GetBitmap(0)->pixels, nullptr);
        t->Remove();
    }
}

TEST_F(BitmapTable, WindowsBitmapsAreTablesOfOneCel) {
    // 24-bit, width 3: a 16-bit cel of stride 8 in 555.
    const uint8_t rgb[2 * 9] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 8, 16, 24, 255, 255, 255, 0, 0, 0};
    // A 3-pixel 24-bit row becomes a 16-bit cel with 6 bytes of pixels and stride 8.
    ASSERT_TRUE(GKWriteWinBitmap(Path("rgb.bmp").c_str(), 3, 2, 24, rgb, 9, nullptr));
    GKBitmapTable* t = GKBitmapTable::Load(Path("rgb.bmp").c_str(), GKBitmapTableDirectory);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->TableFormat(), GKBitmapTable::WinBitmap);
    GKBitmap* bm = t->GetBitmap(0);
    ASSERT_NE(bm, nullptr);
    EXPECT_EQ(bm->bytesPerPixel, 2);
    EXPECT_EQ(bm->stride, 8);
    // Each 8-bit channel keeps its top five bits in 555. For (8, 16, 24) that gives 1 << 10 | 2 <<
    // 5 | 3.
    const uint16_t expect[6] = {0x7c00, 0x03e0, 0x001f, (8 >> 3) << 10 | (16 >> 3) << 5 | (24 >> 3),
                                0x7fff, 0};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(GKGetU16(bm->pixels + (i / 3) * 8 + (i % 3) * 2), expect[i]) << i;
    // A Windows bitmap keeps its entry after Unload but is not read again, so its pixels stay
    // null.
    t->Unload(GKBitmapTable::kAll);
    ASSERT_NE(t->GetBitmap(0), nullptr);
    EXPECT_EQ(t->GetBitmap(0)->pixels, nullptr) << "a Windows bitmap is not read again";
    t->Remove();

    // 8-bit with its colours.
    const GKPalette p = TestPalette();
    const Cel cel = MakeCel(5, 3, 1, 4);
    // An 8-bit Windows bitmap is written with the test palette's entries.
    ASSERT_TRUE(
        GKWriteWinBitmap(Path("i.bmp").c_str(), 5, 3, 8, cel.pixels.data(), cel.bm.stride, p.entries));
    t = GKBitmapTable::Load(Path("i.bmp").c_str(), GKBitmapTableReadAll);
    bm = t->GetBitmap(0);
    ASSERT_NE(bm, nullptr);
    EXPECT_TRUE(SamePixels(*bm, cel.bm));
    // Its colours become the table palette, and the cel points at that palette's colour table.
    EXPECT_TRUE(t->Palette()->Equals(&p));
    EXPECT_EQ(bm->colorTable, t->Palette()->colorTable);
    t->Remove();
}

TEST_F(BitmapTable, DrawFrameTakesItsCelsFromTheTable) {
    std::vector<Cel> cels;
    // Nine 4 x 4 16-bit cels are read lazily by DrawFrame.
    for (int i = 0; i < 9; ++i) cels.push_back(MakeCel(4, 4, 2, i));
    const std::string file = WriteTable("frame.gkb", 16, cels);
    GKBitmapTable* t = GKBitmapTable::Load(file.c_str(), GKBitmapTableLazy);
    auto buffer = gktest::MakeBuffer16(20, 20, 555);
    const GKRect r = {2, 2, 16, 16};
    // The frame covers the 16-pixel square from (2, 2) to (17, 17).
    buffer->DrawFrame(t, 0, &r, 0x7ffffe);
    // The test expects cel 0's first pixel at the top-left corner (2, 2).
    EXPECT_EQ(gktest::Pixel16(*buffer, 2, 2), GKGetU16(cels[0].pixels.data()));
    // It expects cel 7's last pixel at the bottom-right corner (17, 17): byte 3 * 8 + 6 is row 3,
    // column 3 at stride 8.
    EXPECT_EQ(gktest::Pixel16(*buffer, 17, 17), GKGetU16(cels[7].pixels.data() + 3 * 8 + 6));
    // It expects cel 8's first pixel at (6, 6), just inside the 4-pixel border.
    EXPECT_EQ(gktest::Pixel16(*buffer, 6, 6), GKGetU16(cels[8].pixels.data()));
    t->Remove();
}

}  // namespace
