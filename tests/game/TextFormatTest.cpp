// Formats from data are filled only with what the caller passes, within the room given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/TextFormat.h"

namespace {

// Only %s is filled, with the texts in order; other % forms stay as written, and an %s with no
// text left stays too. The result holds at most limit - 1 characters: "Delete %s?" with
// "Annabelle" and limit 10 gives the nine characters "Delete An".
TEST(FormatTextTest, FillsOnlyTheCallersTextsWithinItsRoom) {
    struct Case {
        const char* format;
        std::vector<const char*> args;
        size_t limit;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"Delete %s?",      {"Ann"},        64, "Delete Ann?"},
        {"%s beats %s",     {"Ann", "Bob"}, 64, "Ann beats Bob"},
        {"%s and %s",       {"Ann"},        64, "Ann and %s"},
        {"%s %s %s",        {"A", "B"},     64, "A B %s"},
        {"100% %d %n %x%s", {"!"},          64, "100% %d %n %x!"},
        {"%%s",             {"A"},          64, "%A"},
        {"%",               {"Ann"},        64, "%"},
        {"%s",              {nullptr},      64, ""},
        {"Delete %s?",      {"Annabelle"},  10, "Delete An"},
        {"abc",             {},             1,  ""},
        {"abc",             {},             0,  ""},
        {nullptr,           {"Ann"},        64, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A null format is labelled "(null)" so the trace never reads through a null pointer.
        SCOPED_TRACE(c.format ? c.format : "(null)");
        std::string out;
        // Each count of texts gets its own call as a braced list; the default passes only the
        // first two texts.
        switch (c.args.size()) {
            case 0:
                out = FormatText(c.format, {}, c.limit);
                break;
            case 1:
                out = FormatText(c.format, {c.args[0]}, c.limit);
                break;
            default:
                out = FormatText(c.format, {c.args[0], c.args[1]}, c.limit);
                break;
        }
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
