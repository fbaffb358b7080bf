/*
 * Checks the 16-bit blend spans that GKBlendSpansFor returns for each format and set, each driven
 * by a GKBlendOpacity built from a float. Single pixels go through all four span kinds against
 * hand-worked results, and mirrored calls are checked for their direction. Runs of every length
 * are compared with a per-pixel model of the normal rule. The global GKBlendSpans is checked
 * against the flags and format passed to GKSelectBlendSpans, and the last test pins the opacity's
 * rounded weights that the run model uses.
 */
#include "graphics/GKAlpha.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The set numbers passed to GKBlendSpansFor. The selection test expects flags 0x1000 with 0x2000
// to give Additive and 0x2000 alone to give Whitened.
enum Set { Normal = 0, Additive = 1, Whitened = 2 };
// Chooses which of the four span functions Blend calls.
enum SpanKind { ImageOpaque, ImageAlpha, ShapeOpaque, ShapeAlpha };

// Builds a pixel from its channels. In P565 green has six bits, so full green is 63.
uint16_t P555(int r, int g, int b) { return uint16_t((r << 10) | (g << 5) | b); }
uint16_t P565(int r, int g, int b) { return uint16_t((r << 11) | (g << 5) | b); }

// One hand-worked pixel. The source is given as 555 even for a 565 destination, alpha feeds the
// alpha spans, and shape holds the three colour components used by the shape spans.
struct BlendCase {
    const char* name;
    int format;
    Set set;
    SpanKind kind;
    float opacity;
    uint16_t source;  // 555 image pixel; for shapes the colour is given below
    uint8_t alpha;
    uint32_t shape[3];
    uint16_t dest;
    uint16_t expected;
};

// One pixel through the span of the given kind.
uint16_t Blend(const BlendCase& c) {
    const GKBlendSpanSet& spans = GKBlendSpansFor(c.format, c.set);
    const GKBlendOpacity op = GKBlendOpacity::From(c.opacity);
    uint16_t d = c.dest;
    // The source pixel's two bytes, low byte first, followed by its alpha, so imageAlpha reads the
    // alpha at pixel + 2.
    const uint8_t pixel[3] = {uint8_t(c.source), uint8_t(c.source >> 8), c.alpha};
    switch (c.kind) {
        case ImageOpaque:
            spans.imageOpaque(pixel, &d, 1, op, false);
            break;
        case ImageAlpha:
            spans.imageAlpha(pixel, pixel + 2, &d, 1, op, false);
            break;
        case ShapeOpaque:
            // Shape spans read no source pixel: the colour comes from the three shape components,
            // and ShapeAlpha takes its alpha from the case.
            spans.shapeOpaque(&d, 1, c.shape[0], c.shape[1], c.shape[2], op, false);
            break;
        case ShapeAlpha:
            spans.shapeAlpha(&c.alpha, &d, 1, c.shape[0], c.shape[1], c.shape[2], op, false);
            break;
    }
    return d;
}

