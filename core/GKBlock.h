#pragma once
#include <cstddef>
#include <cstdint>

class GKFile;

// Compressed blocks. Current form: type byte (bits 0-6: 0 stored, 3 LZ, 1 and 2 reserved; bit 7
// set), u32 packed length + 4, u32 unpacked length, the packed data. Old form (bit 7 clear, read
// only when the caller asks): type byte, u32 packed length; the caller gives the unpacked size.
enum : int { GKBlockStored = 0, GKBlockLz = 3 };

// Reads one block at the file's position. `*buffer` is the caller's buffer of `expected` bytes
// (never written past them), or null to have a zero-filled buffer of the unpacked length
// allocated with GKAlloc (the caller frees it with GKFree). `expected` (0: none) limits the
// unpacked length. Returns the unpacked bytes delivered, 0 on failure: a type byte of 4 or more,
// or of the old form when it is not asked for, is pushed back; reserved types, lengths that the
// file or the packed data cannot hold, and invalid or short LZ data fail after the block.
size_t GKReadBlock(GKFile* file, uint8_t** buffer, size_t expected, bool oldForm);
// Writes `data` as one block of `type` (0 stored or 3 LZ). Returns the packed bytes written;
// 0 on failure, for size 0 (a header alone is written) and for the reserved types (nothing written).
size_t GKWriteBlock(GKFile* file, const void* data, size_t size, int type);

// Turns an image upside down in place: row i swaps with row rows - 1 - i, rowBytes / 4 whole
// 32-bit words per row, rows `stride` bytes apart.
void GKFlipRows(void* image, int32_t rowBytes, int32_t rows, int32_t stride);
