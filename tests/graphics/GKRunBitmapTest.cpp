/*
 * Tests run-encoded bitmaps. GKRunBitmapBuild turns 555 pixels and per-pixel alpha into an image,
 * or turns alpha alone into a shape when the pixels are null. GKRunBitmapValidate and
 * GKRunBitmap::ReadHeader check and read it, and GKRunBitmapHeader wraps it as a GKBitmap that
 * GKDrawRunBitmap16 or a GKBuffer's Draw and DrawScaled can render. The tests edit raw header
 * fields at fixed little-endian offsets: width at 12, height at 16, kind at 24, and the opaque and
 * translucent run lists at 28 and 32. Each list starts with a 32-bit run count, and each run
 * starts with 16-bit row, first and last values. Drawing can rewrite an image in place, so each
 * test builds its own images.
 */
#include "graphics/GKRunBitmap.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "graphics/GKAlpha.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKDirty.h"
#include "tests/graphics/GKTestBuffers.h"

namespace {

using gktest::MakeBuffer16;
using gktest::Pixel16;

// A picture of w x h with distinct non-zero 555 pixels and alpha: opaque, translucent and empty.
struct Picture {
    int w, h;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
};

// A fixed seed makes every picture reproducible. Pixels lie in 1..0x7ffe, so none is 0, the
// background most buffers start with. About a quarter of the alpha values are empty, a quarter
// translucent (1..254) and half opaque.
Picture MakePicture(int w, int h, uint32_t seed) {
    Picture p{w, h, {}, {}};
    std::mt19937 random(seed);
    for (int i = 0; i < w * h; ++i) {
        p.pixels.push_back(uint16_t(1 + random() % 0x7ffe));
        const uint32_t k = random() % 4;
        p.alpha.push_back(k == 0 ? 0 : k == 1 ? uint8_t(1 + random() % 254) : 255);
    }
    return p;
}

// Writes little-endian, the byte order the image header uses.
void PutU16(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    image[at] = uint8_t(v);
    image[at + 1] = uint8_t(v >> 8);
}
void PutU32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    PutU16(image, at, v & 0xffff);
    PutU16(image, at + 2, v >> 16);
}
uint32_t GetU32(const std::vector<uint8_t>& image, size_t at) {
    return image[at] | (image[at + 1] << 8) | (image[at + 2] << 16) | (uint32_t(image[at + 3]) << 24);
}

TEST(GKRunBitmap, BuiltImagesValidateAndCarryTheirHeader) {
    const Picture p = MakePicture(7, 5, 1);
    std::vector<uint8_t> image = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    ASSERT_TRUE(GKRunBitmapValidate(image.data(), image.size()));
    GKRunBitmap h;
    ASSERT_TRUE(GKRunBitmap::ReadHeader(image.data(), image.size(), &h));
    EXPECT_EQ(h.size, image.size());
    EXPECT_EQ(h.width, 7u);
    EXPECT_EQ(h.height, 5u);
    EXPECT_EQ(h.kind, GKRunBitmap::kKindImage);
    const GKBitmap bm = GKRunBitmapHeader(image);
    EXPECT_EQ(bm.width, 7);
    EXPECT_EQ(bm.bytesPerPixel, 2);
    // The low two flag bits give the bitmap kind, and 3 marks run-encoded data.
    EXPECT_EQ(bm.flags & kGKBitmapKindMask, 3);

    // Null pixels make a shape, which keeps only the alpha.
    std::vector<uint8_t> shape = GKRunBitmapBuild(p.w, p.h, nullptr, p.alpha.data());
    ASSERT_TRUE(GKRunBitmapValidate(shape.data(), shape.size()));
    ASSERT_TRUE(GKRunBitmap::ReadHeader(shape.data(), shape.size(), &h));
    EXPECT_EQ(h.kind, GKRunBitmap::kKindShape);
}

