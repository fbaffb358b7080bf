#pragma once
#include <cstddef>
#include <cstdint>

// SDL's own wave loader, kept only as a yardstick: the sound benchmarks decode the same data
// with it that the library's decoders decode.
namespace platform {

// Decodes a whole RIFF wave image (PCM or IMA ADPCM) in memory to PCM and frees the result;
// returns the number of PCM bytes, or 0 when SDL refuses the image.
size_t PeerDecodeWave(const uint8_t* image, size_t size);

}  // namespace platform
