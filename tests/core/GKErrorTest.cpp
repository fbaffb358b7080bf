/*
 * Checks that GKReportError and GKCheck write to stderr only while FANGLERATORS_DEBUG is set, and
 * that GKAlloc and GKFree handle zero fill, zero size and null.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/GKError.h"
#include "core/GKMemory.h"

namespace {

class Diagnostics : public testing::Test {
protected:
    // Clearing the variable after each test keeps the tests that follow silent.
    void TearDown() override { unsetenv("FANGLERATORS_DEBUG"); }
};

TEST_F(Diagnostics, SilentUnlessDebugIsSet) {
    unsetenv("FANGLERATORS_DEBUG");
    testing::internal::CaptureStderr();
    GKReportError("GKBuffer::AllocateImage : Unable to allocate image for buffer!");
    EXPECT_TRUE(GKCheck(true, "GKArray::Append - Array is read only"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Diagnostics, WritesToStderrWhenDebugIsSet) {
    setenv("FANGLERATORS_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    GKReportError("GKFile::Open : %s not found (%d)", "x.gka", 2);
    // A null format prints nothing, and GKCheck prints its message only when the condition is
    // true, returning the condition; each printed message ends in a newline.
    GKReportError(nullptr);
    EXPECT_TRUE(GKCheck(true, "GKArray::Sort - No compare function available"));
    EXPECT_FALSE(GKCheck(false, "not shown"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "GKFile::Open : x.gka not found (2)\nGKArray::Sort - No compare function available\n");
}

TEST(GKMemory, AllocZeroFillsOnRequestAndFreeTakesNull) {
    auto* zeroed = static_cast<unsigned char*>(GKAlloc(64, GKAllocZero));
    ASSERT_NE(zeroed, nullptr);
    unsigned char none[64] = {};
    EXPECT_EQ(std::memcmp(zeroed, none, sizeof none), 0);
    GKFree(zeroed);
    void* plain = GKAlloc(0, 0);  // a usable pointer even for 0 bytes
    EXPECT_NE(plain, nullptr);
    GKFree(plain);
    GKFree(nullptr);
}

}  // namespace
