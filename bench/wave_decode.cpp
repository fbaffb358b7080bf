// Decoding the sound data the game loads and streams: "GKW1" (one predictor through the whole
// file) and IMA ADPCM blocks (the stream converter's format), against SDL's own wave loader
// decoding the same IMA ADPCM blocks (a decoder of the same kind of data) and a plain copy of
// the PCM (the floor of any decoder). Bytes per second counts PCM produced.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/GKFileBytes.h"
#include "core/GKMemory.h"
#include "platform/sdl/WavePeer.h"
#include "sound/GKAdpcm.h"
#include "sound/GKAdpcmConverter.h"
#include "sound/GKSoundWave.h"

namespace {

constexpr uint32_t kRate = 22050;
constexpr uint32_t kSeconds = 4;

// Four seconds of 22 kHz 16-bit stereo music-like PCM, as a wave image.
std::vector<uint8_t> Music() {
    const uint32_t frames = kRate * kSeconds;
    std::vector<uint8_t> image(kWaveHeaderSize + frames * 4);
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
    std::vector<uint8_t> out(pcm.size() - kWaveHeaderSize);
    for (auto _ : state) {
        std::memcpy(out.data(), pcm.data() + kWaveHeaderSize, out.size());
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
    const uint32_t pcmBytes = static_cast<uint32_t>(pcm.size() - kWaveHeaderSize);
    std::vector<uint8_t> out(pcmBytes);
    for (auto _ : state) {
        GKAdpcmState s;
        GKAdpcmReset(s, 16);
        s.source = packed + kWaveHeaderSize;
        s.compressedBytes = static_cast<uint32_t>(packedSize - kWaveHeaderSize);
        s.destination = out.data();
        GKAdpcmDecode(s, pcmBytes);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * pcmBytes);
    GKFree(packed);
}
BENCHMARK(BM_Gkw1Decode);

constexpr uint16_t kBlockAlign = 2048;

// IMA ADPCM blocks of 2,048 bytes, stereo; the codes come from the GKW1 encoder's bytes, any
// codes being the same work for a decoder. Each block starts both channels at 0, step index 20.
std::vector<uint8_t> ImaBlocks(uint32_t blocks) {
    std::vector<uint8_t> source(size_t(blocks) * kBlockAlign);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
    for (uint32_t b = 0; b < blocks; ++b) {
        for (int c = 0; c < 2; ++c) {
            uint8_t* h = &source[size_t(b) * kBlockAlign + 4 * c];
            GKPutU16(h, 0);
            h[2] = 20;
            h[3] = 0;
        }
    }
    return source;
}

// The stream converter's format for the blocks: the wave format record, tag to samples per block.
std::vector<uint8_t> ImaFormat() {
    std::vector<uint8_t> fmt(20);
    GKPutU16(&fmt[0], kWaveFormatImaAdpcm);
    GKPutU16(&fmt[2], 2);
    GKPutU32(&fmt[4], kRate);
    GKPutU32(&fmt[8], kRate * kBlockAlign / 2041);
    GKPutU16(&fmt[12], kBlockAlign);
    GKPutU16(&fmt[14], 4);
    GKPutU16(&fmt[16], 2);
    GKPutU16(&fmt[18], 2041);  // (2048 - 4 * 2) * 8 / (4 * 2) + 1 frames per block
    return fmt;
}

uint32_t BlockCount(uint32_t blockPcm) {
    return static_cast<uint32_t>((Pcm().size() - kWaveHeaderSize) / blockPcm);
}

// The converter opened on ImaFormat(); false (and the benchmark skipped) when it refuses it.
bool OpenIma(benchmark::State& state, GKAdpcmConverter& converter) {
    const std::vector<uint8_t> fmt = ImaFormat();
    if (converter.Open(fmt.data(), static_cast<uint32_t>(fmt.size()))) return true;
    state.SkipWithError("format refused");
    return false;
}

void BM_ImaAdpcmBlocks(benchmark::State& state) {
    GKAdpcmConverter converter;
    if (!OpenIma(state, converter)) return;
    const uint32_t blockPcm = GKImaAdpcmBlockPcmBytes(converter.Format());
    const uint32_t blocks = BlockCount(blockPcm);
    const std::vector<uint8_t> source = ImaBlocks(blocks);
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

// The same blocks in a RIFF wave image, decoded whole by SDL's wave loader (its parse and its
// allocation of the PCM are a small part of four seconds of sound).
void BM_PeerImaAdpcmBlocks(benchmark::State& state) {
    GKAdpcmConverter converter;
    if (!OpenIma(state, converter)) return;
    const std::vector<uint8_t> fmt = ImaFormat();
    const uint32_t blocks = BlockCount(GKImaAdpcmBlockPcmBytes(converter.Format()));
    const std::vector<uint8_t> source = ImaBlocks(blocks);
    std::vector<uint8_t> image(12 + 8 + fmt.size() + 8 + source.size());
    std::memcpy(&image[0], "RIFF", 4);
    GKPutU32(&image[4], static_cast<uint32_t>(image.size() - 8));
    std::memcpy(&image[8], "WAVEfmt ", 8);
    GKPutU32(&image[16], static_cast<uint32_t>(fmt.size()));
    std::memcpy(&image[20], fmt.data(), fmt.size());
    const size_t data = 20 + fmt.size();
    std::memcpy(&image[data], "data", 4);
    GKPutU32(&image[data + 4], static_cast<uint32_t>(source.size()));
    std::memcpy(&image[data + 8], source.data(), source.size());
    size_t pcmBytes = 0;
    for (auto _ : state) {
        pcmBytes = platform::PeerDecodeWave(image.data(), image.size());
        if (pcmBytes == 0) {
            state.SkipWithError("SDL refused the wave image");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pcmBytes));
}
BENCHMARK(BM_PeerImaAdpcmBlocks);

}  // namespace