TEST(GKAlpha, PerChannelArithmetic) {
    // Worked: alpha 128 at half opacity weighs 128 * 129 = 16512, and 31 * 16512 >> 16 is 7. Alpha
    // 255 at full opacity weighs 255 * 257 = 65535, so red 31 over 0 gives 30, not 31.
    const std::vector<BlendCase> cases = {
        {"565 copy widens green", 565, Normal, ImageOpaque, 1.0f, 0x7fff, 0, {}, 0x1234, 0xffdf},
        {"555 copy", 555, Normal, ImageOpaque, 1.0f, 0x1234, 0, {}, 0x7fff, 0x1234},
        {"normal half: red 31 over 0 gives 15",
         555,
         Normal,
         ImageOpaque,
         0.5f,
         P555(31, 0, 0),
         0,
         {},
         0,
         P555(15, 0, 0)},
        {"normal half in 565", 565, Normal, ImageOpaque, 0.5f, P555(31, 31, 0), 0, {}, 0, P565(15, 31, 0)},
        {"normal half darkens", 555, Normal, ImageOpaque, 0.5f, 0, 0, {}, P555(31, 31, 31), P555(15, 15, 15)},
        {"additive 31 + 31 clamps at 31",
         555,
         Additive,
         ImageOpaque,
         1.0f,
         P555(31, 0, 0),
         0,
         {},
         P555(31, 0, 0),
         P555(31, 0, 0)},
        {"additive 10 + 10 gives 17",
         555,
         Additive,
         ImageOpaque,
         1.0f,
         P555(10, 10, 10),
         0,
         {},
         P555(10, 10, 10),
         P555(17, 17, 17)},
        {"additive 565 green clamps at 63",
         565,
         Additive,
         ImageOpaque,
         1.0f,
         P555(0, 31, 0),
         0,
         {},
         P565(0, 63, 0),
         P565(0, 63, 0)},
        {"additive half",
         555,
         Additive,
         ImageOpaque,
         0.5f,
         P555(20, 0, 0),
         0,
         {},
         P555(4, 0, 0),
         P555(12, 0, 0)},
        {"whitened black gives 15", 555, Whitened, ImageOpaque, 1.0f, 0, 0, {}, 0x1234, P555(15, 15, 15)},
        {"whitened white stays 31", 555, Whitened, ImageOpaque, 1.0f, 0x7fff, 0, {}, 0, 0x7fff},
        {"whitened black in 565", 565, Whitened, ImageOpaque, 1.0f, 0, 0, {}, 0, P565(15, 31, 15)},
        {"whitened white in 565", 565, Whitened, ImageOpaque, 1.0f, 0x7fff, 0, {}, 0, P565(31, 62, 31)},
        {"whitened half over black", 555, Whitened, ImageOpaque, 0.5f, 0, 0, {}, 0, P555(7, 7, 7)},
        {"alpha 255 at full opacity weighs 65535",
         555,
         Normal,
         ImageAlpha,
         1.0f,
         P555(31, 0, 0),
         255,
         {},
         0,
         P555(30, 0, 0)},
        {"alpha 0 keeps the destination", 555, Normal, ImageAlpha, 1.0f, 0x7fff, 0, {}, 0x1234, 0x1234},
        {"alpha 128", 555, Normal, ImageAlpha, 1.0f, P555(31, 31, 31), 128, {}, 0, P555(15, 15, 15)},
        {"alpha 128 at half opacity",
         555,
         Normal,
         ImageAlpha,
         0.5f,
         P555(31, 31, 31),
         128,
         {},
         0,
         P555(7, 7, 7)},
        {"additive alpha 0 still scales the destination",
         555,
         Additive,
         ImageAlpha,
         1.0f,
         0,
         0,
         {},
         P555(10, 10, 10),
         P555(8, 8, 8)},
        {"black shape darkens by its alpha",
         555,
         Normal,
         ShapeAlpha,
         1.0f,
         0,
         128,
         {0, 0, 0},
         0x7fff,
         P555(15, 15, 15)},
        {"black shape in 565", 565, Normal, ShapeAlpha, 1.0f, 0, 128, {0, 0, 0}, 0xffff, P565(15, 31, 15)},
        {"opaque shape fills with the colour",
         565,
         Normal,
         ShapeOpaque,
         1.0f,
         0,
         0,
         {255, 128, 8},
         0,
         P565(31, 32, 1)},
        {"opaque shape at half opacity",
         555,
         Normal,
         ShapeOpaque,
         0.5f,
         0,
         0,
         {0, 0, 0},
         0x7fff,
         P555(15, 15, 15)},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second Blend call only prints the result in hex when the check fails.
        EXPECT_EQ(Blend(c), c.expected) << std::hex << Blend(c);
    }
}

TEST(GKAlpha, MirroredSpansWalkLeftwardsAndReadForwards) {
    const uint8_t src[6] = {1, 0, 2, 0, 3, 0};
    const GKBlendOpacity op = GKBlendOpacity::From(1.0f);
    for (int format : {555, 565}) {
        uint16_t d[3] = {0, 0, 0};
        // A mirrored span starts at its rightmost pixel and steps left while reading the source
        // forwards. The first source pixel lands in d[2] and the third in d[0].
        GKBlendSpansFor(format, Normal).imageOpaque(src, d + 2, 3, op, true);
        EXPECT_EQ(d[0], 3);
        EXPECT_EQ(d[2], 1);
        const uint8_t alphas[3] = {255, 0, 255};
        uint16_t e[3] = {0x7fff, 0x7fff, 0x7fff};
        // The middle alpha is 0, so e[1] stays white. The outer alphas of 255 darken toward the
        // black shape colour, ending below 0x0421.
        GKBlendSpansFor(555, Normal).shapeAlpha(alphas, e + 2, 3, 0, 0, 0, op, true);
        EXPECT_EQ(e[1], 0x7fff);
        EXPECT_LT(e[0], 0x0421);
        EXPECT_LT(e[2], 0x0421);
    }
}

// The normal rule for one pixel, channel by channel: d + (((s - d) * f) >> 16), the source's 5-bit
// channels brought to the destination's widths. A 555 destination's red is read with bit 15.
uint16_t NormalPixel(int format, uint16_t s, uint16_t d, int32_t f) {
    const bool g6 = format == 565;
    // Red starts at bit 11 in 565 and at bit 10 in 555. The source's green is doubled to six bits
    // only for 565.
    const int shift = g6 ? 11 : 10;
    const int32_t sr = (s >> 10) & 31, sg = ((s >> 5) & 31) << (g6 ? 1 : 0), sb = s & 31;
    const int32_t dr = d >> shift, dg = (d >> 5) & (g6 ? 63 : 31), db = d & 31;
    // Worked: source 31 over destination 0 with f 32768 gives 0 + (31 * 32768 >> 16) = 15.
    auto mix = [f](int32_t sc, int32_t dc) { return dc + (((sc - dc) * f) >> 16); };
    return uint16_t((mix(sr, dr) << shift) | (mix(sg, dg) << 5) | mix(sb, db));
}

