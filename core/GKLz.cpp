// The LZ codec: one algorithm, the decoder's loop kept free of work that does not depend on data.
#include "core/GKLz.h"

#include <cstring>
#include <vector>

// Reads the header, then walks the T tokens, one flag bit each; writing stops once outSize is
// reached, and the return value is what was produced either way.
size_t GKLzDecode(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outSize, bool* valid) {
    bool ok = false;
    size_t written = 0;
    if (valid) *valid = false;
    // A null output is accepted only with outSize 0, which writes nothing but still checks the
    // header.
    if (!input || inputSize == 0 || (!output && outSize)) return 0;
    const int widths[3] = {1, 2, 4};
    if (input[0] > 2) return 0;
    size_t width = static_cast<size_t>(widths[input[0]]);
    if (inputSize < 1 + width) return 0;
    uint64_t tokens = 0;
    // The count is big-endian: width 2 with bytes 01 02 gives 258 tokens and 33 flag bytes.
    for (size_t i = 0; i < width; ++i) tokens = (tokens << 8) | input[1 + i];
    uint64_t flagBytes = (tokens + 7) / 8;
    size_t at = 1 + width;
    // Comparing against the bytes left, rather than adding to a pointer, keeps a huge count from
    // wrapping.
    if (flagBytes > inputSize - at) return 0;
    const uint8_t* flags = input + at;
    const uint8_t* data = flags + flagBytes;
    const uint8_t* end = input + inputSize;

    ok = true;
    for (uint64_t t = 0; t < tokens && written < outSize; ++t) {
        // Flag bit t is 0x80 >> (t & 7) of byte t / 8, so token 9 is bit 0x40 of the second flag
        // byte.
        if (!(flags[t >> 3] & (0x80u >> (t & 7)))) {
            if (data >= end) {
                ok = false;
                break;
            }
            output[written++] = *data++;
            continue;
        }
        if (end - data < 2) {
            ok = false;
            break;
        }
        unsigned word = (static_cast<unsigned>(data[0]) << 8) | data[1];
        data += 2;
        // For w 0x0105 (261), the distance is (261 >> 6) + 1 = 5 and the length is (261 & 63) + 3
        // = 8.
        size_t distance = (word >> 6) + 1;
        size_t length = (word & 63) + kLzMinMatch;
        if (distance > written) {
            ok = false;
            break;
        }
        // A match is cut to the room left without clearing ok, since running out of room is not
        // bad data.
        if (length > outSize - written) length = outSize - written;
        uint8_t* dst = output + written;
        const uint8_t* src = dst - distance;
        // memcpy is used only when source and destination cannot overlap; with distance 1 and
        // length 5 the byte loop writes the previous byte five times.
        if (distance >= length) {
            std::memcpy(dst, src, length);
        } else {
            for (size_t i = 0; i < length; ++i) dst[i] = src[i];  // overlapping: repeats the last bytes
        }
        written += length;
    }
    if (valid) *valid = ok;
    return written;
}

size_t GKLzEncode(uint8_t* output, const uint8_t* input, size_t size) {
    // Positions are stored as uint32_t, which is why inputs of 4 GB or more are refused.
    if (!output || (!input && size) || size >= 0xFFFFFFFFu) return 0;
    // Every position, bucketed by its byte value in ascending order; each bucket's cursor only
    // moves forward, past positions that have fallen out of the window for good.
    std::vector<uint32_t> order(size);
    size_t start[257] = {};
    // A counting sort: start[b] becomes the first slot of byte b's bucket, so for input "aba" the
    // positions of 'a' take slots 0-1 and the position of 'b' takes slot 2.
    for (size_t i = 0; i < size; ++i) ++start[input[i] + 1];
    for (int b = 0; b < 256; ++b) start[b + 1] += start[b];
    size_t cursor[256];
    std::memcpy(cursor, start, sizeof cursor);
    {
        size_t fill[256];
        std::memcpy(fill, start, sizeof fill);
        for (size_t i = 0; i < size; ++i) order[fill[input[i]]++] = static_cast<uint32_t>(i);
    }

    std::vector<uint8_t> flags((size + 7) / 8, 0);
    std::vector<uint8_t> tokens;
    tokens.reserve(size);
    uint64_t count = 0;
    size_t p = 0;
    while (p < size) {
        size_t bestLength = 0, bestFrom = 0;
        // A match needs at least kLzMinMatch bytes left, and position 0 is always a literal.
        size_t allowed = size - p < kLzMaxMatch ? size - p : kLzMaxMatch;
        if (p > 0 && allowed >= kLzMinMatch) {
            size_t windowStart = p > kLzMaxDistance ? p - kLzMaxDistance : 0;
            uint8_t b = input[p];
            size_t bucketEnd = start[b + 1];
            for (size_t k = cursor[b]; k < bucketEnd; ++k) {
                size_t q = order[k];
                // Positions grow within a bucket and p only grows, so a position that is now out
                // of the window stays out and the cursor can pass it for good.
                if (q < windowStart) {
                    cursor[b] = k + 1;
                    continue;
                }
                // Positions from p on are not encoded yet, and every later entry in the bucket is
                // larger still.
                if (q >= p) break;
                size_t n = 1;
                while (n < allowed && input[q + n] == input[p + n]) ++n;
                if (n >= kLzMinMatch && n > bestLength) {
                    bestLength = n;
                    bestFrom = q;
                    if (n == kLzMaxMatch) break;
                }
            }
        }
        if (bestLength) {
            flags[count >> 3] |= static_cast<uint8_t>(0x80u >> (count & 7));
            // Distance minus one goes in the top ten bits and length minus three in the low six;
            // both fit because the distance is at most 1024 and the length at most 66.
            unsigned word = static_cast<unsigned>(((p - bestFrom - 1) << 6) | (bestLength - kLzMinMatch));
            tokens.push_back(static_cast<uint8_t>(word >> 8));
            tokens.push_back(static_cast<uint8_t>(word));
            p += bestLength;
        } else {
            tokens.push_back(input[p]);
            ++p;
        }
        ++count;
    }

    uint8_t* out = output;
    // The width follows the count: 300 tokens need two bytes and header byte 1.
    int width = count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : 4;
    *out++ = static_cast<uint8_t>(width == 1 ? 0 : width == 2 ? 1 : 2);
    for (int i = width - 1; i >= 0; --i) *out++ = static_cast<uint8_t>(count >> (8 * i));
    size_t flagBytes = static_cast<size_t>((count + 7) / 8);
    if (flagBytes) std::memcpy(out, flags.data(), flagBytes);
    out += flagBytes;
    if (!tokens.empty()) std::memcpy(out, tokens.data(), tokens.size());
    out += tokens.size();
    return static_cast<size_t>(out - output);
}
