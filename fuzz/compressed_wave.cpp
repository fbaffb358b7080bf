// "GKW1" compressed waves: the whole-file reader, and the codec run in pieces over the same bytes
// as the stream reader runs it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/GKMemory.h"
#include "sound/GKAdpcm.h"
#include "sound/GKSoundWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 4) std::memcpy(bytes.data(), "GKW1", 4);
    uint8_t* image = GKSound::ReadWaveImage(bytes.data(), bytes.size(), false);
    GKFree(image);

    if (size < 2) return 0;
    GKAdpcmState state;
    GKAdpcmReset(state, (data[0] & 1) ? 16 : 8);
    const uint32_t piece = 1 + data[1];
    state.source = data + 2;
    state.compressedBytes = static_cast<uint32_t>(size - 2);
    std::vector<uint8_t> out(4 * size + 2 * piece);
    state.destination = out.data();
    for (size_t done = 0; done + piece <= out.size() && state.compressedBytes > 0; done += piece)
        GKAdpcmDecode(state, piece);
    return 0;
}
