// Decoding the sound data the game loads and streams, against a plain copy of the same PCM bytes:
// "GKW1" (one predictor through the whole file) and IMA ADPCM blocks (the stream converter's
// format). Bytes per second counts PCM produced.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/GKFileBytes.h"
#include "core/GKMemory.h"
#include "sound/GKAdpcm.h"
#include "sound/GKAdpcmConverter.h"
#include "sound/GKSoundWave.h"

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kSeconds = 4;

// Four seconds of 22 kHz 16-bit stereo music-like PCM, as a wave image.
std::vector<uint8_t> Music() {
    const uint32_t frames = kRate * kSeconds;
    std::vector<uint8_t> image(GKWaveHeaderSize + frames * 4);
    GKWaveWriteHeader(image.data(), false, 2, kRate, 16, frames * 4);
    for (uint32_t i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double v = 9000 * std::sin(2 * M_PI * 220 * t) + 4000 * std::sin(2 * M_PI * 331 * t);
        GKPutU16(&image[44 + 4 * i], static_cast<uint16_t>(static_cast<int16_t>(v)));
        GKPutU16(&image[46 + 4 * i], static_cast<uint16_t>(static_cast<int16_t>(0.8 * v)));
    }
    return image;
}

const std::vector<uint8_t>& Pcm() {
    static const std::vector<uint8_t> pcm = Music();
    return pcm;
}

void BM_PlainCopy(benchmark::State& state) {
    const std::vector<uint8_t>& pcm = Pcm();
    std::vector<uint8_t> out(pcm.size() - GKWaveHeaderSize);
    for (auto _ : state) {
        std::memcpy(out.data(), pcm.data() + GKWaveHeaderSize, out.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_PlainCopy);

void BM_Gkw1Decode(benchmark::State& state) {
    const std::vector<uint8_t>& pcm = Pcm();
    size_t packedSize = 0;
    uint8_t* packed = GKSound::Compress(pcm.data(), pcm.size(), &packedSize);
    const uint32_t pcmBytes = static_cast<uint32_t>(pcm.size() - GKWaveHeaderSize);
    std::vector<uint8_t> out(pcmBytes);
    for (auto _ : state) {
        GKAdpcmState s;
        GKAdpcmReset(s, 16);
        s.source = packed + GKWaveHeaderSize;
        s.compressedBytes = static_cast<uint32_t>(packedSize - GKWaveHeaderSize);
        s.destination = out.data();
        GKAdpcmDecode(s, pcmBytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * pcmBytes);
    GKFree(packed);
}
BENCHMARK(BM_Gkw1Decode);

// IMA ADPCM blocks of 2,048 bytes, stereo; the codes come from the GKW1 encoder, regrouped by
// channel into the blocks' 4-byte groups (their content does not change the decoder's work).
void BM_ImaAdpcmBlocks(benchmark::State& state) {
    const uint16_t align = 2048;
    std::vector<uint8_t> fmt(20);
    GKPutU16(&fmt[0], GKWaveFormatImaAdpcm);
    GKPutU16(&fmt[2], 2);
    GKPutU32(&fmt[4], kRate);
    GKPutU16(&fmt[12], align);
    GKPutU16(&fmt[14], 4);
    GKAdpcmConverter converter;
    if (!converter.Open(fmt.data(), static_cast<uint32_t>(fmt.size()))) {
        state.SkipWithError("format refused");
        return;
    }
    const uint32_t blockPcm = GKImaAdpcmBlockPcmBytes(converter.Format());
    const uint32_t blocks = static_cast<uint32_t>((Pcm().size() - GKWaveHeaderSize) / blockPcm);
    std::vector<uint8_t> source(size_t(blocks) * align);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    for (uint32_t b = 0; b < blocks; ++b) {
        for (int c = 0; c < 2; ++c) {
            uint8_t* h = &source[size_t(b) * align + 4 * c];
            GKPutU16(h, 0);
            h[2] = 20;
            h[3] = 0;
        }
    }
    std::vector<uint8_t> out(size_t(blocks) * blockPcm);
    for (auto _ : state) {
        uint32_t n = converter.Convert(source.data(), static_cast<uint32_t>(source.size()), out.data(),
                                       static_cast<uint32_t>(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_ImaAdpcmBlocks);

}  // namespace
