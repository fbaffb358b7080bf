/*
 * Unit tests for GKArray: growth in block steps, bounds of Insert and Remove, element hooks, the
 * read-only flag, limits of Resize and Reserve, sorting, copying and out-of-range access. The hook
 * tests share one log, so each clears it before use. NumberHook numbers created elements, so the
 * log shows the order in which they are dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GKArray.h"

namespace {

// Records every hook call as "+v" (created) or "-v" (dropped).
std::vector<std::string> hookLog;
void LogHook(int* element, int created) {
    hookLog.push_back(std::string(created ? "+" : "-").append(std::to_string(*element)));
}
// Numbers each new element so the log shows which one was dropped.
int nextValue = 0;
void NumberHook(int* element, int created) {
    if (created) *element = ++nextValue;
    LogHook(element, created);
}

std::vector<int> Items(const GKArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

TEST(GKArray, GrowsInBlockSteps) {
    GKArray<int> a(5, GKArrayZeroSlots);
    struct Step {
        int appended;
        int32_t capacity;
    };
    // Capacity rounds up to a multiple of the block of 5: 6 items need 10 slots, 11 items 15.
    const Step steps[] = {{1, 5}, {5, 5}, {6, 10}, {10, 10}, {11, 15}};
    int n = 0;
    for (const Step& s : steps) {
        while (n < s.appended) ASSERT_TRUE(a.Append(n++));
        EXPECT_EQ(a.count, s.appended);
        EXPECT_EQ(a.capacity, s.capacity) << "after " << s.appended;
        EXPECT_TRUE(a.flags & GKArrayOwnsData);
    }
    EXPECT_EQ(a.data[4], 4);
    // Slot 11 lies past the 11 items appended, and GKArrayZeroSlots left it 0.
    EXPECT_EQ(a.data[11], 0);  // new slots zeroed
    a.Clear();
    EXPECT_EQ(a.capacity, 15);  // Clear keeps the storage
    a.Reset();
    EXPECT_EQ(a.data, nullptr);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.flags, 0u);
}

TEST(GKArray, InsertAndRemove) {
    GKArray<int> a(4, GKArrayZeroSlots);
    a.Append(1);
    a.Append(3);
    EXPECT_TRUE(a.Insert(1, 2));
    EXPECT_TRUE(a.Insert(0, 0));
    EXPECT_TRUE(a.Insert(a.count, 4));  // at count: appends
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3, 4}));
    // Insert accepts 0 .. count; count + 1 and -1 leave the array as it was.
    EXPECT_FALSE(a.Insert(a.count + 1, 9));  // beyond: nothing
    EXPECT_FALSE(a.Insert(-1, 9));
    EXPECT_EQ(a.count, 5);
    a.Remove(1);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(a.data[4], 0);  // the freed last slot is zeroed
    // With 4 items left, index 4 and -1 are out of range and remove nothing.
    a.Remove(4);
    a.Remove(-1);
    EXPECT_EQ(a.count, 4);
    a.Remove(3);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 2, 3}));
}

TEST(GKArray, AppendOfAnOwnElementSurvivesGrowth) {
    GKArray<int> a(1, 0);
    a.Append(7);
    // a[0] refers into storage that each Append reallocates at block size 1; the copied value must
    // still arrive.
    for (int i = 0; i < 20; ++i) a.Append(a[0]);
    EXPECT_EQ(a.count, 21);
    EXPECT_EQ(a.Last(), 7);
}

TEST(GKArray, SetSizeCallsTheHookForEachElementFromTheLastBackwards) {
    hookLog.clear();
    nextValue = 0;
    GKArray<int> a(2, GKArrayZeroSlots);
    a.elementHook = NumberHook;
    EXPECT_TRUE(a.SetSize(3));
    // Growth calls the hook once per new element, first to last; shrinking to 1 drops from the
    // last backwards.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"+1", "+2", "+3"}));
    hookLog.clear();
    EXPECT_TRUE(a.SetSize(1));
    EXPECT_EQ(hookLog, (std::vector<std::string>{"-3", "-2"}));
    hookLog.clear();
    a.Append(10);  // Append does not call the hook
    a.Insert(0, 20);
    EXPECT_TRUE(hookLog.empty());
    a.Remove(1);
    a.Decrement();
    a.Clear();
    // The array is [20, 1, 10]: Remove(1) drops 1, Decrement drops the last, 10, and Clear drops
    // 20.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"-1", "-10", "-20"}));
    EXPECT_TRUE(a.SetSize(-4));  // a negative size counts as 0
    EXPECT_EQ(a.count, 0);
}

TEST(GKArray, ReadOnlyRefusesEveryChangeAndIsDestroyedWithoutHooks) {
    hookLog.clear();
    {
        GKArray<int> a(4, GKArrayZeroSlots);
        a.elementHook = LogHook;
        a.Append(1);
        a.Append(2);
        // From here every change is refused or ignored, assignment and sort included.
        a.flags |= GKArrayReadOnly;
        EXPECT_FALSE(a.Append(3));
        EXPECT_FALSE(a.Insert(0, 3));
        EXPECT_FALSE(a.Increment());
        EXPECT_FALSE(a.SetSize(9));
        EXPECT_FALSE(a.Reserve(20));
        EXPECT_FALSE(a.Resize(40));
        a.Remove(0);
        a.Decrement();
        a.Clear();
        a.Reset();
        a.compare = [](const int* x, const int* y) { return *y - *x; };
        a.Sort();
        GKArray<int> other(1, 0);
        other.Append(5);
        a = other;
        EXPECT_EQ(Items(a), (std::vector<int>{1, 2}));
        EXPECT_EQ(a.capacity, 4);

        // Full and read-only: refused before any growth.
        GKArray<int> full(2, 0);
        full.Append(1);
        full.Append(2);
        full.flags |= GKArrayReadOnly;
        EXPECT_FALSE(full.Append(3));
        EXPECT_EQ(Items(full), (std::vector<int>{1, 2}));
        EXPECT_EQ(full.capacity, 2);
    }
    // No hook runs, not even when the read-only array is destroyed.
    EXPECT_TRUE(hookLog.empty());  // and LeakSanitizer sees the storage freed
}

TEST(GKArray, ResizeChecks) {
    GKArray<int> noBlock;
    // A default array has block size 0.
    EXPECT_FALSE(noBlock.Append(1));  // block size 0: nothing stored, array unchanged
    EXPECT_EQ(noBlock.count, 0);
    EXPECT_EQ(noBlock.data, nullptr);

    int external[4] = {1, 2, 3, 4};
    GKArray<int> borrowed;
    borrowed.blockSize = 4;
    borrowed.data = external;
    borrowed.count = 4;
    borrowed.capacity = 4;
    // The array does not own the storage it borrows.
    EXPECT_FALSE(borrowed.Append(5));  // storage not owned: cannot grow
    EXPECT_EQ(borrowed.count, 4);
    borrowed.Reset();  // not owned: not freed
    EXPECT_EQ(borrowed.data, nullptr);

    GKArray<int> a(3, 0);
    for (int i = 0; i < 7; ++i) a.Append(i);
    // 7 items with block 3 keep 9 slots, the smallest multiple of 3 not below 7; Reserve(20)
    // likewise rounds up to 21.
    EXPECT_TRUE(a.Resize(2));  // never below count
    EXPECT_EQ(a.capacity, 9);
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(a.Reserve(20));
    EXPECT_EQ(a.capacity, 21);
    EXPECT_EQ(a.count, 7);
    // Resize(0) leaves no storage.
    EXPECT_TRUE(a.Resize(0));
    EXPECT_EQ(a.data, nullptr);
    a.blockSize = 3;
    // INT32_MAX rounded up to a multiple of 3 is 2147483649, past 32 bits.
    EXPECT_FALSE(a.Resize(INT32_MAX));  // rounds past 32 bits: fails and resets
    EXPECT_EQ(a.count, 0);
}

TEST(GKArray, SortAndCopy) {
    GKArray<int> a(4, 0);
    for (int v : {5, 3, 9, 1, 3, 7, 0, 8}) a.Append(v);
    // Without a compare, Sort leaves the order as it is.
    a.Sort();  // no compare: refused
    EXPECT_EQ(a[0], 5);
    a.compare = [](const int* x, const int* y) { return *x - *y; };
    a.Sort();
    EXPECT_EQ(Items(a), (std::vector<int>{0, 1, 3, 3, 5, 7, 8, 9}));

    // Sorting stays inside the array even with a compare that contradicts itself.
    GKArray<int> chaos(16, 0);
    // 500 values from 0 to 502; the compare returns -1, 0 or 1 with no consistent order, and only
    // the count is checked.
    for (int i = 0; i < 500; ++i) chaos.Append(i * 7919 % 503);
    chaos.compare = [](const int* x, const int* y) { return (*x * 31 + *y) % 3 - 1; };
    chaos.Sort();
    EXPECT_EQ(chaos.count, 500);

    hookLog.clear();
    a.elementHook = LogHook;
    GKArray<int> b(2, 0);
    b.Append(42);
    // Assignment copies the items, block size and flags but neither the hook nor the compare, and
    // calls no hook.
    b = a;
    EXPECT_EQ(Items(b), Items(a));
    EXPECT_EQ(b.blockSize, 4);
    EXPECT_EQ(b.flags, GKArrayZeroSlots | GKArrayOwnsData);
    EXPECT_EQ(b.elementHook, nullptr);
    EXPECT_EQ(b.compare, nullptr);
    GKArray<int>& same = b;  // assigning an array to itself, through a second name
    // Self-assignment through a reference keeps all 8 items.
    b = same;
    EXPECT_EQ(b.count, 8);
    GKArray<int> c(b);
    EXPECT_EQ(Items(c), Items(a));
    EXPECT_TRUE(hookLog.empty());
    // a goes out of scope with no hook set.
    a.elementHook = nullptr;
}

TEST(GKArray, OutOfRangeAccessIsReportedAndHarmless) {
    GKArray<int> a(2, 0);
    EXPECT_EQ(a.First(), 0);
    EXPECT_EQ(a.Last(), 0);
    a.Append(4);
    a.Append(6);
    EXPECT_EQ(a.First(), 4);
    EXPECT_EQ(a.Last(), 6);
    // Out-of-range writes go to a scratch element; out-of-range reads here give 0.
    a[5] = 99;  // lands in a scratch element
    EXPECT_EQ(a[-1], 0);
    EXPECT_EQ(a[2], 0);
    EXPECT_EQ(Items(a), (std::vector<int>{4, 6}));
}

TEST(GKArray, HoldsRecords) {
    struct Record {
        int16_t x, y;
        uint8_t tag[20];
    };
    GKArray<Record> a(8, GKArrayZeroSlots);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(a.Increment());
        a.Last().x = static_cast<int16_t>(i);
    }
    EXPECT_EQ(a[19].x, 19);
    EXPECT_EQ(a[19].tag[0], 0);
    // 20 records in blocks of 8 take 24 slots; Increment's new records are zeroed, tag included.
    EXPECT_EQ(a.capacity, 24);
}

}  // namespace
