/*
 * Builds the part type records the simulation reads. StaticPartType starts from DefaultRecord's
 * handlers and layer, then overrides handlers, layer, flags and default size for rope, pulley,
 * belt, ball, wall and stretch groups. PartType returns the world's live record for a type through
 * the recordOf index table. HasOwnPartRecord and PartRecordOwner say which types have a record of
 * their own and which share another's.
 */
#include "simulation/PartTypes.h"

#include "simulation/DefaultHandlers.h"
#include "simulation/Links.h"
#include "simulation/SimWorld.h"
#include "simulation/parts/Balls.h"
#include "simulation/parts/Walls.h"

namespace {

// Owner for types without a record of their own; PartType also sends out-of-range types here.
constexpr int32_t kDoNothingType = 110;
// Shared owner of types 203, 205, 271 and 280.
constexpr int32_t kTiledSceneryType = 121;

// Every handler is the default one, drawn in layer 7, with no second layer.
PartTypeRecord DefaultRecord() {
    PartTypeRecord r;
    r.Collide = DefaultCollide;
    r.Tick = DefaultTick;
    r.RefreshShape = DefaultRefreshShape;
    r.Flip = DefaultFlip;
    r.Resized = DefaultResized;
    r.Pulled = DefaultPulled;
    r.Draw = DefaultDraw;
    r.layer[0] = 7;
    r.layer[1] = kNoLayer;
    return r;
}

// The three initial flag words, in the order run, shape, play.
void SetFlags(PartTypeRecord& r, uint32_t run, uint32_t shape, uint32_t play) {
    r.initRunFlags = run;
    r.initShapeFlags = shape;
    r.initPlayFlags = play;
}

}  // namespace

bool IsTypeOneOf(int32_t type, std::initializer_list<int32_t> types) {
    for (int32_t t : types)
        if (t == type) return true;
    return false;
}

// Own records cover 0–110, 116–127, 136–139 and 148.
bool HasOwnPartRecord(int32_t type) {
    return (type >= 0 && type <= 110) || (type >= 116 && type <= 127) || (type >= 136 && type <= 139) ||
           type == 148;
}

// For example 205 maps to 121 and 300 to 110.
int32_t PartRecordOwner(int32_t type) {
    if (HasOwnPartRecord(type)) return type;
    if (IsTypeOneOf(type, {203, 205, 271, 280})) return kTiledSceneryType;
    return kDoNothingType;
}

PartTypeRecord& PartType(int32_t type) {
    SimWorld& w = Sim();
    // An in-range type is looked up in recordOf, which gives its slot in records.
    int32_t owner = type >= 0 && type < kPartTypeCount ? type : kDoNothingType;
    return w.records[w.recordOf[owner]];
}

// The checks are separate ifs, so a type in two groups keeps the later group's values for the
// fields both set.
PartTypeRecord StaticPartType(int32_t type) {
    PartTypeRecord r = DefaultRecord();
    if (type == kRopeEndType) {
        r.Draw = nullptr;
        r.SetUp = RopeEndSetUp;
        r.layer[0] = 3;
        SetFlags(r, 0, kShapeAnchor, 0);
    }
    if (type == kPulleyType) {
        r.SetUp = PulleySetUp;
        r.layer[0] = 3;
        SetFlags(r, kRunBelongsFixed, 0, 0);
    }
    if (IsRopeType(type)) {
        r.SetUp = RopeSetUp;
        r.layer[0] = 0;
        SetFlags(r, kRunBelongsFixed, 0, 0);
    }
    if (type == kBeltType) {
        r.SetUp = BeltSetUp;
        r.layer[0] = 0;
        SetFlags(r, kRunBelongsFixed, 0, 0);
    }
    // The do-nothing type keeps the default handlers and takes only flags.
    if (type == kDoNothingType) SetFlags(r, 0x4600, 0, 0x1008);
    if (IsTypeOneOf(type, {0, 9, 68})) {
        r.RefreshShape = BallShape;
        r.layer[0] = 3;
        SetFlags(r, 0, 0, 0x8008);
    }
    if (IsTypeOneOf(type, {1, 46, 48, 56, 60, 82, 83, 84, 85, 125})) {
        r.RefreshShape = WallShape;
        r.Resized = WallResized;
        r.layer[0] = 4;
        r.pointsPerFrame = 4;
        SetFlags(r, 0x4000, 0x180, 0x2000);
        r.defaultW = 32;
        r.defaultH = 16;
    }
    if (IsTypeOneOf(type, {2, 99, 100, 101, 102, 126})) {
        r.SetUp = StretchSetUp;
        r.RefreshShape = StretchShape;
        r.Resized = StretchResized;
        r.Flip = StretchFlip;
        r.layer[0] = 4;
        SetFlags(r, 0x4600, 0x80, 0);
        r.defaultW = 32;
        r.defaultH = 32;
    }
    return r;
}
