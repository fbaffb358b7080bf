#include <gtest/gtest.h>

#include "platform/TextCodec.h"

using namespace platform;

TEST(TextCodec, Utf8ToCp1252) {
    struct Case {
        const char* utf8;
        std::string cp1252;
    };
    const Case cases[] = {
        {"abc", "abc"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},  // é
        {"\xE2\x82\xAC", "\x80"},            // euro sign
        {"\xE2\x80\x9C"
         "q"
         "\xE2\x80\x9D",
         "\x93q\x94"},                     // curly quotes
        {"\xC5\xB8", "\x9F"},              // Ÿ
        {"\xC2\xA0\xC3\xBF", "\xA0\xFF"},  // no-break space, ÿ
        {"\xE4\xB8\xAD"
         "x",
         "x"},                     // a character 1252 cannot hold is dropped
        {"\xF0\x9F\x98\x80", ""},  // so is one beyond the BMP
        {"\xC3", ""},              // truncated sequence
        {"\xC0\xAF"
         "a",
         "a"},  // overlong encoding
        {"\xED\xA0\x80"
         "b",
         "b"},                 // surrogate
        {"\x80z", "z"},        // stray continuation byte
        {"\xC2\x81", "\x81"},  // an undefined code keeps its number
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(TextCodec, EveryCodeSurvivesTheRoundTrip) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(Cp1252FromCodePoint(U'\u2122'), 0x99);
    EXPECT_EQ(Cp1252FromCodePoint(U'\u4E2D'), -1);
}
