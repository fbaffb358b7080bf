// Wave files as the library reads them (whole and header only), and the fmt chunk and blocks of
// IMA ADPCM waves as the stream converter reads them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GKMemory.h"
#include "sound/GKAdpcmConverter.h"
#include "sound/GKSoundWave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool headerOnly : {false, true}) {
        uint8_t* image = GKSound::ReadWaveImage(data, size, headerOnly);
        if (image && !headerOnly) {
            GKWaveHeader h;
            GKWaveReadHeader(image, kWaveHeaderSize, h);
            volatile uint8_t last = h.dataSize ? image[kWaveHeaderSize + h.dataSize - 1] : 0;
            (void)last;
        }
        GKFree(image);
    }
    if (size >= 20) {
        GKAdpcmConverter converter;
        if (converter.Open(data, 20)) {
            std::vector<uint8_t> out(4096);
            converter.Convert(data + 20, static_cast<uint32_t>(size - 20), out.data(),
                              static_cast<uint32_t>(out.size()));
            converter.ConvertToPending(data + 20, static_cast<uint32_t>(size - 20));
            while (converter.TakePending(out.data(), 1000)) {
            }
            (void)converter.PcmSize(static_cast<uint32_t>(size));
            (void)converter.SourceFor(static_cast<uint32_t>(size));
        }
    }
    return 0;
}
