/*
 * Tests gk::PartTypeCache. After UnloadPartType, Load either reads the type's files again (counted
 * by Reads) or lends back what an earlier read kept (counted by Lends). Loaded turns a type's
 * record fields, outline points and animation frame boxes into text, so a lent type can be
 * compared with what ReloadPartType reads. A lend must return the same KogAnim pointer as the
 * first read, and a rewritten volume or a different volume forces a new read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/GKFileSource.h"
#include "platform/LastError.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tests/support/TestEnv.h"
#include "tools/gk/PartTypeCache.h"
#include "tools/gk/SimMachine.h"

namespace {

class PartTypeCacheTest : public testing::Test {
protected:
    // Clears the world and the file sources so that the next test's Open starts from nothing.
    void TearDown() override {
        ResetSimWorld(Sim());
        GKResetFileSources();
    }
    static void Open(const std::string& parts) {
        ASSERT_TRUE(gk::OpenMachineWorld(Sim(), parts, gk::MachineUse::Run)) << GKLastErrorText();
    }
    // What a load gives the type: its record's loaded fields, every outline point and its
    // animation's frames.
    static std::string Loaded(int32_t type) {
        // A text fingerprint: twelve record fields, each frame's points as x,y,direction, then the
        // animation's frame count and each frame box it reports.
        const PartTypeRecord& r = PartType(Sim(), type);
        std::string text;
        for (int32_t v : {r.pointsPerFrame, r.maxW, r.maxH, r.minW, r.minH, r.density, r.mass, r.elasticity,
                          r.friction, r.terminalSpeed, r.imageW, r.imageH})
            text += std::to_string(v) + " ";
        if (r.outlines)
            for (int32_t k = 0; k < r.outlines->FrameCount(); ++k)
                for (int32_t i = 0; i < r.pointsPerFrame; ++i) {
                    const OutlinePoint& p = r.outlines->Frame(k)[i];
                    text += std::to_string(p.x) + "," + std::to_string(p.y) + "," +
                            std::to_string(p.direction) + " ";
                }
        if (KogAnim* anim = PartAnim(Sim(), type)) {
            text += "| " + std::to_string(anim->FrameCount()) + " frames";
            for (int32_t k = 0; k < anim->FrameCount(); ++k) {
                GKRect box{};
                // A frame whose box cannot be read adds nothing, so the text then shows only the
                // count.
                if (anim->GetFrameRect(k, &box))
                    text += " " + std::to_string(box.x) + "," + std::to_string(box.y) + "," +
                            std::to_string(box.w) + "," + std::to_string(box.h);
            }
        }
        return text;
    }
};

// Each type lent again holds what reading its files gives, and its animation is the one read the
// first time rather than another read.
TEST_F(PartTypeCacheTest, EveryTypeLentIsTheTypeItsFilesGive) {
    Open(GK_PARTS_VOLUME);
    std::vector<std::string> read(kPartTypeCount);
    int64_t animated = 0;
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        // ReloadPartType reads straight from the files, giving the reference that every cache load
        // is held to.
        ReloadPartType(Sim(), type);
        read[type] = Loaded(type);
        animated += PartAnim(Sim(), type) != nullptr;
    }
    // Guards against a volume without animations, where the pointer comparison below would prove
    // nothing.
    ASSERT_GT(animated, kPartTypeCount / 2) << "the shipped types have their animations";
    gk::PartTypeCache cache;
    std::vector<KogAnim*> first(kPartTypeCount);
    // Pass 0 reads every type once and keeps its animation pointer. Pass 1 must lend each type
    // back with that same pointer.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t type = 0; type < kPartTypeCount; ++type) {
            UnloadPartType(Sim(), type);
            cache.Load(Sim(), type);
            EXPECT_EQ(Loaded(type), read[type]) << "type " << type << ", pass " << pass;
            if (pass == 0)
                first[type] = PartAnim(Sim(), type);
            else
                EXPECT_EQ(PartAnim(Sim(), type), first[type]) << "type " << type << " was read again";
        }
    // One read and one lend per type: kPartTypeCount each.
    EXPECT_EQ(cache.Reads(), kPartTypeCount);
    EXPECT_EQ(cache.Lends(), kPartTypeCount) << "every type is lent the second time";
}

// A type is read again once its files are no longer where they were or their file changed: the
// volume written again, another volume in its place.
TEST_F(PartTypeCacheTest, ATypeIsReadAgainWhenItsFilesChange) {
    const std::string dir = testenv::MakeTempDir("part-type-cache");
    const std::string volume = dir + "/Parts.gkv", other = dir + "/Other.gkv";
    // Two copies of the shipped volume: the same bytes at different paths.
    std::filesystem::copy_file(GK_PARTS_VOLUME, volume);
    std::filesystem::copy_file(GK_PARTS_VOLUME, other);
    // Moves only the modification time forward two seconds; the bytes stay the same, yet a read is
    // expected.
    auto rewritten = [&] {
        std::filesystem::last_write_time(volume,
                                         std::filesystem::last_write_time(volume) + std::chrono::seconds(2));
    };
    // Opens the other copy, a new world on identical bytes, which must still count as a new read.
    auto reopened = [&] {
        ResetSimWorld(Sim());
        GKResetFileSources();
        Open(other);
    };
    // A folder's files may change while the folder does not: each type's files are looked up.
    auto folderAdded = [&] { ASSERT_TRUE(GKAddSource(dir.c_str(), 1)); };
    const struct {
        const char* what;
        std::function<void()> change;
        int64_t reads, lends;
    } steps[] = {
        {"the first load", [] {}, 1, 0},
        {"the same files", [] {}, 1, 1},
        {"the volume written again", rewritten, 2, 1},
        {"the same files again", [] {}, 2, 2},
        {"another volume", reopened, 3, 2},
        {"a folder on the search path too", folderAdded, 3, 3},
    };
    Open(volume);
    gk::PartTypeCache cache;
    for (const auto& step : steps) {
        step.change();
        // Unloading first makes every step go through the cache's Load.
        UnloadPartType(Sim(), kRollingBallA);
        cache.Load(Sim(), kRollingBallA);
        EXPECT_EQ(cache.Reads(), step.reads) << step.what;
        EXPECT_EQ(cache.Lends(), step.lends) << step.what;
        EXPECT_NE(PartAnim(Sim(), kRollingBallA), nullptr) << step.what;
    }
}

}  // namespace
