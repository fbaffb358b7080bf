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
    std::vector<int16_t> samples;  // interleaved, 9 frames
};

// Left (or mono): predictor 100 (mono 0), index 0; codes 7 0 F 3 0 8 1 2 (low nibble first):
//   7: step 7,  diff 0+7+3+1 = 11   -> +11, index 8
//   0: step 16, diff 2              -> +2,  index 7
//   F: step 14, diff 1+14+7+3 = 25  -> -25, index 15
//   3: step 31, diff 3+15+7 = 25    -> +25, index 14
//   0: step 28, diff 3              -> +3,  index 13
//   8: step 25, diff 3              -> -3,  index 12
//   1: step 23, diff 2+5 = 7        -> +7,  index 11
//   2: step 21, diff 2+10 = 12      -> +12, index 10
// Right: predictor -100, index 10; codes C 4 9 1 0 0 0 0:
//   C: step 19, diff 2+19 = 21      -> -21, index 12
//   4: step 23, diff 2+23 = 25      -> +25, index 14
//   9: step 28, diff 3+7 = 10       -> -10, index 13
//   1: step 25, diff 3+6 = 9        -> +9,  index 12
//   0: steps 23, 21, 19, 17, diff 2 each -> +2 four times
inline std::vector<Block> Blocks() {
    return {
        {"mono", 1, 8, {0x00, 0x00, 0, 0, 0x07, 0x3F, 0x80, 0x21}, {0, 11, 13, -12, 13, 16, 13, 20, 32}},
        {"stereo",
         2,
         16,
         {100, 0, 0, 0, 0x9C, 0xFF, 10, 0, 0x07, 0x3F, 0x80, 0x21, 0x4C, 0x19, 0x00, 0x00},
         {100, -100, 111, -121, 113, -96, 88, -106, 113, -97, 116, -95, 113, -93, 120, -91, 132, -89}},
    };
}

}  // namespace imafixture
