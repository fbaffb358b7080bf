#pragma once
#include <cstddef>
#include <cstdint>

// Sets n 16-bit pixels from d on to one colour at the speed of the C library's wide memory fill:
// pairs of pixels are stored as 32-bit words, so any colour is written with the widest stores
// the machine has. d must be 2-byte aligned.
void GKFillRow16(uint16_t* d, size_t n, uint16_t color);
