#pragma once
#include <cstdint>
#include <vector>

// IMA ADPCM blocks (format 0x11) whose samples were worked out by hand from the step and index
// tables, so that a decoder is checked against arithmetic rather than against itself. The codes
// differ between the two nibbles of every byte and between the channels: a decoder that takes
// the high nibble first, or swaps or mixes the channels' groups, gives other samples.
namespace imafixture {

struct Block {
    const char* name;
    uint16_t channels;
    uint16_t blockAlign;
    std::vector<uint8_t> bytes;
    std::vector<int16_t> samples;  // interleaved: 9 frames mono, 17 stereo
};

// Left (or mono): predictor 100 (mono 0), index 0. Right: predictor -100, index 10. A stereo
// block holds groups of 4 bytes (8 codes, low nibble first), left and right in turn; the stereo
// block has two groups per channel, so that a decoder reading a channel's groups in the wrong
// order, or the first half of the block as one channel, gives other samples.
// Left, group 1: codes 7 0 F 3 0 8 1 2
//   7: step 7,  diff 0+7+3+1 = 11   -> +11, index 8
//   0: step 16, diff 2              -> +2,  index 7
//   F: step 14, diff 1+14+7+3 = 25  -> -25, index 15
//   3: step 31, diff 3+15+7 = 25    -> +25, index 14
//   0: step 28, diff 3              -> +3,  index 13
//   8: step 25, diff 3              -> -3,  index 12
//   1: step 23, diff 2+5 = 7        -> +7,  index 11
//   2: step 21, diff 2+10 = 12      -> +12, index 10
// Right, group 1: codes C 4 9 1 0 0 0 0
//   C: step 19, diff 2+19 = 21      -> -21, index 12
//   4: step 23, diff 2+23 = 25      -> +25, index 14
//   9: step 28, diff 3+7 = 10       -> -10, index 13
//   1: step 25, diff 3+6 = 9        -> +9,  index 12
//   0: steps 23, 21, 19, 17, diff 2 each -> +2 four times, index 8
// Left, group 2 (stereo only): codes 5 A 6 B 4 C 0 9
//   5: step 19, diff 2+19+4 = 25    -> +25, index 14
//   A: step 28, diff 3+14 = 17      -> -17, index 13
//   6: step 25, diff 3+25+12 = 40   -> +40, index 19
//   B: step 45, diff 5+22+11 = 38   -> -38, index 18
//   4: step 41, diff 5+41 = 46      -> +46, index 20
//   C: step 50, diff 6+50 = 56      -> -56, index 22
//   0: step 60, diff 7              -> +7,  index 21
//   9: step 55, diff 6+13 = 19      -> -19, index 20
// Right, group 2: codes 3 D 2 E 7 8 1 0
//   3: step 16, diff 2+8+4 = 14     -> +14, index 7
//   D: step 14, diff 1+14+3 = 18    -> -18, index 11
//   2: step 21, diff 2+10 = 12      -> +12, index 10
//   E: step 19, diff 2+19+9 = 30    -> -30, index 16
//   7: step 34, diff 4+34+17+8 = 63 -> +63, index 24
//   8: step 73, diff 9              -> -9,  index 23
//   1: step 66, diff 8+16 = 24      -> +24, index 22
//   0: step 60, diff 7              -> +7,  index 21
inline std::vector<Block> Blocks() {
    return {
        {"mono", 1, 8, {0x00, 0x00, 0, 0, 0x07, 0x3F, 0x80, 0x21}, {0, 11, 13, -12, 13, 16, 13, 20, 32}},
        {"stereo",
         2,
         24,
         {100,  0,    0,    0,    0x9C, 0xFF, 10,   0,    0x07, 0x3F, 0x80, 0x21,
          0x4C, 0x19, 0x00, 0x00, 0xA5, 0xB6, 0xC4, 0x90, 0xD3, 0xE2, 0x87, 0x01},
         {100, -100, 111, -121, 113, -96, 88,  -106, 113,  -97, 116, -95, 113, -93, 120, -91, 132,
          -89, 157,  -75, 140,  -93, 180, -81, 142,  -111, 188, -48, 132, -57, 139, -33, 120, -26}},
    };
}

}  // namespace imafixture