// One rejection rule per case, each applied to a good 5 x 4 image.
TEST(GKRunBitmap, MalformedRecordsAreRefused) {
    const Picture p = MakePicture(5, 4, 2);
    const std::vector<uint8_t> good = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    ASSERT_TRUE(GKRunBitmapValidate(good.data(), good.size()));
    // The header stores the offsets of the opaque and translucent run lists at bytes 28 and 32.
    const uint32_t opaque = GetU32(good, 28), translucent = GetU32(good, 32);
    // The spoiling cases below edit the first opaque run, so the list must not be empty.
    ASSERT_GT(GetU32(good, opaque), 0u);
    // This skips the 4-byte run count. The row is at run, first at run + 2 and last at run + 4.
    const size_t run = opaque + 4;  // the first opaque run: row, first, last
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> spoil;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"untouched", [](auto&) {}, true},
        {"shorter than the header", [](auto& im) { im.resize(35); }, false},
        {"last run's data cut short", [](auto& im) { im.pop_back(); }, false},
        {"width too large", [](auto& im) { PutU32(im, 12, 40000); }, false},
        {"height too large", [](auto& im) { PutU32(im, 16, 0x80000000u); }, false},
        {"opaque list beyond the end", [](auto& im) { PutU32(im, 28, uint32_t(im.size())); }, false},
        {"opaque count header cut", [](auto& im) { PutU32(im, 28, uint32_t(im.size() - 3)); }, false},
        {"translucent list far away", [](auto& im) { PutU32(im, 32, 0xfffffff0u); }, false},
        {"more runs than bytes", [&](auto& im) { PutU32(im, opaque, GetU32(im, opaque) + 1000); }, false},
        {"huge run count", [&](auto& im) { PutU32(im, translucent, 0xffffffffu); }, false},
        {"row at the height", [&](auto& im) { PutU16(im, run, 4); }, false},
        {"first after last", [&](auto& im) { PutU16(im, run + 2, 4), PutU16(im, run + 4, 3); }, false},
        {"last at the width", [&](auto& im) { PutU16(im, run + 4, 5); }, false},
        {"last far outside", [&](auto& im) { PutU16(im, run + 4, 0xffff); }, false},
        {"smaller width than the runs", [](auto& im) { PutU32(im, 12, 2); }, false},
        {"unknown kind", [](auto& im) { PutU32(im, 24, 7); }, false},
        {"kind whose low bits say plain pixels", [](auto& im) { PutU32(im, 24, 0x300); }, false},
        {"shape sizes over image data", [](auto& im) { PutU32(im, 24, 2); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = good;
        c.spoil(image);
        EXPECT_EQ(GKRunBitmapValidate(image.data(), image.size()), c.valid);
    }
    // A null image of size zero is refused as well.
    EXPECT_FALSE(GKRunBitmapValidate(nullptr, 0));
}

// Where image pixel (c, r) lands for each orientation.
struct Landing {
    int x, y;
};
Landing Land(int c, int r, int w, int h, int orient) {
    // Bit 0 mirrors left to right and bit 1 mirrors top to bottom. With w = 6, column 0 lands at x
    // = 5 when orient is 1 or 3.
    return {(orient & 1) ? w - 1 - c : c, (orient & 2) ? h - 1 - r : r};
}

TEST(GKRunBitmap, OpaqueImageLandsMirroredAsAsked) {
    Picture p = MakePicture(6, 4, 3);
    // Full alpha makes every pixel copy exactly, so each one can be compared with the source.
    std::fill(p.alpha.begin(), p.alpha.end(), 255);
    std::vector<uint8_t> image = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    GKBitmap bm = GKRunBitmapHeader(image);
    for (int orient = 0; orient < 4; ++orient) {
        SCOPED_TRACE(orient);
        auto b = MakeBuffer16(20, 20, 555);
        GKDrawRunBitmap16(b.get(), &bm, 3, 5, 1.0f, orient);
        for (int r = 0; r < p.h; ++r)
            for (int c = 0; c < p.w; ++c) {
                const Landing at = Land(c, r, p.w, p.h, orient);
                EXPECT_EQ(Pixel16(*b, 3 + at.x, 5 + at.y), p.pixels[r * p.w + c]);
            }
        // The 6-wide image covers x 3..8, so columns 2 and 9 must keep the 0 background.
        EXPECT_EQ(Pixel16(*b, 2, 5), 0);
        EXPECT_EQ(Pixel16(*b, 9, 5), 0);
    }
}

TEST(GKRunBitmap, OpaqueWhiteInto565BecomesFFDF) {
    const uint16_t white = 0x7fff;
    const uint8_t opaque = 255;
    std::vector<uint8_t> image = GKRunBitmapBuild(1, 1, &white, &opaque);
    GKBitmap bm = GKRunBitmapHeader(image);
    auto b = MakeBuffer16(4, 4, 565);
    b->Draw(&bm, 1, 1, 0);
    // 555 green 31 widens to 565 green 62, so the lowest green bit stays clear: 11111 111110 11111
    // is 0xffdf.
    EXPECT_EQ(Pixel16(*b, 1, 1), 0xffdf);
    EXPECT_EQ(bm.flags & kGKBitmap565, 0);  // run-encoded pixels stay 555
}

