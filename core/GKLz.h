#pragma once
#include <cstddef>
#include <cstdint>

// The library's LZ77 stream:
//   1 byte      L: 0, 1 or 2, the width of the token count (1, 2 or 4 bytes)
//   L bytes     token count T, big-endian
//   (T+7)/8     flag bytes, most significant bit first: 1 = match, 0 = literal
//   tokens      a literal is one byte; a match is a big-endian u16 w with
//               distance (w >> 6) + 1 (1..1024 back) and length (w & 63) + 3 (3..66)
// Matches may overlap their own output.
constexpr size_t kLzMaxDistance = 1024;
constexpr size_t kLzMinMatch = 3;
constexpr size_t kLzMaxMatch = 66;

// The most bytes GKLzEncode writes for `size` input bytes (every token a literal).
inline size_t GKLzMaxPacked(size_t size) { return 1 + 4 + (size + 7) / 8 + size; }

// Decodes into at most `outSize` bytes and returns the bytes written. Decoding stops at invalid
// data (an unknown count width, flag bytes beyond the input, a match reaching before the start of
// the output, token data past the input); `valid` (when given) tells whether the stream was sound
// up to the point where the tokens or the output room ran out.
size_t GKLzDecode(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outSize,
                  bool* valid = nullptr);

// Greedy encoder: at each position the longest match in the window (the earliest among equal
// lengths), else a literal. `output` holds GKLzMaxPacked(size) bytes. Returns the packed length;
// 0 for null pointers or an input of 4 GB or more.
size_t GKLzEncode(uint8_t* output, const uint8_t* input, size_t size);
