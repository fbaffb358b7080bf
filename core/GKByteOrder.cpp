/*
 * Reverses each word's bytes in place with shifts and masks: 0x11223344 becomes 0x44332211.
 */
#include "core/GKByteOrder.h"

void GKSwap32Array(uint32_t* words, int32_t count) {
    if (!words) return;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t w = words[i];
        words[i] = (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
    }
}
