/*
 * Tests GKSplitCommandLine and GKSetArgv, which fill the global GKArgv with the returned count of
 * strings and a null end. Empty input, a count of 0 and GKFreeArgv leave GKArgv null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKCommandLine.h"

namespace {

// Copies the first count entries and checks the slot after them is the null end.
std::vector<std::string> Args(int32_t count) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < count; ++i) out.emplace_back(GKArgv[i]);
    EXPECT_EQ(GKArgv[count], nullptr);
    return out;
}

using List = std::vector<std::string>;

TEST(GKCommandLine, Splits) {
    struct Case {
        const char* line;
        List args;
    };
    // Only spaces separate. A quote groups text without ending the argument, so "x\"y z\"" gives
    // "xy z". An unterminated quote runs to the end, and a bare pair of quotes gives an empty
    // argument.
    const Case cases[] = {
        {"a \"b c\"d  e", {"a", "b cd", "e"}},
        {"-a", {"-a"}},
        {"  lead and trail  ", {"lead", "and", "trail"}},
        {"x\"y z\"", {"xy z"}},
        {"\"unterminated text", {"unterminated text"}},
        {"\"\" x", {"", "x"}},
        {"a\tb c", {"a\tb", "c"}},  // only spaces separate
        {"p\"\"q", {"pq"}},
        {"\"a\"\"b\"", {"ab"}},
    };
    for (const Case& c : cases) {
        int32_t n = GKSplitCommandLine(c.line);
        ASSERT_EQ(n, static_cast<int32_t>(c.args.size())) << c.line;
        EXPECT_EQ(Args(n), c.args) << c.line;
    }
    for (const char* empty : {"", "   ", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(GKSplitCommandLine(empty), 0);
        EXPECT_EQ(GKArgv, nullptr);
    }
}

// 100000 plain arguments plus one quoted argument of 300007 characters show that neither the count
// nor the length is capped.
TEST(GKCommandLine, OverLongCommandLines) {
    std::string line;
    for (int i = 0; i < 100000; ++i) line += "arg" + std::to_string(i) + " ";
    line += "\"" + std::string(300000, 'q') + " inside\"";
    int32_t n = GKSplitCommandLine(line.c_str());
    ASSERT_EQ(n, 100001);
    EXPECT_STREQ(GKArgv[0], "arg0");
    EXPECT_STREQ(GKArgv[99999], "arg99999");
    std::string last(300000, 'q');
    last += " inside";
    EXPECT_EQ(std::string(GKArgv[100000]), last);
    EXPECT_EQ(GKArgv[100001], nullptr);
    GKFreeArgv();
    EXPECT_EQ(GKArgv, nullptr);
}

TEST(GKCommandLine, SetArgvKeepsArgumentsAsGiven) {
    const char* given[] = {"-a", "with \"quotes\"", "", "two words"};
    int32_t n = GKSetArgv(4, given);
    EXPECT_EQ(Args(n), (List{"-a", "with \"quotes\"", "", "two words"}));
    EXPECT_EQ(GKSetArgv(0, given), 0);
    EXPECT_EQ(GKArgv, nullptr);
}

}  // namespace
