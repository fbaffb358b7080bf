/*
 * Fixtures and helpers for simulation tests. SimTest resets the shared world, installs a hook
 * double that records calls into the game and allocates a 175-part pool. ShippedPartSet adds the
 * shipped parts volume and loads every type. TypeBuilder builds a type in code. It writes an
 * animation file for the type, loads it into the world's animation slot and applies property file
 * content to the record. It then recomputes type gravity so the new density takes effect.
 */
#include "tests/simulation/SimTestFixture.h"

#include "core/GKFileSource.h"
#include "graphics/GKAnimWriter.h"
#include "platform/Files.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/Environment.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "tests/support/TestEnv.h"

void SimHooksDouble::Install() {
    // Calls are cleared here because the vector is static and would otherwise carry over between
    // tests.
    calls.clear();
    SimHooks& h = Sim().hooks;
    h.rebuildPartsBin = [](int32_t how) { calls.push_back("rebuild " + std::to_string(how)); };
    // Display order always picks the smaller of the two values.
    h.firstInDisplayOrder = [](int32_t a, int32_t b) { return a < b ? a : b; };
    h.gameExit = [](int32_t code) { calls.push_back("exit " + std::to_string(code)); };
}

void SimTest::SetUp() {
    // The world is reset before the graphics layer is set up. The hooks are then installed and the
    // pool allocated; a failed allocation stops the test.
    ResetSimWorld(Sim());
    GraphicsTest::SetUp();
    SimHooksDouble::Install();
    ASSERT_TRUE(AllocPartPool(Sim(), 175));
}

void SimTest::TearDown() {
    ResetSimWorld(Sim());
    // Clearing the hooks keeps later code from reaching this test's lambdas.
    Sim().hooks = {};
    GraphicsTest::TearDown();
}

Part* PlaceTestPart(int32_t type, int32_t x, int32_t y) {
    Part* p = CreatePart(Sim(), type);
    if (!p) return nullptr;
    // The part is positioned and its bounds are updated before MovePartToList files it in its
    // type's list.
    PlaceAtStart(p, x, y);
    UpdateBounds(Sim(), p);
    MovePartToList(Sim(), p);
    return p;
}

void MoveTestPart(Part* part, int32_t dx, int32_t dy) {
    // The current place is saved as the previous one before the move, as the motion step does.
    part->prevX = part->x;
    part->prevY = part->y;
    part->x += dx;
    part->y += dy;
    UpdateBounds(Sim(), part);
}

Part* SimTest::Place(int32_t type, int32_t x, int32_t y) { return PlaceTestPart(type, x, y); }

void ShippedPartSet::SetUp() {
    SimTest::SetUp();
    // Without the built data set the fixture fails here with a message, rather than leaving every
    // test to fail on missing types.
    ASSERT_TRUE(platform::FileExists(GK_PARTS_VOLUME)) << "build the data set (fang_data) first";
    ASSERT_TRUE(GKAddSourceFile(GK_PARTS_VOLUME, 0));
    LoadEveryPartType(Sim());
    ComputeTypeGravity(Sim());  // as a level load does
}

void ShippedPartSet::TearDown() {
    // File sources are reset after the world is torn down.
    SimTest::TearDown();
    GKResetFileSources();
}

namespace {
// The counter gives each written animation file a new name, even when one type is built more than
// once.
int32_t built_ = 0;  // names every animation file apart
}  // namespace

// Defaults for every built type: mass 100, density 100, elasticity 128 and friction 64.
TypeBuilder::TypeBuilder(int32_t type) : type_(type) {
    c_.type = static_cast<uint16_t>(type);
    c_.mass = 100;
    c_.density = 100;
    c_.elasticity = 128;
    c_.friction = 64;
}

