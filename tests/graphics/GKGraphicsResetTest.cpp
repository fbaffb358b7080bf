#include "graphics/GKGraphicsReset.h"

#include "graphics/GKDirty.h"
#include "graphics/GKSpan.h"
#include "tests/graphics/GKTestBuffers.h"
#include "tests/graphics/GraphicsTestFixture.h"

using GraphicsResetTest = GraphicsTest;

// A buffer that outlives the reset (as a fixture's member does) keeps a valid, empty list, and
// both pools are back to their first state.
TEST_F(GraphicsResetTest, FreesThePoolsWhileBuffersStillHoldDirtyLists) {
    auto buffer = gktest::MakeBuffer16(64, 64, 555);
    buffer->AddDirty(1, 1, 8, 8, true);
    ASSERT_GT(GKDirty::Init(0), 0);
    ASSERT_NE(GKSpanPool::Reserve(5000), nullptr);

    GKResetGraphics();

    EXPECT_EQ(GKDirty::Init(0), 0);
    EXPECT_TRUE(buffer->Dirty()->IsEmpty());
    EXPECT_EQ(GKSpanPool::Capacity(), GKSpanPool::kInitialCapacity);
    buffer->AddDirty(2, 2, 4, 4, true);
    EXPECT_EQ(buffer->Dirty()->Count(), 1);
}
