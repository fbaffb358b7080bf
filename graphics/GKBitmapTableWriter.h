#pragma once
#include <cstdint>
#include <vector>

#include "graphics/GKBitmap.h"

class GKPalette;

// Writers of the two bitmap-table formats the loader reads (GKBitmapTable.h), for the data tool
// and for tests. Records are LZ blocks; INF: or CPL: is the first chunk, at byte 0.

// A chunked table, version 1001: INF:, PAL: (8-bit tables; null palette writes all black), BMP:.
// Cels are plain bitmaps of bitsPerPixel / 8 bytes a pixel read with their own stride, 1..32767
// wide and high. Rows are written padded to 4 bytes, or `width` bytes each with unpaddedRows
// (8-bit only). False for a cel that does not fit the table or a write failure.
bool GKWriteBitmapTable(const char* fileName, int bitsPerPixel, const GKBitmap* cels, int count,
                        const GKPalette* palette, bool unpaddedRows = false);

// A compiled table, version 1100, 16 bits a pixel: CPL:, CPA: with one record per image (as
// GKRunBitmapBuild makes them). False for an image that fails validation or a write failure.
bool GKWriteCompiledTable(const char* fileName, const std::vector<std::vector<uint8_t>>& images);