TypeBuilder& TypeBuilder::Points(int32_t w, int32_t h, std::vector<std::pair<int32_t, int32_t>> points) {
    c_.imageW = static_cast<uint16_t>(w);
    c_.imageH = static_cast<uint16_t>(h);
    outline_.clear();
    // Each point starts with no flags. Content marks the last one later.
    for (auto [x, y] : points) outline_.push_back({0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    return *this;
}

TypeBuilder& TypeBuilder::Box(int32_t w, int32_t h) {
    // For example, Box(32, 16) gives (0, 0), (31, 0), (31, 15) and (0, 15).
    return Points(w, h, {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
}

TypeBuilder& TypeBuilder::Wedge(int32_t w, int32_t h) {
    return Points(w, h, {{w - 1, 0}, {w - 1, h - 1}, {0, h - 1}});
}

TypeBuilder& TypeBuilder::Round(int32_t diameter, int32_t points) {
    std::vector<std::pair<int32_t, int32_t>> pts;
    // For a diameter of 16, r is 7. The point (0, r) is held in 8.8 fixed point, rotated in steps
    // of 0x10000 / points (0x2000 for 8 points), then shifted back and offset by r, so every point
    // lies within 0 to 2r.
    int32_t r = (diameter - 1) / 2;
    // Clockwise on screen from the top: angles grow clockwise, and the top is 0x8000.
    for (int32_t i = 0; i < points; ++i) {
        int32_t x = 0, y = r << 8;
        RotatePoint(x, y, 0x8000 + i * (0x10000 / points));
        pts.push_back({r + (x >> 8), r + (y >> 8)});
    }
    return Points(diameter, diameter, pts);
}

TypeBuilder& TypeBuilder::Image(int32_t w, int32_t h) {
    c_.imageW = static_cast<uint16_t>(w);
    c_.imageH = static_cast<uint16_t>(h);
    return *this;
}

TypeBuilder& TypeBuilder::Frames(int32_t count) {
    frames_ = count;
    return *this;
}

TypeBuilder& TypeBuilder::Variants(uint16_t flags) {
    c_.variantFlags = flags;
    return *this;
}

TypeBuilder& TypeBuilder::Mass(int32_t mass) {
    c_.mass = static_cast<uint16_t>(mass);
    return *this;
}

TypeBuilder& TypeBuilder::Density(int32_t density) {
    c_.density = static_cast<uint16_t>(density);
    return *this;
}

TypeBuilder& TypeBuilder::Elasticity(int32_t elasticity) {
    c_.elasticity = static_cast<uint16_t>(elasticity);
    return *this;
}

TypeBuilder& TypeBuilder::Friction(int32_t friction) {
    c_.friction = static_cast<uint16_t>(friction);
    return *this;
}

TypeBuilder& TypeBuilder::Boxes(std::vector<GKRect> boxes) {
    boxes_ = std::move(boxes);
    return *this;
}

TypeBuilder& TypeBuilder::Sequences(std::vector<GKAnimSequence> sequences) {
    sequences_ = std::move(sequences);
    return *this;
}

TypeBuilder& TypeBuilder::AnimFrames(int32_t count) {
    animFrames_ = count;
    return *this;
}

TypeBuilder& TypeBuilder::NoAnimation() {
    animation_ = false;
    return *this;
}

TypeBuilder& TypeBuilder::Fixed() {
    fixed_ = 1;
    return *this;
}

TypeBuilder& TypeBuilder::Moving() {
    fixed_ = 0;
    return *this;
}

PartFileContent TypeBuilder::Content() const {
    PartFileContent c = c_;
    // With no outline the frame count is 0, so the loop never calls back() on an empty point list.
    c.frameCount = static_cast<uint16_t>(outline_.empty() ? 0 : frames_);
    c.pointCount = static_cast<uint16_t>(outline_.size() * frames_);
    for (int32_t f = 0; f < c.frameCount; ++f) {
        PartFileFrame frame;
        // The first ignored word of each frame is set to that frame's point count.
        frame.ignored[0] = static_cast<uint16_t>(outline_.size());
        frame.points = outline_;
        frame.points.back().flags = kPartFileLastPoint;
        c.frames.push_back(frame);
    }
    return c;
}

int32_t TypeBuilder::Build() {
    if (animation_) {
        GKAnimSource anim;
        anim.width = c_.imageW;
        anim.height = c_.imageH;
        std::vector<GKRect> boxes = boxes_;
        // Default boxes cover the whole image. With AnimFrames set there is one box per outline
        // frame; otherwise the count comes from StandInAnimationFrames for the type. Either way,
        // the list is then padded to AnimFrames by repeating the first box.
        if (boxes.empty())
            boxes.assign(
                static_cast<size_t>(animFrames_ > 0 ? frames_ : StandInAnimationFrames(type_, frames_)),
                GKRect{0, 0, c_.imageW, c_.imageH});
        while (int32_t(boxes.size()) < animFrames_) boxes.push_back(boxes.front());
        anim.sequences = sequences_;
        // The closing sequence entry starts at the frame count, just past the last frame.
        if (!anim.sequences.empty()) anim.sequences.push_back({static_cast<uint16_t>(boxes.size()), 0});
        for (const GKRect& b : boxes) {
            GKAnimSource::Frame f;
            f.x = static_cast<int16_t>(b.x), f.y = static_cast<int16_t>(b.y);
            f.w = static_cast<int16_t>(b.w), f.h = static_cast<int16_t>(b.h);
            anim.frames.push_back(f);
        }
        // One temporary directory serves every build in the process.
        static const std::string dir = testenv::MakeTempDir("parts");
        std::string name = dir + "/PART" + std::to_string(type_) + "-" + std::to_string(++built_) + ".gka";
        EXPECT_TRUE(GKWriteAnim(name.c_str(), anim));
        KogAnim*& slot = Sim().partAnims[type_];
        // Any animation already in the slot is removed before the new file is loaded, and the
        // type's cached state is invalidated so it is rebuilt from the new frames.
        if (slot) slot->Remove();
        slot = LoadKogAnim(name.c_str());
        EXPECT_NE(slot, nullptr);
        PartTypeState::Invalidate(Sim(), type_);
    }
    ApplyPartFile(Sim(), type_, Content());
    PartTypeRecord& r = PartType(Sim(), type_);
    // A fixed_ of -1 leaves the run flags as ApplyPartFile set them. Fixed sets the fixed-list bit
    // and Moving clears it.
    if (fixed_ == 1) r.initRunFlags |= kRunBelongsFixed;
    if (fixed_ == 0) r.initRunFlags &= ~kRunBelongsFixed;
    // Gravity is recomputed so the steps reflect this type's density in the current air.
    ComputeTypeGravity(Sim());
    return type_;
}
