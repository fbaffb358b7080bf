/*
 * Tests the GKLz packer: exact streams for a run of equal bytes, the token count width, how far
 * back matches reach, round trips of varied data and the decoder's stops on bad streams. Tokens
 * parses a stream by hand, so the encoder's choices are checked against the format and not only
 * through GKLzDecode.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/GKLz.h"

namespace {

std::vector<uint8_t> Encode(const std::vector<uint8_t>& in) {
    // Sized by GKLzMaxPacked and shrunk to the count GKLzEncode returns; Decode likewise keeps
    // only the bytes GKLzDecode reports.
    std::vector<uint8_t> out(GKLzMaxPacked(in.size()));
    out.resize(GKLzEncode(out.data(), in.data(), in.size()));
    return out;
}

std::vector<uint8_t> Decode(const std::vector<uint8_t>& packed, size_t size, bool* valid = nullptr) {
    std::vector<uint8_t> out(size);
    out.resize(GKLzDecode(packed.data(), packed.size(), out.data(), out.size(), valid));
    return out;
}

struct Token {
    bool match;
    // Lengths stay below 100, so distance * 100 + length is unique for each match.
    unsigned value;  // the literal, or distance * 100 + length
    bool operator==(const Token&) const = default;
};
Token Lit(unsigned byte) { return {false, byte}; }
Token Match(unsigned distance, unsigned length) { return {true, distance * 100 + length}; }

// Reads a well-formed stream back into its tokens, as a check on the encoder's choices.
std::vector<Token> Tokens(const std::vector<uint8_t>& s, int* countWidth = nullptr) {
    // Layout as read here: a width selector (0, 1, else 4 count bytes), a big-endian token count,
    // and one flag bit per token from the high bit down. Then comes each token's data: a literal
    // byte, or a big-endian word holding distance - 1 in its top 10 bits and length - 3 in its low
    // 6.
    int width = s[0] == 0 ? 1 : s[0] == 1 ? 2 : 4;
    if (countWidth) *countWidth = width;
    size_t count = 0;
    for (int i = 0; i < width; ++i) count = (count << 8) | s[1 + i];
    size_t flags = 1 + width, data = flags + (count + 7) / 8;
    std::vector<Token> out;
    for (size_t t = 0; t < count; ++t) {
        if (s[flags + t / 8] & (0x80 >> (t % 8))) {
            unsigned w = (s[data] << 8) | s[data + 1];
            data += 2;
            out.push_back(Match((w >> 6) + 1, (w & 63) + 3));
        } else {
            out.push_back(Lit(s[data++]));
        }
    }
    return out;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng() % alphabet);
    return v;
}

TEST(GKLz, RunOfEqualBytes) {
    std::vector<uint8_t> run(100, 'a');
    std::vector<uint8_t> packed = Encode(run);
    // A literal, then a distance-1 match of the longest 66, then the last 33 bytes from distance
    // 67, the earliest position holding them.
    EXPECT_EQ(Tokens(packed), (std::vector<Token>{Lit('a'), Match(1, 66), Match(67, 33)}));
    // Count 3, and flag byte 0x60 marks tokens 1 and 2 as matches. Word 0x003F is distance 1,
    // length 66; 0x109E is 66 << 6 | 30, distance 67, length 33.
    std::vector<uint8_t> exact = {0, 3, 0x60, 'a', 0x00, 0x3F, 0x10, 0x9E};
    EXPECT_EQ(packed, exact);
    EXPECT_EQ(Decode(packed, 100), run);
}

TEST(GKLz, TokenCountWidth) {
    struct Case {
        size_t literals;
        int width;
        uint8_t lengthByte;
    } cases[] = {{0, 1, 0},     {255, 1, 0},   {256, 2, 1},  {300, 2, 1},
                 {65535, 2, 1}, {65536, 4, 2}, {70000, 4, 2}};
    for (const Case& c : cases) {
        // A de Bruijn-like walk: no three bytes repeat within reach, so every token is a literal.
        std::vector<uint8_t> in(c.literals);
        for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>((i * 7) ^ (i >> 8) * 13);
        std::vector<uint8_t> packed = Encode(in);
        int width = 0;
        std::vector<Token> tokens = Tokens(packed, &width);
        // Up to 255 tokens take a one-byte count, up to 65535 two, and more take four; 300 is
        // written 0x01 0x2C.
        EXPECT_EQ(packed[0], c.lengthByte) << c.literals;
        EXPECT_EQ(width, c.width) << c.literals;
        EXPECT_EQ(Decode(packed, in.size()), in) << c.literals;
        if (c.literals == 300) {
            EXPECT_EQ(tokens.size(), 300u);
            EXPECT_EQ(packed[1], 0x01);
            EXPECT_EQ(packed[2], 0x2C);
            for (const Token& t : tokens) EXPECT_FALSE(t.match);
        }
    }
}

TEST(GKLz, FarthestDistanceAndEarliestCandidate) {
    // 1024 bytes with no repeated triple, then the first six again: only distance 1024 reaches.
    std::vector<uint8_t> in(1024);
    for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>((i * 7) ^ (i >> 8) * 13);
    in.insert(in.end(), in.begin(), in.begin() + 6);
    std::vector<uint8_t> packed = Encode(in);
    std::vector<Token> tokens = Tokens(packed);
    ASSERT_EQ(tokens.size(), 1025u);
    // The copy starts exactly 1024 back, the farthest a 10-bit field reaches, so 1024 literals and
    // one match make 1025 tokens.
    EXPECT_EQ(tokens.back(), Match(1024, 6));
    EXPECT_EQ(Decode(packed, in.size()), in);
    // One byte further and the copy is out of reach.
    in.insert(in.begin() + 1024, 0xEE);
    tokens = Tokens(Encode(in));
    // Now the source is 1025 back, so all 1031 bytes are literals.
    EXPECT_EQ(tokens.size(), 1031u);
    // Among equal lengths the earliest candidate wins.
    std::vector<uint8_t> twice = {'x', 'y', 'z', 'x', 'y', 'z', '.', 'x', 'y', 'z'};
    // At position 7, 'xyz' appears at distances 4 and 7; the earlier one, 7, is used.
    EXPECT_EQ(Tokens(Encode(twice)).back(), Match(7, 3));
}

TEST(GKLz, RoundTripsVariedData) {
    std::vector<std::vector<uint8_t>> inputs = {
        {},
        {42},
        {1, 2},
        RandomBytes(5000, 1),
        RandomBytes(40000, 2, 4),
        RandomBytes(3000, 3, 2),
        std::vector<uint8_t>(70000, 0),
    };
    std::vector<uint8_t> periodic(20000);
    for (size_t i = 0; i < periodic.size(); ++i) periodic[i] = static_cast<uint8_t>(i % 1000 * 31);
    inputs.push_back(periodic);
    std::vector<uint8_t> image(64 * 64 * 2);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>((i / 2 % 64) < 32 ? 0x1F : (i & 1) * 0x7C);
    inputs.push_back(image);
    for (const auto& in : inputs) {
        std::vector<uint8_t> packed = Encode(in);
        EXPECT_LE(packed.size(), GKLzMaxPacked(in.size()));
        bool valid = false;
        EXPECT_EQ(Decode(packed, in.size(), &valid), in) << in.size();
        EXPECT_TRUE(valid);
    }
}

TEST(GKLz, DecoderStopsAtInvalidData) {
    // Running out of room stops early but stays valid. Bad headers, out-of-range matches or tokens
    // past the input stop with valid false and keep the bytes already written.
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        size_t room;
        std::vector<uint8_t> out;
        bool valid;
    } cases[] = {
        {"sound", {0, 2, 0x40, 'a', 0x00, 0x01}, 10, {'a', 'a', 'a', 'a', 'a'}, true},
        {"output room runs out first", {0, 2, 0x40, 'a', 0x00, 0x01}, 3, {'a', 'a', 'a'}, true},
        {"no input", {}, 10, {}, false},
        {"count width 3", {3, 0, 0, 0, 1, 0, 'a'}, 10, {}, false},
        {"count cut", {1, 0}, 10, {}, false},
        {"huge count, no flag bytes", {2, 0xFF, 0xFF, 0xFF, 0xFF, 0}, 10, {}, false},
        {"flag bytes beyond the input", {1, 0x01, 0x00, 0}, 10, {}, false},
        {"match before the output start", {0, 1, 0x80, 0x00, 0x00}, 10, {}, false},
        {"match reaching too far", {0, 2, 0x40, 'a', 0x00, 0x40}, 10, {'a'}, false},
        {"literal past the input", {0, 3, 0x00, 'a', 'b'}, 10, {'a', 'b'}, false},
        {"match word cut", {0, 2, 0x40, 'a', 0x00}, 10, {'a'}, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite answer means the decoder must write the flag itself.
        bool valid = !c.valid;
        EXPECT_EQ(Decode(c.stream, c.room, &valid), c.out) << c.what;
        EXPECT_EQ(valid, c.valid) << c.what;
    }
    EXPECT_EQ(GKLzDecode(nullptr, 4, nullptr, 0), 0u);
    uint8_t out[4];
    EXPECT_EQ(GKLzEncode(out, nullptr, 1), 0u);
}

}  // namespace
