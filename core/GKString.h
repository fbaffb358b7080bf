#pragma once
#include <cstdint>

// NUL-terminated 8-bit string helpers. Every function accepts null pointers; what each does with
// them is part of its contract. Comparisons work on unsigned bytes; "no case" lowers A-Z only.

// Length of s; 0 for null.
int32_t GKStringLength(const char* s);

// Copies src into dst and returns the NUL written in dst. Null src writes an empty string; null dst
// writes nothing and returns dst.
char* GKStringCopy(char* dst, const char* src);

// Copies at most n characters and returns the end of what was written. The NUL is written only when
// fewer than n characters were copied. Null src or dst writes nothing and returns dst.
char* GKStringCopyN(char* dst, const char* src, int32_t n);

// Appends src to dst and returns the new NUL; null src or dst writes nothing and returns null.
char* GKStringAppend(char* dst, const char* src);

// a[i] - b[i] at the first difference (0 when equal). Null a gives -1 unless b is null too (0);
// null b gives 1. The N forms compare at most n characters, and n <= 0 gives 0.
int GKStringCompare(const char* a, const char* b);
int GKStringCompareN(const char* a, const char* b, int32_t n);
int GKStringCompareNoCase(const char* a, const char* b);
int GKStringCompareNNoCase(const char* a, const char* b, int32_t n);

// First c in s; null when absent, when c is NUL, or for null s.
const char* GKStringFindChar(const char* s, int c);
char* GKStringFindChar(char* s, int c);
// First character equal to c after lowering both; null when absent, when c is NUL, or for null s.
const char* GKStringFindCharNoCase(const char* s, int c);
char* GKStringFindCharNoCase(char* s, int c);
// Last c in s, searched from the terminating NUL back to the first character (so c = NUL gives the
// terminator); null when absent or for null s.
const char* GKStringFindLastChar(const char* s, int c);
char* GKStringFindLastChar(char* s, int c);

// Leading bytes whose signed value is 1..32 or negative are skipped, then one optional '-', then
// decimal digits up to the first non-digit. No '+'. 0 for null, empty or digitless text. Values
// beyond 32 bits wrap around as 32-bit arithmetic does.
int32_t GKStringToInt(const char* s);

// Lowers A-Z; every other byte is unchanged.
inline char GKLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
