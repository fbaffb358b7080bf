/*
 * Converts between the program's Windows-1252 text and UTF-8. A byte outside 0x80..0x9F stands for
 * the code point of the same value, while that range goes through kHighControls: by index towards
 * Unicode, by a linear search back. Decoding checks each UTF-8 sequence and yields -1 for anything
 * malformed, which the conversion then drops.
 */
#include "platform/TextCodec.h"

#include <cstdint>

namespace platform {
namespace {

// Unicode of the codes 0x80 to 0x9F; the five codes without a character keep the control
// character of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t CodePointOf(unsigned char c) {
    if (c >= 0x80 && c < 0xA0) return kHighControls[c - 0x80];
    return c;
}

// Writes at most three bytes, which covers every value CodePointOf can yield; for example 0xE9
// becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `i`; returns the code point or -1 for a malformed sequence,
// and moves `i` past what it consumed (at least one byte).
int64_t DecodeUtf8(std::string_view s, size_t& i) {
    auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra;
    char32_t c;
    char32_t minimum;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        c = b & 0x1F;
        minimum = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        c = b & 0x0F;
        minimum = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        c = b & 0x07;
        minimum = 0x10000;
    } else
        return -1;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size()) return -1;
        auto n = static_cast<unsigned char>(s[i]);
        // A truncated or broken sequence leaves i on the offending byte, so the next call starts
        // afresh there.
        if ((n & 0xC0) != 0x80) return -1;
        c = (c << 6) | (n & 0x3F);
        ++i;
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the 0x80 minimum), values past 0x10FFFF
    // and surrogate halves.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    return c;
}

}  // namespace

int Cp1252FromCodePoint(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int k = 0; k < 32; ++k)
        if (kHighControls[k] == c) return 0x80 + k;
    return -1;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        int64_t c = DecodeUtf8(utf8, i);
        // DecodeUtf8 always advances i, so a malformed sequence is skipped and the loop still
        // ends.
        if (c < 0) continue;
        int code = Cp1252FromCodePoint(static_cast<char32_t>(c));
        if (code >= 0) out += static_cast<char>(code);
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace platform
