// Machines of boxes, balls, ramps and walls made from the input bytes run for up to 300 frames:
// no crash, no hang, and the world's invariants hold after every frame.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzFile.h"
#include "graphics/GKAnimWriter.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/physics/PushQueue.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/run/MachineRun.h"
#include "simulation/world/Environment.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeLoad.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// The four part types machines are built from; only box, ball and ramp get a shape below, so walls
// keep whatever their type already has and are sized per part in Place.
constexpr int32_t kBox = 40, kBall = 9, kRamp = 45, kWall = 1;

// Reads the input a byte at a time; past its end every byte is 0.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Bytes are 0..255; once the input runs out every read gives 0, so a short input still builds
    // a whole machine, just with zero values.
    int32_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    // The byte is reinterpreted as int8_t, e.g. 200 gives -56, so velocities can point either way.
    int32_t Signed() { return static_cast<int8_t>(Next()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Four bytes are consumed per call, in order: mass, density, elasticity, friction. points must not
// be empty, since its last entry is flagged as the outline's end.
void Type(int32_t type, int32_t w, int32_t h, std::initializer_list<std::pair<int, int>> points, bool fixed,
          Bytes& in) {
    GKAnimSource anim;
    anim.width = static_cast<uint16_t>(w);
    anim.height = static_cast<uint16_t>(h);
    // As many frames as the type's handlers step through: a frame without a box would shrink the
    // part to a point that collides with nothing.
    for (int32_t f = 0; f < StandInAnimationFrames(type, 1); ++f)
        anim.frames.push_back({0, 0, static_cast<int16_t>(w), static_cast<int16_t>(h), {}});
    std::string name = FuzzDirectory() + "/PART" + std::to_string(type) + ".gka";
    // The animation is loaded only when the type has none yet and the write succeeded; otherwise
    // the slot is left as it was.
    if (!Sim().partAnims[type] && GKWriteAnim(name.c_str(), anim))
        Sim().partAnims[type] = LoadKogAnim(name.c_str());
    PartFileContent c;
    c.type = static_cast<uint16_t>(type);
    c.imageW = static_cast<uint16_t>(w);
    c.imageH = static_cast<uint16_t>(h);
    // Multiplying by 257 spreads the byte over the whole 16-bit range: 255 * 257 = 65535.
    c.mass = static_cast<uint16_t>(in.Next() * 257);  // 0 and heavy masses alike
    c.density = static_cast<uint16_t>(in.Next());
    c.elasticity = static_cast<uint16_t>(in.Next() * 2);
    c.friction = static_cast<uint16_t>(in.Next());
    PartFileFrame f;
    for (auto [x, y] : points) f.points.push_back({0, static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
    f.points.back().flags = kPartFileLastPoint;
    c.frames.push_back(f);
    c.frameCount = 1;
    c.pointCount = static_cast<uint16_t>(f.points.size());
    ApplyPartFile(Sim(), type, c);
    PartTypeRecord& r = PartType(Sim(), type);
    // The fixed flag is set or cleared explicitly, so a type keeps no earlier setting; only the
    // ramp is passed true.
    r.initRunFlags = fixed ? (r.initRunFlags | kRunBelongsFixed) : (r.initRunFlags & ~kRunBelongsFixed);
}

void Place(int32_t type, Bytes& in) {
    Part* p = CreatePart(Sim(), type);
    if (!p) return;
    if (type == kWall) {
        // Width is 16..271 and height 16..79, since & 63 keeps 0..63.
        p->width = 16 + in.Next();
        p->height = 16 + (in.Next() & 63);
        PartType(Sim(), type).Resized(Sim(), p);
        PartType(Sim(), type).RefreshShape(Sim(), p);
    }
    // x is read into its own variable first: C++ leaves argument evaluation order unspecified, and
    // this fixes x to the earlier byte. x spans -100..665 (byte 40 gives 20), y spans -50..460.
    const int32_t x = in.Next() * 3 - 100;
    PlaceAtStart(p, x, in.Next() * 2 - 50);
    p->startShapeFlags = p->shapeFlags;
    UpdateBounds(Sim(), p);
    MovePartToList(Sim(), p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetSimWorld(Sim());
    // The pool holds 175 parts, well above the 59 the count byte can ask for.
    AllocPartPool(Sim(), 175);
    AllocPushQueue(Sim(), kPushQueueNodes);
    Bytes in(data, size);
    const int32_t air = in.Next() & 127;
    const int32_t gravity = in.Next() * 2;
    Sim().context.SetLevelPhysics(air, gravity);
    Type(kBox, 10, 10, {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, false, in);
    Type(kBall, 12, 12, {{4, 0}, {8, 0}, {11, 4}, {11, 8}, {8, 11}, {4, 11}, {0, 8}, {0, 4}}, false, in);
    Type(kRamp, 48, 24, {{47, 0}, {47, 23}, {0, 23}}, true, in);
    ComputeTypeGravity(Sim());
    // Between 0 and 59 parts are placed.
    int32_t parts = in.Next() % 60;
    for (int32_t i = 0; i < parts; ++i) {
        static constexpr int32_t kTypes[4] = {kBox, kBall, kRamp, kWall};
        Place(kTypes[in.Next() & 3], in);
    }
    MachineSettings settings;
    settings.air = Sim().context.levelHeader.air;
    settings.gravity = Sim().context.levelHeader.gravity;
    // Bytes left after building set each moving part's velocity in steps of 40, -5120..5080; in is
    // captured by reference and outlives MachineRun.
    settings.launch = [&in] {
        for (Part* p : Parts(Sim(), kListMoving)) {
            p->vx = in.Signed() * 40;
            p->vy = in.Signed() * 40;
        }
    };
    // Called after every frame, so a broken invariant traps at the frame that caused it.
    MachineRun(Sim(), settings, 300, [](int32_t, int32_t) {
        if (!SimWorldProblem(Sim()).empty()) __builtin_trap();
    });
    return 0;
}
