#pragma once
#include <cstdint>

// The 4-bit IMA ADPCM codec of GKW1 waves: no block headers, one predictor and step index for
// the whole stream, shared by interleaved channels; the first sample of a byte in its low nibble.
// A function over memory: all state lives in the record, so streams on different threads decode
// at the same time.
// The published IMA ADPCM tables.
extern const int8_t kAdpcmIndexTable[16];
extern const int16_t kAdpcmStepTable[89];

// One code applied to a predictor (limited to 16 bits) and step index (limited to 0..88); returns
// the signed difference it added. The model every IMA ADPCM decoder and encoder here shares.
inline int32_t GKAdpcmApply(int32_t& predictor, int32_t& stepIndex, uint32_t code) {
    const int32_t step = kAdpcmStepTable[stepIndex];
    int32_t d = step >> 3;
    if (code & 4) d += step;
    if (code & 2) d += step >> 1;
    if (code & 1) d += step >> 2;
    if (code & 8) d = -d;
    predictor += d;
    if (predictor > 32767) predictor = 32767;
    if (predictor < -32768) predictor = -32768;
    stepIndex += kAdpcmIndexTable[code & 15];
    if (stepIndex < 0) stepIndex = 0;
    if (stepIndex > 88) stepIndex = 88;
    return d;
}

struct GKAdpcmState {
    const uint8_t* source = nullptr;  // advances across calls
    uint8_t* destination = nullptr;   // advances across calls
    uint32_t compressedBytes = 0;     // code bytes still readable from source
    uint32_t pcmBytes = 0;
    uint32_t sampleCounter = 0;  // odd: the next code is the high nibble of currentByte
    int32_t predictor = 0;
    int32_t lastDifference = 0;
    uint16_t currentByte = 0;
    uint16_t currentCode = 0;
    uint16_t step = 7;
    uint16_t stepIndex = 0;
    uint16_t bitsPerSample = 16;
};

// Predictor 0, step index 0, step 7, everything else 0.
void GKAdpcmReset(GKAdpcmState& state, uint16_t bitsPerSample);

// Decodes the codes of pcmBytes bytes of PCM from state.source into state.destination and advances
// both; returns pcmBytes. Codes past state.compressedBytes are never read: they decode as code 0.
// A 16-bit job of odd pcmBytes writes a final 0 byte.
uint32_t GKAdpcmDecode(GKAdpcmState& state, uint32_t pcmBytes);

// The exact inverse: encodes pcmBytes of PCM from state.source as codes into state.destination,
// advancing both; a final odd code is flushed in the low nibble of a byte. Returns pcmBytes.
uint32_t GKAdpcmEncode(GKAdpcmState& state, uint32_t pcmBytes);
// Writes the pending low nibble of an encode that ended on an odd sample count.
void GKAdpcmEncodeFlush(GKAdpcmState& state);
