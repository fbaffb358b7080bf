/*
 * Large and small gears find their meshing partners by comparing start positions, and keep them in
 * four link slots. A powered gear's tick marks it ticked and pushes its turn through the train
 * with PropagateGearTurn, which reverses and rescales the turn across each mesh, follows belts,
 * and reports whether any gear got two different turns. AdvanceGearFrame then steps each reached
 * gear's frame, stores its turn in value2 and clears activation, so the next tick starts still.
 * GearCollide reads value2 to throw a touching mover along the rim.
 */
#include "simulation/parts/Gears.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kGearSlots = 4;

// An offset between start positions; e.g. a small gear whose start lies 32 right and 8 below a
// large gear's start fills the large gear's right slot (kMeshSteps[0][1][1] = {32, 8}).
struct MeshStep {
    int32_t dx, dy;
};
// Where the other gear's start lies from this one's, by slot (left, right, above, below), for
// [this is small][other is small].
// clang-format off
constexpr MeshStep kMeshSteps[2][2][kGearSlots] = {
    {{{-32, 0}, {32, 0}, {0, -32}, {0, 32}},     // large, large
     {{-16, 8}, {32, 8}, {8, -16}, {8, 32}}},    // large, small
    {{{-32, -8}, {16, -8}, {-8, -32}, {-8, 16}}, // small, large
     {{-16, 0}, {16, 0}, {0, -16}, {0, 16}}},    // small, small
};
// clang-format on

bool IsSmall(const Part* gear) { return gear->type == kSmallGear; }

// Slots 0 and 1 live in link and slots 2 and 3 in startLink, the same split GearPartner reads.
PartLink& Slot(Part* gear, int32_t slot) { return slot < 2 ? gear->link[slot] : gear->startLink[slot - 2]; }

// kShapeTicked marks a gear already visited this tick, so propagation round a closed ring of gears
// stops.
bool Ticked(const Part* p) { return p->shapeFlags & kShapeTicked; }
bool EarlyTicker(const Part* p) { return p->shapeFlags & kShapeEarlyTick; }

// The parts a gear passes its turn to: its four partners by mesh, its belt's other wheel by belt.
template <typename Body>
void ForEachDriven(Part* gear, Body body) {
    for (int32_t slot = 0; slot < kGearSlots; ++slot)
        if (Part* p = GearPartner(gear, slot)) body(p, kTurnByMesh);
    if (Part* w = OtherWheel(gear)) body(w, kTurnByBelt);
}

// Forwards the frame cycles 1, 2, 3, 1 and backwards 3, 2, 1, 3; a frame outside 1 to 3, such as
// 0, jumps to 1 forwards or 3 backwards. Without full animations any turn only alternates frames 1
// and 2.
void StepGearFrame(SimWorld& world, Part* gear, int32_t d) {
    if (d == 0) return;
    int32_t& f = gear->frame;
    if (!FullPartAnimations(world))
        f = f == 1 ? 2 : 1;
    else if (d > 0)
        f = f >= 3 || f < 0 ? 1 : f + 1;
    else
        f = f <= 1 || f > 3 ? 3 : f - 1;
}

}  // namespace

Part* GearPartner(const Part* gear, int32_t slot) {
    const PartLink& l = slot < 2 ? gear->link[slot] : gear->startLink[slot - 2];
    return l.AsPart();
}

void GearShape(SimWorld& world, Part* gear) {
    bool small = IsSmall(gear);
    gear->wheelCentreX = small ? 6 : 15;
    gear->wheelCentreY = small ? 7 : 16;
    gear->wheelRadius = small ? 1 : 3;
    UseOutlineFrame(world, gear, 0);
    // All slots are cleared and rebuilt from the fixed list, so a gear that moved away is dropped;
    // when two gears sit at one slot's offset, the later one in the list wins.
    for (int32_t slot = 0; slot < kGearSlots; ++slot) Slot(gear, slot) = PartLink{};
    for (Part* p = FixedPartList(world).next; p; p = p->next) {
        if (p == gear || !HasTrait(p->type, kTraitGear)) continue;
        int32_t dx = p->startX - gear->startX, dy = p->startY - gear->startY;
        const MeshStep* steps = kMeshSteps[small][IsSmall(p)];
        for (int32_t slot = 0; slot < kGearSlots; ++slot) {
            if (steps[slot].dx != dx || steps[slot].dy != dy) continue;
            PartLink& l = Slot(gear, slot);
            l.kind = PartLink::Kind::Part;
            l.part = p;
        }
    }
}

