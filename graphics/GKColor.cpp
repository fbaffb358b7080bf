/*
 * Brings a 257-word colour table into the requested pixel layout in place, converting its 256
 * pixels only between 555 and 565, then records the new format.
 */
#include "graphics/GKColor.h"

void GKAgreeColorTable(uint16_t* table, uint32_t format) {
    uint16_t& word = table[kColorTableFormatWord];
    if (word == format) return;
    if (word == GKPixelFormat565 && format == GKPixelFormat555) {
        for (int i = 0; i < kColorTableFormatWord; ++i) table[i] = GKConvert565To555(table[i]);
    } else if (word == GKPixelFormat555 && format == GKPixelFormat565) {
        for (int i = 0; i < kColorTableFormatWord; ++i) table[i] = GKConvert555To565(table[i]);
    }
    word = uint16_t(format);
}