// Clipping never changes what a destination pixel shows: a clipped draw equals the unclipped one
// inside the clip and leaves everything outside it alone.
TEST(GKRunBitmap, ClippedRunsLandWhereUnclippedOnesDo) {
    const Picture p = MakePicture(13, 9, 4);
    std::vector<uint8_t> image = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    std::vector<uint8_t> shape = GKRunBitmapBuild(p.w, p.h, nullptr, p.alpha.data());
    // The 13 by 9 image drawn at (10, 10) covers x 10..22 and y 10..18. The clips cut the left,
    // right, top and bottom edges, sit inside the image, match it exactly, are empty, or miss it
    // entirely.
    const GKRect clips[] = {{12, 0, 40, 40}, {0, 0, 17, 40},  {0, 12, 40, 40}, {0, 0, 40, 15},
                            {13, 11, 6, 4},  {10, 10, 13, 9}, {0, 0, 0, 0},    {30, 30, 10, 10}};
    // Every combination of image and shape, 555 and 565, three buffer flag settings and four
    // orientations is drawn once unclipped as the reference.
    for (std::vector<uint8_t>* im : {&image, &shape})
        for (int format : {555, 565})
            for (uint32_t set : {0u, 0x1000u, 0x2000u})
                for (int orient = 0; orient < 4; ++orient) {
                    SCOPED_TRACE(testing::Message() << format << " set " << set << " orient " << orient);
                    GKBitmap bm = GKRunBitmapHeader(*im);
                    // The 0x1234 background shows any write outside the clip.
                    auto whole = MakeBuffer16(40, 40, format, 0x1234);
                    whole->SetFlags(set);
                    GKDrawRunBitmap16(whole.get(), &bm, 10, 10, 0.75f, orient);
                    for (GKRect clip : clips) {
                        auto cut = MakeBuffer16(40, 40, format, 0x1234);
                        cut->SetFlags(set);
                        cut->SetClipRect(&clip);
                        GKDrawRunBitmap16(cut.get(), &bm, 10, 10, 0.75f, orient);
                        for (int y = 0; y < 40; ++y)
                            for (int x = 0; x < 40; ++x) {
                                const bool in =
                                    x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
                                ASSERT_EQ(Pixel16(*cut, x, y), in ? Pixel16(*whole, x, y) : 0x1234)
                                    << x << "," << y << " clip " << clip.x << "," << clip.y;
                            }
                    }
                }
}

// The first draw rewrites an image's translucent runs in place only when its run lists lie past
// the header and apart from each other; one whose list overlaps the header (here an empty opaque
// list read from the zero bytes 4-7) is never changed, and draws the same pixels, time after time.
TEST(GKRunBitmap, ImagesWhoseListsOverlapTheHeaderDrawUnchanged) {
    Picture p = MakePicture(21, 6, 9);
    // Turning opaque alpha into 128 leaves the opaque list empty, so it can be pointed at the
    // header's zero bytes without losing pixels.
    for (uint8_t& a : p.alpha) a = a == 255 ? 128 : a;  // translucent and empty pixels only
    std::vector<uint8_t> laidOut = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    std::vector<uint8_t> overlapping = laidOut;
    PutU32(overlapping, 28, 4);
    // Bytes 4..7 read as an opaque run count of 0, which the validator accepts.
    ASSERT_TRUE(GKRunBitmapValidate(overlapping.data(), overlapping.size()));
    const std::vector<uint8_t> before = overlapping;
    GKBitmap a = GKRunBitmapHeader(laidOut), b = GKRunBitmapHeader(overlapping);
    for (int orient : {0, 1}) {
        auto one = MakeBuffer16(30, 10, 565, 0x5a5a), two = MakeBuffer16(30, 10, 565, 0x5a5a);
        // The second draw uses the rewritten form of laidOut, while the overlapping image must
        // keep drawing from its untouched bytes.
        for (int time = 0; time < 2; ++time) {
            GKDrawRunBitmap16(one.get(), &a, 4, 2, 0.5f, orient);
            GKDrawRunBitmap16(two.get(), &b, 4, 2, 0.5f, orient);
        }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 30; ++x) ASSERT_EQ(Pixel16(*one, x, y), Pixel16(*two, x, y)) << x << "," << y;
    }
    // The field at byte 20 is written by the first draw.
    EXPECT_NE(GetU32(laidOut, 20), 0u);  // rewritten at its first draw
    EXPECT_EQ(overlapping, before);
}

TEST(GKRunBitmap, ShapeOfANeverSetColourDarkensTowardBlack) {
    std::vector<uint8_t> alpha = {255, 128, 0};
    std::vector<uint8_t> shape = GKRunBitmapBuild(3, 1, nullptr, alpha.data());
    GKBitmap bm = GKRunBitmapHeader(shape);
    auto b = MakeBuffer16(3, 1, 555, 0x7fff);
    b->Draw(&bm, 0, 0, 0);
    EXPECT_EQ(Pixel16(*b, 0, 0), 0);
    // Alpha 128 on white 31 leaves 15 in each channel. Alpha 255 gives black, and alpha 0 leaves
    // the pixel alone.
    EXPECT_EQ(Pixel16(*b, 1, 0), (15 << 10) | (15 << 5) | 15);
    EXPECT_EQ(Pixel16(*b, 2, 0), 0x7fff);
}

