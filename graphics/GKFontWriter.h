#pragma once
#include <cstdint>
#include <vector>
#include "graphics/GKFont.h"
// Writes a font file of version 1002 (see GKFont.h); false when it cannot be written.
bool GKWriteFont(const char* fileName, const char* name, uint32_t flags, const GKFontGlyph glyphs[256],
                 const std::vector<uint8_t>& data);
