#pragma once
#include <cstdint>

// Reverses the byte order of each of count 32-bit words in place; nothing for a null array or a
// count <= 0.
void GKSwap32Array(uint32_t* words, int32_t count);
