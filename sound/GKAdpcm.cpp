/*
 * Implements the headerless IMA ADPCM stream over GKAdpcmState. Decode and encode each load the
 * running predictor and step index into a local Model, loop over the samples, and store the model,
 * the advanced pointers and the nibble position back, so a stream can be processed in pieces
 * across calls. Both sides apply every code through GKAdpcmApply, so the encoder tracks exactly
 * the predictor the decoder will reach. The low bit of the sample counter picks the nibble: even
 * samples use a byte's low nibble and odd ones its high nibble. An encode that ends on an odd
 * sample needs GKAdpcmEncodeFlush to write its last byte.
 */
#include "sound/GKAdpcm.h"

#include "core/GKFileBytes.h"

const int8_t kAdpcmIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

const int16_t kAdpcmStepTable[89] = {
    7,    8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,   28,
    31,   34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,  118,
    130,  143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,  494,
    544,  598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878, 2066,
    2272, 2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845, 8630,
    9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

namespace {

// The codec's running values, kept in locals while a loop runs.
struct Model {
    // Kept within 16 bits by GKAdpcmApply; index stays within 0..88.
    int32_t predictor;
    // The table entry for the current index, cached for the encoder's next ChooseCode.
    int32_t step;
    int32_t index;
    int32_t difference;

    // Returns the new predictor rather than the difference, which is kept in the model for Store.
    inline int32_t Apply(uint32_t code) {
        difference = GKAdpcmApply(predictor, index, code);
        step = kAdpcmStepTable[index];
        return predictor;
    }
};

Model Load(const GKAdpcmState& s) {
    // The stored index is clamped before the table lookup, and the step is taken from the table,
    // not from s.step.
    const int32_t index = s.stepIndex > 88 ? 88 : s.stepIndex;
    return {s.predictor, kAdpcmStepTable[index], index, s.lastDifference};
}

void Store(GKAdpcmState& s, const Model& m) {
    s.predictor = m.predictor;
    s.step = static_cast<uint16_t>(m.step);
    s.stepIndex = static_cast<uint16_t>(m.index);
    s.lastDifference = m.difference;
}

template <bool Sixteen>
void DecodeSamples(GKAdpcmState& s, uint32_t samples) {
    Model m = Load(s);
    const uint8_t* src = s.source;
    uint8_t* dst = s.destination;
    uint32_t left = s.compressedBytes;
    uint32_t counter = s.sampleCounter;
    // Resuming byte and code lets a call that ended after an even sample continue with the high
    // nibble of the byte it already read.
    uint32_t byte = s.currentByte;
    uint32_t code = s.currentCode;
    for (uint32_t i = 0; i < samples; ++i) {
        if (counter & 1) {
            code = byte >> 4;
        } else {
            // Past compressedBytes the byte is 0, so both of its nibbles decode as code 0.
            byte = left ? (--left, *src++) : 0;
            code = byte & 0xF;
        }
        int32_t p = m.Apply(code);
        // The 8-bit path keeps the high byte and flips its sign bit: predictor -32768 gives 0, 0
        // gives 128, and 32767 gives 255.
        if constexpr (Sixteen) {
            GKPutU16(dst, static_cast<uint16_t>(p));
            dst += 2;
        } else {
            *dst++ = static_cast<uint8_t>((p >> 8) ^ 0x80);
        }
        ++counter;
    }
    Store(s, m);
    s.source = src;
    s.destination = dst;
    s.compressedBytes = left;
    s.sampleCounter = counter;
    s.currentByte = static_cast<uint16_t>(byte);
    s.currentCode = static_cast<uint16_t>(code);
}

// The code whose decoded step lands nearest below-or-at the wanted difference, as the decoder
// will apply it.
uint32_t ChooseCode(int32_t wanted, int32_t step) {
    // Example: wanted -20, step 16. The sign gives 8; 20 >= 16 gives 4, leaving 4; 4 < 8; 4 >= 4
    // gives 1. That makes code 13, which the decoder turns into -(2 + 16 + 4) = -22.
    uint32_t code = 0;
    if (wanted < 0) {
        code = 8;
        wanted = -wanted;
    }
    if (wanted >= step) {
        code |= 4;
        wanted -= step;
    }
    step >>= 1;
    if (wanted >= step) {
        code |= 2;
        wanted -= step;
    }
    step >>= 1;
    if (wanted >= step) code |= 1;
    return code;
}

}  // namespace

// Only source and destination survive, so the caller sets them before the reset; step 7 is table
// entry 0, which matches index 0.
void GKAdpcmReset(GKAdpcmState& state, uint16_t bitsPerSample) {
    const uint8_t* source = state.source;
    uint8_t* destination = state.destination;
    state = GKAdpcmState{};
    state.source = source;
    state.destination = destination;
    state.step = 7;
    state.bitsPerSample = bitsPerSample;
}

uint32_t GKAdpcmDecode(GKAdpcmState& state, uint32_t pcmBytes) {
    if (state.bitsPerSample == 16) {
        // Sixteen-bit samples take two bytes each; an odd trailing byte is padded with 0, so
        // destination always moves by exactly pcmBytes.
        DecodeSamples<true>(state, pcmBytes / 2);
        if (pcmBytes & 1) *state.destination++ = 0;
    } else {
        // Any width other than 16 is taken as 8-bit, one sample per byte.
        DecodeSamples<false>(state, pcmBytes);
    }
    return pcmBytes;
}

uint32_t GKAdpcmEncode(GKAdpcmState& state, uint32_t pcmBytes) {
    const bool sixteen = state.bitsPerSample == 16;
    const uint32_t samples = sixteen ? pcmBytes / 2 : pcmBytes;
    Model m = Load(state);
    const uint8_t* src = state.source;
    uint8_t* dst = state.destination;
    uint32_t counter = state.sampleCounter;
    uint32_t byte = state.currentByte;
    uint32_t code = state.currentCode;
    for (uint32_t i = 0; i < samples; ++i) {
        int32_t target;
        if (sixteen) {
            target = static_cast<int16_t>(GKGetU16(src));
            src += 2;
        } else {
            // Aim at the middle of the 256 predictor values that decode to this byte.
            target = (static_cast<int32_t>(*src++) - 128) * 256 + 128;
        }
        // The difference is measured from the model's predictor, not the previous input, so the
        // quantisation error does not build up.
        code = ChooseCode(target - m.predictor, m.step);
        m.Apply(code);
        // An odd sample completes the byte, with the low nibble held from the previous code.
        if (counter & 1) {
            *dst++ = static_cast<uint8_t>(byte | (code << 4));
            byte = 0;
        } else {
            byte = code;
        }
        ++counter;
    }
    // Skips the odd source byte so source moves by pcmBytes, mirroring the decoder's zero pad;
    // compressedBytes is not touched by encoding.
    if (sixteen && (pcmBytes & 1)) ++src;
    Store(state, m);
    state.source = src;
    state.destination = dst;
    state.sampleCounter = counter;
    state.currentByte = static_cast<uint16_t>(byte);
    state.currentCode = static_cast<uint16_t>(code);
    return pcmBytes;
}

void GKAdpcmEncodeFlush(GKAdpcmState& state) {
    // The held low nibble goes out with a high nibble of 0, which a decoder reads as code 0.
    if (state.sampleCounter & 1) {
        *state.destination++ = static_cast<uint8_t>(state.currentByte & 0xF);
        ++state.sampleCounter;
        state.currentByte = 0;
    }
}
