/*
 * Tests a JSON reader that accepts line and block comments, tags each parsed value with the source
 * line it came from, and keeps objects and arrays in their order. A successful Parse fills Root(),
 * and the static helpers Text, Value, Line and Where read a value and its line back out. A failed
 * Parse prints "gk: FILE:LINE: not valid JSON: " to stderr and leaves Root() null.
 */
#include <gtest/gtest.h>

#include <string>

#include "tools/gk/JsonSource.h"

namespace {

using gk::JsonSource;

TEST(JsonSource, ValuesKeepTheirLinesAndContainersTheirOrder) {
    JsonSource s;
    ASSERT_TRUE(s.Parse("t.json",
                        "{\n \"a\": \"x\",\n // a note\n \"b\": [1, true,\n 2.5, null, {\"c\": \"y\"}],\n"
                        " /* two\n lines */ \"a\": \"z\"\n}"));
    const nlohmann::json& root = s.Root();
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root.size(), 2u);
    EXPECT_EQ(*JsonSource::Text(root["a"]), "z") << "a key given twice keeps its last value";
    EXPECT_EQ(JsonSource::Line(root["a"]), 7);
    const nlohmann::json& b = root["b"];
    ASSERT_TRUE(b.is_array());
    ASSERT_EQ(b.size(), 5u);
    struct Row {
        size_t index;
        nlohmann::json value;
        int line;
    } rows[] = {{0, 1, 4}, {1, true, 4}, {2, 2.5, 5}, {3, nullptr, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(JsonSource::Value(b[r.index]), r.value);
        EXPECT_EQ(JsonSource::Line(b[r.index]), r.line);
    }
    EXPECT_EQ(*JsonSource::Text(b[4]["c"]), "y");
    EXPECT_EQ(JsonSource::Line(b[4]["c"]), 5);
    // Compares addresses, so Where must return a reference to the list's first element, not a
    // copy.
    EXPECT_EQ(&JsonSource::Where(b), &b[0]) << "a list is named by its first value";
}

TEST(JsonSource, ABrokenSourceIsRefusedAtItsLine) {
    struct Row {
        const char* text;
        int line;
    } rows[] = {
        {"{\n\"a\": 1,\n]", 3}, {"", 1}, {"[1, 2]\n x", 2}, {"{\"a\": /* open", 1}, {"[\n\n\"cut", 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        JsonSource s;
        // Parse reports failures on stderr, so it is captured here to check the prefix.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(s.Parse("t.json", r.text));
        const std::string errors = testing::internal::GetCapturedStderr();
        // An rfind at position 0 only matches a prefix, so the message must begin with this text.
        EXPECT_EQ(errors.rfind("gk: t.json:" + std::to_string(r.line) + ": not valid JSON: ", 0), 0u)
            << errors;
        EXPECT_TRUE(s.Root().is_null());
    }
}

// A long list reads whole, each value on its own line.
TEST(JsonSource, ALongListReadsWhole) {
    constexpr int kCount = 20000;
    std::string text = "[\n";
    for (int i = 0; i < kCount; ++i)
        text += "{\"v\": \"" + std::to_string(i) + "\"}" + (i + 1 < kCount ? ",\n" : "\n");
    text += "]";
    JsonSource s;
    ASSERT_TRUE(s.Parse("t.json", text));
    ASSERT_EQ(s.Root().size(), size_t(kCount));
    for (int i : {0, kCount / 2, kCount - 1}) {
        EXPECT_EQ(*JsonSource::Text(s.Root()[size_t(i)]["v"]), std::to_string(i));
        EXPECT_EQ(JsonSource::Line(s.Root()[size_t(i)]["v"]), i + 2);
    }
}

}  // namespace