// Runs of every length up to 40 (whole groups of pixels and every remainder), both ways, into both
// formats at opacities whose weights take every form (high weights, tiny ones, the rounding to
// 65536 just under 1.0): each pixel is what the rule gives, and nothing beside the run changes.
TEST(GKAlpha, NormalRunsOfAnyLengthFollowThePixelRule) {
    std::mt19937 rng(23);
    for (int format : {555, 565})
        for (bool mirror : {false, true})
            for (float opacity : {1.0f, 0.5f, 0.3f, 0.9999999f, 0.004f})
                for (int n = 1; n <= 40; ++n) {
                    SCOPED_TRACE(testing::Message()
                                 << format << " mirror " << mirror << " opacity " << opacity << " n " << n);
                    const GKBlendOpacity op = GKBlendOpacity::From(opacity);
                    std::vector<uint8_t> pixels(2 * size_t(n)), alphas = std::vector<uint8_t>(size_t(n));
                    for (auto& b : pixels) b = uint8_t(rng());
                    // Alphas are drawn from 1 to 255, never 0.
                    for (auto& a : alphas) a = uint8_t(1 + rng() % 255);
                    // Two guard words on each side of the run must come out unchanged.
                    std::vector<uint16_t> before(size_t(n) + 4);
                    for (auto& p : before) p = uint16_t(rng());
                    for (bool translucent : {false, true}) {
                        // At full opacity the opaque span is a plain copy, which the per-pixel
                        // cases already check.
                        if (!translucent && op.full) continue;  // the plain copy has cases of its own
                        std::vector<uint16_t> d = before;
                        // Forwards, the run covers d[2] to d[n + 1]. Mirrored, it starts at d[n +
                        // 1] and walks down to d[2], so pixel k lands at 1 + n - k.
                        uint16_t* at = mirror ? d.data() + 1 + n : d.data() + 2;
                        const GKBlendSpanSet& spans = GKBlendSpansFor(format, Normal);
                        if (translucent)
                            spans.imageAlpha(pixels.data(), alphas.data(), at, n, op, mirror);
                        else
                            spans.imageOpaque(pixels.data(), at, n, op, mirror);
                        for (int k = 0; k < n; ++k) {
                            const size_t i = mirror ? size_t(1 + n - k) : size_t(2 + k);
                            const uint16_t s = uint16_t(pixels[2 * k] | pixels[2 * k + 1] << 8);
                            // The model weighs a translucent pixel by its alpha times op.w and an
                            // opaque pixel by op.a.
                            const int32_t f = translucent ? int32_t(alphas[k]) * op.w : op.a;
                            ASSERT_EQ(d[i], NormalPixel(format, s, before[i], f)) << "pixel " << k;
                        }
                        EXPECT_EQ(d[0], before[0]);
                        EXPECT_EQ(d[1], before[1]);
                        EXPECT_EQ(d[n + 2], before[n + 2]);
                        EXPECT_EQ(d[n + 3], before[n + 3]);
                    }
                }
}

TEST(GKAlpha, SelectionFollowsFlagsAndKeepsSpansForOtherFormats) {
    // GKSelectBlendSpans sets the global GKBlendSpans. Each check compares one of its four span
    // pointers with the set expected for the given flags and format.
    GKSelectBlendSpans(0x1000 | 0x2000, 565);
    EXPECT_EQ(GKBlendSpans.imageOpaque, GKBlendSpansFor(565, Additive).imageOpaque);
    GKSelectBlendSpans(0x2000, 555);
    EXPECT_EQ(GKBlendSpans.imageAlpha, GKBlendSpansFor(555, Whitened).imageAlpha);
    GKSelectBlendSpans(0, 24);  // not a 16-bit format: the last choice stays
    EXPECT_EQ(GKBlendSpans.shapeAlpha, GKBlendSpansFor(555, Whitened).shapeAlpha);
    GKSelectBlendSpans(0, 565);
    EXPECT_EQ(GKBlendSpans.shapeOpaque, GKBlendSpansFor(565, Normal).shapeOpaque);
    // Resets the global choice so later tests do not start from the last choice made here.
    GKResetBlendSpans();
}

TEST(GKAlpha, OpacityFormsAreRoundedOnce) {
    EXPECT_TRUE(GKBlendOpacity::From(1.0f).full);
    // w is 257 at full opacity, so alpha 255 weighs 65535.
    EXPECT_EQ(GKBlendOpacity::From(1.0f).w * 255, 65535);
    const GKBlendOpacity half = GKBlendOpacity::From(0.5f);
    EXPECT_FALSE(half.full);
    // Half opacity gives a = 32768 and w = 129, the weights worked through in the pixel cases.
    EXPECT_EQ(half.a, 32768);
    EXPECT_EQ(half.w, 129);
    // Out-of-range opacities clamp: a becomes 65536 above 1.0 and 0 below zero.
    EXPECT_EQ(GKBlendOpacity::From(2.0f).a, 65536);
    EXPECT_EQ(GKBlendOpacity::From(-1.0f).a, 0);
}

}  // namespace
