// The lip-sync envelope over any bytes taken as a wave image: the header's byte rate and data
// size are believed only as far as the bytes reach.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/VoiceEnvelope.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> raw;
    const std::vector<uint8_t> envelope = MakeVoiceEnvelope(data, size, &raw);
    if (envelope.size() != raw.size()) __builtin_trap();
    for (uint8_t v : envelope) (void)v;
    return 0;
}