void GearTick(SimWorld& world, Part* gear) {
    // A gear no turn reached this frame is still: nothing is thrown along its rim.
    if (gear->activation == 0) {
        gear->value2 = 0;
        return;
    }
    gear->shapeFlags |= kShapeTicked;
    bool jammed = false;
    // Only the mesh partners are driven from here; the starting gear's own belt wheel is reached
    // in AdvanceGearFrame.
    for (int32_t slot = 0; slot < kGearSlots; ++slot)
        if (Part* p = GearPartner(gear, slot)) jammed |= PropagateGearTurn(gear, p, kTurnByMesh);
    AdvanceGearFrame(world, gear, jammed);
}

bool PropagateGearTurn(Part* from, Part* to, int32_t mode) {
    int32_t d = from->activation;
    if (mode == kTurnByMesh) {
        d = -d;
        // Across a mesh the turn reverses and scales: large to small doubles unless it is already
        // ±4, and small to large halves unless it is ±1; e.g. a large gear turning 2 gives a small
        // partner -4, and a small gear turning -2 gives a large partner 1.
        if (!IsSmall(from) && IsSmall(to) && std::abs(d) != 4) d *= 2;
        if (IsSmall(from) && !IsSmall(to) && std::abs(d) != 1) d >>= 1;
    }
    bool jammed = false;
    // A part that already has a turn is left alone; only a gear holding a different turn jams, so
    // a belt wheel with a turn never jams the train.
    if (to->activation != 0)
        jammed = HasTrait(to->type, kTraitGear) && to->activation != d;
    else
        to->activation = d;
    // Each gear spreads its turn once, and is marked ticked before the recursion so that a ring
    // ends; early tickers and parts already ticked are skipped.
    if (HasTrait(to->type, kTraitGear) && !Ticked(to)) {
        to->shapeFlags |= kShapeTicked;
        ForEachDriven(to, [&](Part* p, int32_t how) {
            if (!Ticked(p) && !EarlyTicker(p)) jammed |= PropagateGearTurn(to, p, how);
        });
    }
    return jammed;
}

void AdvanceGearFrame(SimWorld& world, Part* gear, bool jammed) {
    // A jammed train stores 0 in value2, so GearCollide throws nothing off it.
    int32_t d = jammed ? 0 : gear->activation;
    StepGearFrame(world, gear, d);
    gear->value2 = d;
    // Clearing activation before the partners are visited ends the recursion: a partner finds this
    // gear at 0 and skips it.
    gear->activation = 0;
    ForEachDriven(gear, [&](Part* p, int32_t) {
        if (EarlyTicker(p) || p->activation == 0) return;
        // A jam also stops non-gear partners, such as a belt wheel, by clearing their turn.
        if (jammed) p->activation = 0;
        if (HasTrait(p->type, kTraitGear)) AdvanceGearFrame(world, p, jammed);
    });
}

void PushMover(Part* mover, int32_t right, int32_t down) {
    auto push = [](Fix9& v, int32_t c) {
        // E.g. a push of 4096 turns vx -1000 into 3096, but vx 6000 drops to 4096.
        if (c > 0) v = std::min(v + c, c);
        if (c < 0) v = std::max(v + c, c);
    };
    push(mover->vx, right);
    push(mover->vy, down);
}

int32_t GearCollide(SimWorld&, Part* mover) {
    const Part* gear = mover->contact;
    // A gear that did not turn this tick, or a mover for which SetOff holds, throws nothing.
    if (gear->value2 == 0) return 1;
    if (SetOff(mover)) return 1;
    // The throw along the rim by edge, clockwise from the top, for a gear turning forwards.
    static constexpr int32_t kRim[8][2] = {{4096, 0},  {2048, 2048},   {0, 4096},  {-2048, 2048},
                                           {-4096, 0}, {-2048, -2048}, {0, -4096}, {2048, -2048}};
    int32_t e = mover->contactEdge & 7;
    // A gear turning backwards throws the opposite way: edge 2 gives (0, 4096) forwards but is
    // read as edge 6, (0, -4096), backwards.
    if (gear->value2 < 0) e = (e - 4) & 7;
    PushMover(mover, kRim[e][0], kRim[e][1]);
    return 1;
}

namespace {

// Four frames, one outline and exactly eight rim edges, numbered the way kRim expects.
constexpr PartTypeNeeds kGearNeeds{
    .frames = 4,
    .outlineFrames = 1,
    .edges = 8,
    .edgesExact = true,
    .edgeRoles = "0 on top, numbered clockwise: the rim a turning gear throws along"};
constexpr PartTypeHandlers kGears[] = {
    {.type = kLargeGear,
     .Collide = GearCollide,
     .Tick = GearTick,
     .RefreshShape = GearShape,
     .needs = &kGearNeeds,
     .traits = kTraitGear},
    {.type = kSmallGear,
     .Collide = GearCollide,
     .Tick = GearTick,
     .RefreshShape = GearShape,
     .needs = &kGearNeeds,
     .traits = kTraitGear},
};

}  // namespace

PartFamily GearFamily() { return kGears; }
