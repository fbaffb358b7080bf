#include <gtest/gtest.h>

#include <string>

#include "core/GKError.h"
#include "core/GKStringList.h"

namespace {

class StringListTest : public testing::Test {
protected:
    void SetUp() override {
        GKStringListReset();
        GKLastError = 0;
    }
    void TearDown() override { GKStringListReset(); }
};

TEST_F(StringListTest, TextsCompareIgnoringCase) {
    uint32_t door = GKStringListAdd(100, 0, "Door");
    EXPECT_EQ(GKStringListAdd(100, 0, "door"), door);
    EXPECT_EQ(GKStringListCount(100), 1);
    EXPECT_EQ(GKStringListGetId(100, "DOOR"), door);
    EXPECT_STREQ(GKStringListGetText(100, door), "Door");
}

TEST_F(StringListTest, FreeIdIsTheSmallestUnused) {
    for (uint32_t id : {4u, 1u, 2u}) EXPECT_EQ(GKStringListAdd(100, id, ("t" + std::to_string(id)).c_str()), id);
    EXPECT_EQ(GKStringListAdd(100, 0, "new"), 3u);
    EXPECT_EQ(GKStringListAdd(100, 0, "newer"), 5u);
    std::vector<const char*> all = GKStringListGetAll(100);
    ASSERT_EQ(all.size(), 5u);
    EXPECT_STREQ(all[0], "t1");
    EXPECT_STREQ(all[2], "new");
    EXPECT_STREQ(all[3], "t4");
}

TEST_F(StringListTest, SeventeenthListIsRefused) {
    for (uint32_t list = 1; list <= 16; ++list) ASSERT_NE(GKStringListAdd(list, 0, "x"), 0u);
    EXPECT_EQ(GKStringListAdd(17, 0, "x"), 0u);
    EXPECT_EQ(GKLastError, GKErrStringListFull);
    EXPECT_EQ(GKStringListClear(3), 1);
    EXPECT_NE(GKStringListAdd(17, 0, "x"), 0u);
}

TEST_F(StringListTest, IdHeldByAnotherTextIsRefused) {
    ASSERT_EQ(GKStringListAdd(100, 7, "seven"), 7u);
    EXPECT_EQ(GKStringListAdd(100, 7, "SEVEN"), 7u);
    EXPECT_EQ(GKLastError, 0);
    EXPECT_EQ(GKStringListAdd(100, 7, "other"), 0u);
    EXPECT_EQ(GKLastError, GKErrStringListClash);
    EXPECT_STREQ(GKStringListGetText(100, 7), "seven");
    EXPECT_EQ(GKStringListCount(100), 1);
}

TEST_F(StringListTest, RejectedArguments) {
    EXPECT_EQ(GKStringListAdd(0, 0, "x"), 0u);
    EXPECT_EQ(GKStringListAdd(100, 0, nullptr), 0u);
    EXPECT_EQ(GKStringListGetText(100, 1), nullptr);
    EXPECT_EQ(GKStringListGetId(100, "x"), 0u);
    EXPECT_EQ(GKStringListRemove(100, 1, nullptr), 0);
    EXPECT_EQ(GKStringListClear(100), 0);
    EXPECT_TRUE(GKStringListGetAll(100).empty());
}

TEST_F(StringListTest, RemoveMatchesIdTextOrBoth) {
    GKStringListAdd(100, 1, "one");
    GKStringListAdd(100, 2, "two");
    GKStringListAdd(100, 3, "three");
    EXPECT_EQ(GKStringListRemove(100, 2, "one"), 0);  // both given: both must match
    EXPECT_EQ(GKStringListRemove(100, 0, "TWO"), 1);
    EXPECT_EQ(GKStringListRemove(100, 3, nullptr), 1);
    EXPECT_EQ(GKStringListRemove(100, 0, nullptr), 0);
    EXPECT_EQ(GKStringListCount(100), 1);
    // The emptied list keeps its header; the freed id is reused.
    EXPECT_EQ(GKStringListAdd(100, 0, "again"), 2u);
}

TEST_F(StringListTest, TextPointersSurviveLaterAdds) {
    const char* first = GKStringListGetText(100, GKStringListAdd(100, 50, "a text longer than any small buffer"));
    for (int i = 0; i < 200; ++i) GKStringListAdd(100, 0, ("entry " + std::to_string(i)).c_str());
    EXPECT_STREQ(first, "a text longer than any small buffer");
}

} // namespace
