/*
 * Null-tolerant C string routines: length, copy, append, four comparisons built on one template,
 * character searches and a decimal parser. Comparisons go through Byte and LowerByte, so
 * characters compare as unsigned values. The non-const search overloads forward to the const ones.
 */
#include "core/GKString.h"

namespace {

// The unsigned cast makes bytes above 127 sort after ASCII instead of as negatives.
inline int Byte(char c) { return static_cast<unsigned char>(c); }
inline int LowerByte(char c) { return Byte(GKLowerChar(c)); }

// Shared body of the four comparisons: `limit` < 0 means no limit.
template <bool kNoCase>
int Compare(const char* a, const char* b, int64_t limit) {
    if (!a) return b ? -1 : 0;
    if (!b) return 1;
    for (int64_t i = 0; limit < 0 || i < limit; ++i) {
        int ca = kNoCase ? LowerByte(a[i]) : Byte(a[i]);
        int cb = kNoCase ? LowerByte(b[i]) : Byte(b[i]);
        // Returns the byte difference: "b" against "a" gives 1, and 'A' against 'a' gives 0
        // without case.
        if (ca != cb) return ca - cb;
        // The two bytes are equal here, so a NUL ends both strings at once.
        if (ca == 0) return 0;
    }
    return 0;
}

}  // namespace

int32_t GKStringLength(const char* s) {
    if (!s) return 0;
    int32_t n = 0;
    while (s[n]) ++n;
    return n;
}

char* GKStringCopy(char* dst, const char* src) {
    if (!dst) return dst;
    if (src)
        while (*src) *dst++ = *src++;
    *dst = '\0';
    // Points at the NUL just written, so chained copies continue from it.
    return dst;
}

char* GKStringCopyN(char* dst, const char* src, int32_t n) {
    if (!dst || !src) return dst;
    int32_t i = 0;
    for (; i < n && src[i]; ++i) dst[i] = src[i];
    // When n characters fill the buffer no NUL is written; the caller must terminate it.
    if (i < n) dst[i] = '\0';
    return dst + i;
}

char* GKStringAppend(char* dst, const char* src) {
    if (!dst || !src) return nullptr;
    while (*dst) ++dst;
    // Seeks dst's NUL and copies from there, returning the new end.
    return GKStringCopy(dst, src);
}

int GKStringCompare(const char* a, const char* b) { return Compare<false>(a, b, -1); }

int GKStringCompareN(const char* a, const char* b, int32_t n) { return n <= 0 ? 0 : Compare<false>(a, b, n); }

int GKStringCompareNoCase(const char* a, const char* b) { return Compare<true>(a, b, -1); }

int GKStringCompareNNoCase(const char* a, const char* b, int32_t n) {
    return n <= 0 ? 0 : Compare<true>(a, b, n);
}

const char* GKStringFindChar(const char* s, int c) {
    // Searching for NUL returns null rather than the terminator, unlike GKStringFindLastChar.
    if (!s || static_cast<char>(c) == '\0') return nullptr;
    for (; *s; ++s)
        if (*s == static_cast<char>(c)) return s;
    return nullptr;
}

char* GKStringFindChar(char* s, int c) {
    return const_cast<char*>(GKStringFindChar(static_cast<const char*>(s), c));
}

const char* GKStringFindCharNoCase(const char* s, int c) {
    if (!s) return nullptr;
    // c is lowered once; each character of s is lowered as it is compared.
    const char lc = GKLowerChar(static_cast<char>(c));
    if (lc == '\0') return nullptr;
    for (; *s; ++s)
        if (GKLowerChar(*s) == lc) return s;
    return nullptr;
}

char* GKStringFindCharNoCase(char* s, int c) {
    return const_cast<char*>(GKStringFindCharNoCase(static_cast<const char*>(s), c));
}

const char* GKStringFindLastChar(const char* s, int c) {
    if (!s) return nullptr;
    // The scan begins on the terminator itself, which is why c of 0 returns the end of s.
    for (const char* p = s + GKStringLength(s);; --p) {
        if (*p == static_cast<char>(c)) return p;
        // Tested after the compare, so the first character is checked before the scan stops.
        if (p == s) return nullptr;
    }
}

char* GKStringFindLastChar(char* s, int c) {
    return const_cast<char*>(GKStringFindLastChar(static_cast<const char*>(s), c));
}

int32_t GKStringToInt(const char* s) {
    if (!s) return 0;
    // Signed bytes: controls and space (1..32) and the high half (negative) are skipped.
    while (static_cast<signed char>(*s) < 0 || (*s >= 1 && *s <= 32)) ++s;
    bool negative = false;
    if (*s == '-') {
        negative = true;
        ++s;
    }
    uint32_t value = 0;  // unsigned: long digit runs wrap instead of overflowing
    // For example, "  -12x" skips the blanks, takes '-', reads 12 and stops at 'x', giving -12.
    for (; *s >= '0' && *s <= '9'; ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
    // Negating in unsigned keeps the wrap defined, so "-2147483648" gives the lowest 32-bit value.
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}
