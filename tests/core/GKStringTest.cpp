/*
 * Tests the C-string helpers: length, copy, bounded copy, append, comparisons with and without
 * case and count limits, character search, and integer parsing. Most helpers treat a null source
 * as empty or return null. Copy and append return a pointer to the end of what they wrote.
 * Comparisons order bytes as unsigned values and put null before every string, including the empty
 * one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/GKString.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, since only the sign is checked except where exact
// differences are tested.
int Sign(int v) { return (v > 0) - (v < 0); }

TEST(GKString, LengthAndCopy) {
    EXPECT_EQ(GKStringLength(nullptr), 0);
    EXPECT_EQ(GKStringLength(""), 0);
    EXPECT_EQ(GKStringLength("abc"), 3);

    char buf[8] = "xxxxxxx";
    char* end = GKStringCopy(buf, "abc");
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(end, buf + 3);
    // A null source is copied as an empty string: only the NUL is written.
    end = GKStringCopy(buf, nullptr);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(end, buf);
    EXPECT_EQ(GKStringCopy(nullptr, "abc"), nullptr);
}

TEST(GKString, CopyNWritesTheNulOnlyWhenShort) {
    struct Case {
        const char* src;
        int32_t n;
        const char* expect;
        int32_t advance;
    };
    // GKStringCopyN copies up to n bytes and writes a NUL only when the source ends first. The
    // returned pointer is just past the copied bytes, not past any NUL.
    const Case cases[] = {
        {"abc", 5, "abc", 3},      // shorter than n: NUL written
        {"abc", 3, "abcxxxx", 3},  // n equal to the length: no NUL
        {"abcdef", 2, "abxxxxx", 2}, {"abc", 0, "xxxxxxx", 0}, {"", 4, "", 0},
    };
    for (const Case& c : cases) {
        char buf[8] = "xxxxxxx";
        char* end = GKStringCopyN(buf, c.src, c.n);
        EXPECT_STREQ(buf, c.expect) << c.src << " n=" << c.n;
        EXPECT_EQ(end, buf + c.advance) << c.src << " n=" << c.n;
    }
    char buf[4] = "xyz";
    // A null source writes nothing and returns the destination.
    EXPECT_EQ(GKStringCopyN(buf, nullptr, 3), buf);
    EXPECT_STREQ(buf, "xyz");
    EXPECT_EQ(GKStringCopyN(nullptr, "abc", 3), nullptr);
}

TEST(GKString, Append) {
    char buf[16] = "ab";
    char* end = GKStringAppend(buf, "cd");
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(end, buf + 4);
    // Appending a null source returns null and leaves the buffer as it was.
    EXPECT_EQ(GKStringAppend(buf, nullptr), nullptr);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(GKStringAppend(nullptr, "x"), nullptr);
}

TEST(GKString, Compare) {
    struct Case {
        const char* a;
        const char* b;
        int32_t n;
        int plain, plainN, noCase, noCaseN;
    };
    const Case cases[] = {
        {nullptr, nullptr, 3, 0, 0, 0, 0}, {nullptr, "", 3, -1, -1, -1, -1}, {"", nullptr, 3, 1, 1, 1, 1},
        {"abc", "abc", 3, 0, 0, 0, 0},     {"abc", "abd", 2, -1, 0, -1, 0},  {"abc", "ABC", 3, 1, 1, 0, 0},
        {"ab", "abc", 2, -1, 0, -1, 0},    {"\xE9", "e", 1, 1, 1, 1, 1},  // unsigned bytes
        {"abc", "xyz", 0, -1, 0, -1, 0},                                  // n = 0 gives 0
        {nullptr, "x", 0, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
        EXPECT_EQ(Sign(GKStringCompare(c.a, c.b)), c.plain);
        EXPECT_EQ(Sign(GKStringCompareN(c.a, c.b, c.n)), c.plainN);
        EXPECT_EQ(Sign(GKStringCompareNoCase(c.a, c.b)), c.noCase);
        EXPECT_EQ(Sign(GKStringCompareNNoCase(c.a, c.b, c.n)), c.noCaseN);
    }
    // A nonzero result is the difference of the first differing bytes taken as unsigned, so 0xFF
    // against 0x01 gives 254.
    EXPECT_EQ(GKStringCompare("abc", "abd"), 'c' - 'd');
    EXPECT_EQ(GKStringCompare("\xFF", "\x01"), 0xFF - 1);
    EXPECT_EQ(GKStringCompareNoCase("Abz", "aBa"), 'z' - 'a');
}

TEST(GKString, FindChar) {
    const char* s = "a.B.c";
    EXPECT_EQ(GKStringFindChar(s, '.'), s + 1);
    EXPECT_EQ(GKStringFindChar(s, 'b'), nullptr);
    EXPECT_EQ(GKStringFindChar(s, '\0'), nullptr);
    EXPECT_EQ(GKStringFindChar(static_cast<const char*>(nullptr), 'a'), nullptr);
    EXPECT_EQ(GKStringFindCharNoCase(s, 'b'), s + 2);
    EXPECT_EQ(GKStringFindCharNoCase(s, 'C'), s + 4);
    EXPECT_EQ(GKStringFindCharNoCase(s, 'z'), nullptr);
    EXPECT_EQ(GKStringFindLastChar(s, '.'), s + 3);
    EXPECT_EQ(GKStringFindLastChar(s, 'a'), s);
    EXPECT_EQ(GKStringFindLastChar(s, 'z'), nullptr);
    // Searching for '\0' with GKStringFindLastChar finds the terminator, while GKStringFindChar
    // gives null for it.
    EXPECT_EQ(GKStringFindLastChar(s, '\0'), s + 5);
    EXPECT_EQ(GKStringFindLastChar(static_cast<const char*>(nullptr), 'a'), nullptr);
    char mutableText[] = "x/y";
    *GKStringFindChar(mutableText, '/') = '\\';
    EXPECT_STREQ(mutableText, "x\\y");
}

TEST(GKString, ToIntTakesWellFormedAndMalformedNumbers) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Parsing skips leading bytes up to 32 and bytes of 128 and above, takes one optional '-',
    // then reads digits up to the first non-digit. A '+' or any other leading character gives 0.
    // The value wraps modulo 2^32, so 4294967297 gives 1.
    const Case cases[] = {
        {nullptr, 0},
        {"", 0},
        {"42", 42},
        {"  -42abc", -42},
        {"+5", 0},
        {"-", 0},
        {"--5", 0},
        {"- 5", 0},
        {"abc", 0},
        {"\t\n\r 7", 7},
        {"\x80\xFF"
         "12",
         12},        // high bytes are skipped like spaces
        {"!12", 0},  // 33 is not skipped
        {"007x", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},  // wraps like 32-bit arithmetic
        {"4294967296", 0},
        {"4294967297", 1},
        {"99999999999999999999", 1661992959},  // 10^20 - 1 mod 2^32
    };
    for (const Case& c : cases) EXPECT_EQ(GKStringToInt(c.text), c.value) << (c.text ? c.text : "(null)");
}

TEST(GKString, ToIntOnAVeryLongDigitRunStaysBounded) {
    // A run of 100000 nines checks that the value keeps wrapping in 32 bits across the whole
    // input.
    std::string digits(100000, '9');
    EXPECT_EQ(GKStringToInt(digits.c_str()), -1);  // 10^100000 - 1 wrapped to 32 bits
}

}  // namespace
