#pragma once
#include <cstddef>
#include <cstdint>

// Sets n 16-bit pixels from d on to one colour: a short or middling run as blocks of the colour
// stored in line, a long one by the C library's wide memory fill, pairs of pixels as 32-bit
// words, so any colour is written with the widest stores the machine has. d must be 2-byte
// aligned.
void GKFillRow16(uint16_t* d, size_t n, uint16_t color);

// Sets h rows of w 16-bit pixels each, the rows `stride` bytes apart, choosing the kind of run
// once for all rows. d must be 2-byte aligned.
void GKFillRect16(uint8_t* d, int64_t stride, size_t w, size_t h, uint16_t color);
