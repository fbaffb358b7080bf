#pragma once
#include <cstdint>
#include <string>
#include <vector>

// PCM as the wave commands handle it, read from any PCM wave layout and written in the canonical
// 44-byte layout the library reads.
namespace gk {

struct PcmWave {
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;  // 8 (unsigned) or 16 (signed)
    std::vector<uint8_t> data;
};

// Reads a RIFF/WAVE file of any chunk layout: integer PCM of 8, 16, 24 or 32 bits or 32-bit float,
// one or two channels; wider samples become 16-bit. A "GKW1" file is decoded. False with
// GKErrBadFormat (GKErrNotFound for a file that cannot be read) and a message (GKLastErrorText).
[[nodiscard]] bool ReadAnyWave(const std::string& path, PcmWave& wave);
[[nodiscard]] bool ParseAnyWave(const std::vector<uint8_t>& bytes, PcmWave& wave);

// The canonical image: 44-byte header ("RIFF") and the data.
std::vector<uint8_t> CanonicalImage(const PcmWave& wave);

// Writes bytes to path (atomically); false with GKErrWrite and a message.
[[nodiscard]] bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace gk
