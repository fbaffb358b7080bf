#pragma once
#include <cstddef>
#include <cstdint>

// Wave images: one GKAlloc allocation of 44 + data size bytes, the 44-byte canonical header
// followed by PCM samples. Files are plain RIFF/WAVE PCM with that header, or "GKW1" compressed
// waves (the same header describing the PCM they decode to, then 4-bit IMA ADPCM codes).

constexpr uint32_t kWaveHeaderSize = 44;
constexpr uint16_t kWaveFormatPcm = 1;
constexpr uint16_t kWaveFormatImaAdpcm = 0x11;

// The header fields the library uses, read field by field (little-endian).
struct GKWaveHeader {
    char magic[4];  // "RIFF" or "GKW1"
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t avgBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint32_t dataSize = 0;    // bytes of PCM (for GKW1: of the PCM it decodes to)
    bool hasDataTag = false;  // "data" at byte 36
};

enum class GKWaveKind { None, Riff, Compressed };

// Magic of the first four bytes (null or short: None).
GKWaveKind GKWaveKindOf(const uint8_t* bytes, size_t size);

// Reads the header fields from at least 44 bytes; false when fewer bytes are given.
bool GKWaveReadHeader(const uint8_t* bytes, size_t size, GKWaveHeader& header);

// The canonical 44-byte header of PCM with this format and data size (magic "RIFF" or "GKW1").
void GKWaveWriteHeader(uint8_t* out, bool compressed, uint16_t channels, uint32_t samplesPerSecond,
                       uint16_t bitsPerSample, uint32_t dataSize);

// True for a header describing PCM the library can play: format 1, 1 or 2 channels, a non-zero
// rate and byte rate, 8 or 16 bits per sample, and "data" at byte 36.
bool GKWavePlayable(const GKWaveHeader& header);

// Code bytes a GKW1 file holds for its PCM data size: data size / (bits / 4).
uint32_t GKWaveCompressedSize(const GKWaveHeader& header);

// Bytes of the image after its header (the PCM), and its header, for images made by ReadWave.
inline uint8_t* GKWaveSamples(uint8_t* image) { return image + kWaveHeaderSize; }
inline const uint8_t* GKWaveSamples(const uint8_t* image) { return image + kWaveHeaderSize; }

namespace GKSound {

// Reads a wave file (search path and volumes apply) whole into a new wave image, expanding GKW1.
// With headerOnly only the first 44 bytes are read (a GKW1 header is returned as it stands).
// Refuses (null) anything but canonical RIFF PCM or GKW1, a file shorter than its header or its
// data, a rate of 0, bits per sample other than 8 or 16 for PCM, and more than two channels. The
// caller frees the image with GKFree.
uint8_t* ReadWave(const char* name, bool headerOnly);

// The same over bytes in memory (what ReadWave does once the file is read); the bytes are copied.
uint8_t* ReadWaveImage(const uint8_t* bytes, size_t size, bool headerOnly);

// Expands a GKW1 image into a new image (header copied, "GKW1" included) and frees the old one; on
// failure the old image is freed and null returned. The image must hold its whole code data:
// `imageSize` is its size in bytes.
uint8_t* Decompress(uint8_t* image, size_t imageSize);

// Encodes a PCM wave image (44-byte header + data) as a GKW1 file image; the inverse of Decompress.
// Returns a new GKAlloc allocation and its size, or null for an image that is not playable PCM.
uint8_t* Compress(const uint8_t* pcmImage, size_t imageSize, size_t* compressedSize);

}  // namespace GKSound