TEST(GKRunBitmap, BufferFlagsAndOpacityChooseTheBlend) {
    const uint16_t grey = (10 << 10) | (10 << 5) | 10;
    const uint8_t opaque = 255;
    std::vector<uint8_t> image = GKRunBitmapBuild(1, 1, &grey, &opaque);
    GKBitmap bm = GKRunBitmapHeader(image);
    auto b = MakeBuffer16(1, 1, 555, grey);
    b->SetFlags(GKDrawBlendAdditive);
    b->Draw(&bm, 0, 0, 0);
    // Additive drawing of grey 10 onto grey 10 gives 17 in each channel.
    EXPECT_EQ(Pixel16(*b, 0, 0), (17 << 10) | (17 << 5) | 17);
    b->ClearFlags(GKDrawBlendAdditive);
    auto c = MakeBuffer16(1, 1, 555, 0);
    c->SetOpacity(0.5f);
    const uint16_t red = 31 << 10;
    std::vector<uint8_t> redImage = GKRunBitmapBuild(1, 1, &red, &opaque);
    GKBitmap redBm = GKRunBitmapHeader(redImage);
    c->Draw(&redBm, 0, 0, 0);
    // Opacity 0.5 halves red 31 onto black, and the result is truncated to 15.
    EXPECT_EQ(Pixel16(*c, 0, 0), 15 << 10);
}

TEST(GKRunBitmap, ScaledDrawComesOutAtItsOwnSize) {
    const Picture p = MakePicture(5, 4, 5);
    std::vector<uint8_t> image = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    GKBitmap bm = GKRunBitmapHeader(image);
    auto plain = MakeBuffer16(20, 20, 565);
    auto scaled = MakeBuffer16(20, 20, 565);
    GKDrawRunBitmap16(plain.get(), &bm, 2, 3, 1.0f, 0);
    // 15 by 12 is three times the 5 by 4 image, yet the output matches the unscaled draw pixel for
    // pixel.
    scaled->DrawScaled(&bm, 2, 3, 15, 12, 1);
    EXPECT_EQ(gktest::Pixels16(*scaled), gktest::Pixels16(*plain));
}

TEST(GKRunBitmap, EightBitBuffersAndNullBitmapsDrawNothing) {
    const Picture p = MakePicture(4, 4, 6);
    std::vector<uint8_t> image = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    GKBitmap bm = GKRunBitmapHeader(image);
    auto b = gktest::MakeBuffer8(8, 8, 7);
    GKDrawRunBitmap16(b.get(), &bm, 0, 0, 1.0f, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(gktest::Pixel8(*b, x, y), 7);
    auto c = MakeBuffer16(4, 4, 555, 9);
    // A null bitmap or one with 1 byte per pixel is ignored, as the 8-bit buffer above is.
    GKDrawRunBitmap16(c.get(), nullptr, 0, 0, 1.0f, 0);
    GKBitmap wrongDepth = bm;
    wrongDepth.bytesPerPixel = 1;
    GKDrawRunBitmap16(c.get(), &wrongDepth, 0, 0, 1.0f, 0);
    EXPECT_EQ(Pixel16(*c, 0, 0), 9);
}

TEST(GKRunBitmap, DrawRecordsItsClippedRectangle) {
    const Picture p = MakePicture(6, 6, 7);
    std::vector<uint8_t> image = GKRunBitmapBuild(p.w, p.h, p.pixels.data(), p.alpha.data());
    GKBitmap bm = GKRunBitmapHeader(image);
    auto b = MakeBuffer16(10, 10, 555);
    b->SetFlags(GKDrawDirty);
    // The 6 by 6 image at (7, -2) covers x 7..12 and y -2..3. Clipped to the 10 by 10 buffer, this
    // is recorded as x1 7, y1 0, x2 10, y2 4, with the right and bottom edges exclusive.
    GKDrawRunBitmap16(b.get(), &bm, 7, -2, 1.0f, 0);
    ASSERT_NE(b->Dirty(), nullptr);
    ASSERT_EQ(b->Dirty()->Count(), 1);
    const GKDirtyNode* n = b->Dirty()->next;
    EXPECT_EQ(n->x1, 7);
    EXPECT_EQ(n->y1, 0);
    EXPECT_EQ(n->x2, 10);
    EXPECT_EQ(n->y2, 4);
    b->ClearDirty();
}

}  // namespace
