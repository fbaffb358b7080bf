/*
 * Runs the walking creature, the trap that swallows walking creatures, the kicking animal and the
 * catcher of fleeing creatures. The behaviour lives in frame ranges read from animation sequence
 * starts on each call. A creature below its tumble frame stands or walks, up to the landed frame
 * it tumbles, and after that it lands, lies or gets up. Collide handlers react to each touch by
 * choosing frames and velocities, and Ticks advance the frames. activation holds fall counts or
 * trap phases, value marks walking, and value2 marks a hard landing that keeps the creature down.
 */
#include "simulation/parts/Creatures.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "simulation/draw/Attachments.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pipes.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/FixMath.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "simulation/world/StrollerBoxes.h"
#include "sound/GKSoundDevice.h"

namespace {
constexpr int32_t kLandedSequence = 9;  // the landing and lying frames start here

// Pixels per frame of the two walk cycles, by the frame reached.
constexpr int32_t kFirstCycleSteps[17] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// Steps by index from the second cycle's start. The tenth frame steps 20 pixels back.
constexpr int32_t kSecondCycleSteps[15] = {5, 2, 11, 5, 4, 4, 8, 10, 3, -20, 10, 0, 3, 2, 1};

// The creature's frames play these; the first set-up loads them.
constexpr int32_t kStrollerSounds[] = {3054, 3154, 3254, 3354, 3454, 3554, 3654, 3754, 3854, 3954};

constexpr Fix9 kFastFall = 1536;         // faster vertical motion than this, untouched, counts as falling
constexpr int32_t kFallFrames = 3;       // frames of falling counted before it tumbles
constexpr int32_t kGapProbe = 4;         // pixels below its feet a walking pose looks for ground
constexpr Fix9 kSoftLandingVy = 4096;    // below this (and kSoftLandingVx) it lands on its feet
constexpr Fix9 kSoftLandingVx = 3072;    //
constexpr Fix9 kHardLandingVy = 7168;    // above this it stays down
constexpr int16_t kSteepAngle = 0x2000;  // 45 degrees: a steeper face in front turns it round

// Kick velocity across, added with the sign of the way the animal faces.
constexpr int32_t kKickVx = 1536;
constexpr Fix9 kKickVy = -5632;
// A mover rising faster than this into the underside of the head sets off a kick.
constexpr Fix9 kRisingIntoHead = -1024;

constexpr int32_t kCatchReach = 13;  // the catcher takes a 42 this close to its own x
// The trap takes walking creatures, the catcher fleeing ones: both moving parts.
constexpr int32_t kTrapped[] = {kCreature};
constexpr TypeSearch kTrapSearch{.lists = kListMoving, .types = kTrapped};
constexpr int32_t kCaught[] = {kFleeingCreature};
constexpr TypeSearch kCatchSearch{.lists = kListMoving, .types = kCaught};

// Null or stopped belts return false.
bool RunningConveyor(const Part* p) { return p && p->type == kConveyor && p->activation != 0; }

void LoadStrollerSounds(SimWorld& world) {
    // One flag per world, so the sounds load at most once however many creatures are set up.
    bool& loaded = PartTypeState::Of(world, kCreature).soundsLoaded;
    if (loaded) return;
    loaded = true;
    for (int32_t id : kStrollerSounds) GKSoundLoad(static_cast<uint32_t>(id));
}

void Tumble(Part* c, const StrollerFrames& k) {
    c->frame = k.tumble;
    c->activation = 0;
}

// Free fall, or a frame of reversed gravity after the first, makes a standing creature tumble.
void CountFall(Part* c, const StrollerFrames& k) {
    // Under reversed gravity the first tick only marks activation. The second tumbles it and
    // quarters vx by shifting.
    if (c->playFlags & kPlayGravityReversed) {
        if (c->activation == 0) {
            c->activation = 1;
        } else {
            Tumble(c, k);
            c->vx >>= 2;
        }
    } else if (std::abs(c->vy) > kFastFall && !c->contact) {
        if (c->activation < kFallFrames)
            ++c->activation;
        else
            Tumble(c, k);
    } else {
        c->activation = 0;
    }
}

bool NothingBelow(SimWorld& world, Part* c) {
    // It steps 4 pixels down, tests for overlap and steps back. The undo must follow before
    // anything else reads y.
    c->y += kGapProbe;
    bool ground = PartsOverlap(world, c);
    c->y -= kGapProbe;
    return !ground;
}

// Does the ground it stands on fall away in the direction it walks?
bool GroundFallsAway(const Part* c) {
    // The sign bit of the 16-bit contact angle marks ground sloping one way; mirroring reverses
    // which way counts as falling away.
    bool down = c->contactAngle & 0x8000;
    return IsMirrored(c) ? !down : down;
}

void Walk(Part* c, const StrollerFrames& k) {
    // Frames from walkPose on belong to the second walk cycle.
    bool second = c->frame >= k.walkPose;
    // Stepping from an idle frame jumps to the first frame after idleEnd.
    if (++c->frame <= k.idleEnd) c->frame = k.idleEnd + 1;
    // On a running conveyor it only animates, and the belt carries it.
    if (!RunningConveyor(c->contact)) {
        int32_t s = StrollerStep(k, c->frame, second);
        c->x += IsMirrored(c) ? -s : s;
        // On a slope falling away it also drops s pixels, so its feet follow the ground. This does
        // not happen under reversed gravity.
        if (c->contact && c->contactAngle != 0 && GroundFallsAway(c) &&
            !(c->playFlags & kPlayGravityReversed)) {
            c->y += s;
            // Fixed-point positions are refreshed from the integer ones, so physics does not undo
            // the step.
            c->fixY = c->y << kFix9Shift;
        }
        c->vx = 0;
        c->fixX = c->x << kFix9Shift;
    }
    // Each cycle loops on its own: the first back to walk at walkPose, and the second back to
    // secondWalk at tumble.
    if (!second && c->frame == k.walkPose) c->frame = k.walk;
    if (second && c->frame == k.tumble) c->frame = k.secondWalk;
}

// A fair coin from the world's random source.
bool DrawOdd(SimWorld& world) { return world.random->Raw() & 1; }

void Idle(SimWorld& world, Part* c, const StrollerFrames& k) {
    ++c->frame;
    // At idleTurn it has an even chance to go back to 0. At idleEnd it has an even chance to
    // replay from idleTurn.
    if (c->frame == k.idleTurn && DrawOdd(world)) c->frame = 0;
    if (c->frame == k.idleEnd) c->frame = DrawOdd(world) ? k.idleTurn : 0;
}

void StandingTick(SimWorld& world, Part* c, const StrollerFrames& k) {
    CountFall(c, k);
    // Standing in either walk-pose frame with no ground 4 pixels below starts a tumble.
    if ((c->frame == k.walkPose || c->frame == k.idleEnd) && NothingBelow(world, c)) Tumble(c, k);
    if (c->frame == k.tumble) {
        // Tumbles from the next frame on.
    } else if (c->value != 0) {
        Walk(c, k);
    } else if (FullPartAnimations(world)) {
        Idle(world, c, k);
    }
    UpdateBounds(world, c);
}

void Land(Part* c, const Part* other, int16_t angle, int32_t landed) {
    // Slow enough, it lands on its feet at startFrame + 1, or at 0 when startFrame is 0.
    if (c->vy < kSoftLandingVy && std::abs(c->vx) < kSoftLandingVx) {
        c->frame = c->startFrame + (c->startFrame != 0 ? 1 : 0);
    } else {
        c->frame = landed;
        // Otherwise it plays the landing frames, and a landing faster than 7168 sets value2 so it
        // stays down.
        c->value2 = c->vy > kHardLandingVy ? 1 : 0;
    }
    // Only a level contact stops its motion; a running conveyor keeps its vx so it is carried.
    if (angle == 0) {
        c->vy = 0;
        if (!RunningConveyor(other)) c->vx = 0;
    }
}

// The trap's key frames: catch run from A, the closing run D, loops back to B0 and B1.
struct TrapFrames {
    int32_t open, closed, openLoop, closedLoop, count;
};
TrapFrames TrapKeys(SimWorld& world) {
    // Fields in order: seq 4 opens the catch run, seq 14 is the closing run, seq 8 the open loop
    // and seq 13 the closed loop.
    return {KeyFrame(world, kCreatureTrap, 4), KeyFrame(world, kCreatureTrap, 14),
            KeyFrame(world, kCreatureTrap, 8), KeyFrame(world, kCreatureTrap, 13),
            KeyFrameCount(world, kCreatureTrap)};
}

// The kicking animal's key frames by variant: rest R, idle end Y, eating E, kicking K, variant end V.
struct AnimalFrames {
    int32_t rest, idleEnd, eat, kick, end;
};
int32_t FedFrom(SimWorld& world) { return KeyFrame(world, kKickingAnimal, 5); }
AnimalFrames AnimalKeys(SimWorld& world, bool fed) {
    auto f = [&world](int32_t id) { return KeyFrame(world, kKickingAnimal, id); };
    // Fed variant frames run from seq 5 to the last frame; the unfed variant ends at seq 5.
    if (fed) return {f(6), f(10), f(11), f(13), KeyFrameCount(world, kKickingAnimal)};
    return {f(1), f(8), f(4), f(12), f(5)};
}

void EatCreature(SimWorld& world, Part* animal, Part* creature, const AnimalFrames& k) {
    animal->frame = k.eat;
    UpdateBounds(world, animal);
    // The eaten creature is hidden, not moved.
    HidePart(world, creature);
}

// The fixed parts at its head are poked from the frame after it eats or kicks.
void PokeAtHead(SimWorld& world, Part* animal) {
    // A 16 by 17 box above its head, at x 64 when mirrored. The query picks the fixed parts that
    // the poke then reaches.
    int32_t x1 = IsMirrored(animal) ? 64 : 0;
    FindPartsInRelRect(world, animal, kListFixed, x1, x1 + 16, -17, 0);
    PokePartsInArea(world, animal, 0, x1, x1 + 16, -17, 0);
}

}  // namespace

StrollerFrames StrollerKeys(SimWorld& world) {
    auto f = [&world](int32_t id) { return KeyFrame(world, kCreature, id); };
    // Read from the sequence starts on every call, in the field order of StrollerFrames.
    return {f(3),
            f(8),
            f(kLandedSequence),
            f(11),
            f(15),
            f(16),
            f(20),
            f(25),
            f(51),
            KeyFrameCount(world, kCreature)};
}

int32_t StrollerStep(const StrollerFrames& k, int32_t frame, bool second) {
    // An index into the cycle's step table. Frames outside the table step 0, so walk + 2 steps 2
    // and secondWalk + 9 steps -20.
    int32_t i = frame - (second ? k.secondWalk : k.walk);
    if (second) return i >= 0 && i < int32_t(std::size(kSecondCycleSteps)) ? kSecondCycleSteps[i] : 0;
    return i >= 0 && i < int32_t(std::size(kFirstCycleSteps)) ? kFirstCycleSteps[i] : 0;
}

int32_t StrollerSetUp(SimWorld& world, Part*) {
    // Always succeeds.
    LoadStrollerSounds(world);
    return 1;
}

void StrollerShape(SimWorld& world, Part* part) {
    StrollerFrames k = StrollerKeys(world);
    // A creature placed on a non-zero frame starts out walking.
    part->value = part->frame;
    part->activation = 0;
    // Outline 1 only for the state one past the last frame.
    UseOutlineFrame(world, part, part->frame == k.count ? 1 : 0);
}

int32_t StrollerCollide(SimWorld& world, Part* mover) {
    bool own = mover->type == kCreature;
    // Called both when the creature moves into something and when something moves into it. Either
    // way c is the creature.
    Part* c = own ? mover : mover->contact;
    if (!c || c->type != kCreature) return 1;
    Part* other = own ? mover->contact : mover;
    // Something touching it sets it walking.
    if (!own) c->value = 1;
    // Touches come several a frame: only the keys a touch looks at are read.
    int32_t tumble = CreatureFrameFloor(world), landed = KeyFrame(world, kCreature, kLandedSequence);
    int16_t a = static_cast<int16_t>(mover->contactAngle);
    // Standing, walking or landing creatures do not land again. They only turn round on a face
    // steeper than 45 degrees in the direction they face.
    if (c->frame < tumble || c->frame >= landed) {
        if (c->frame == KeyFrameCount(world, kCreature)) return 1;
        if (IsMirrored(c) ? a < -kSteepAngle : a > kSteepAngle) {
            c->shapeFlags ^= kShapeMirrorX;
            UpdateBounds(world, c);
        }
        return 1;
    }
    // True for angles from 0x4000 round through 0x8000 to -0x4001, the half of the circle away
    // from level.
    bool facesAway = !(static_cast<uint16_t>(a - 0x4000) & 0x8000);
    // A tumbling creature lands on whatever faces it, except a spring pad.
    if (!(other && other->type == kSpringPad) && !facesAway) Land(c, other, a, landed);
    UpdateBounds(world, c);
    return 1;
}

void StrollerTick(SimWorld& world, Part* part) {
    StrollerFrames k = StrollerKeys(world);
    // The state past the last frame comes from nothing here; a creature put there holds it.
    if (part->frame >= k.count) return;
    // Below tumble it stands or walks.
    if (part->frame < k.tumble) {
        StandingTick(world, part, k);
        return;
    }
    if (part->frame < k.landed) {
        // Tumbling loops from tumble + 1 until a collision lands it, and it will walk once up.
        part->value = 1;
        if (++part->frame >= k.landed) part->frame = k.tumble + 1;
        UpdateBounds(world, part);
        return;
    }
    ++part->frame;
    // After a soft-enough landing it gets up at getUp, back at startFrame + 1. A hard one plays on
    // to the lying frames and loops there.
    if (part->frame == k.getUp && part->value2 == 0) part->frame = part->startFrame + 1;
    if (part->frame == k.count) part->frame = k.lying;
    UpdateBounds(world, part);
    if (part->frame == k.count) StrollerShape(world, part);
}

void StrollerPipeExit(SimWorld& world, Part* part, int32_t direction) {
    if (part->type != kCreature) return;
    StrollerFrames k = StrollerKeys(world);
    // A creature leaving a pipe on its landed frame goes back to its previous frame.
    if (part->frame == k.landed) part->frame = part->prevFrame;
    if (direction == kPipeRight || direction == kPipeLeft) {
        // A sideways exit restarts a walk cycle at its first frame and faces the exit: right
        // clears mirroring, left sets it.
        if (part->frame >= k.idleEnd && part->frame < k.tumble)
            part->frame = part->frame >= k.walkPose ? k.walkPose : k.idleEnd;
        if (direction == kPipeRight)
            part->shapeFlags &= ~kShapeMirrorX;
        else
            part->shapeFlags |= kShapeMirrorX;
    } else if (part->frame < k.getUp) {
        // A vertical exit makes any creature not yet getting up tumble.
        part->frame = k.tumble + 1;
    }
    UpdateBounds(world, part);
}

int32_t TrapSetUp(SimWorld& world, Part*) {
    TrapKeys(world);
    return 1;
}

void TrapTick(SimWorld& world, Part* trap) {
    TrapFrames k = TrapKeys(world);
    // Inside the catch run it jumps straight to the closing run.
    auto closeEarly = [&] {
        if (trap->frame > k.open && trap->frame < k.closed) {
            trap->frame = k.closed;
            return true;
        }
        return false;
    };
    // It catches only at its start frame, or at any frame when it starts on the open frame.
    if (trap->frame == trap->startFrame || trap->startFrame == k.open) {
        int32_t floor = CreatureFrameFloor(world);
        for (Part* q = FindPartsInRelRect(world, trap, kTrapSearch.lists, 18, 20, 40, 50); q;
             q = q->chainNext) {
            // Only standing or walking creatures, below the tumble floor, are taken.
            if (!kTrapSearch.Seeks(q->type) || q->frame >= floor) continue;
            trap->activation = 1;
            closeEarly();
            HidePart(world, q);
        }
    }
    if (trap->activation == 0) return;
    // The tick after a catch either closes early or steps once. Later ticks step and loop, and
    // activation never returns to 0 here.
    if (trap->activation == 1) {
        trap->activation = 2;
        if (!closeEarly()) ++trap->frame;
    } else {
        ++trap->frame;
        // Reaching open loops back to openLoop; reaching closed or the last frame loops to
        // closedLoop.
        if (trap->frame == k.open)
            trap->frame = k.openLoop;
        else if (trap->frame == k.closed || trap->frame == k.count)
            trap->frame = k.closedLoop;
    }
    UpdateBounds(world, trap);
}

void AnimalShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

int32_t AnimalCollide(SimWorld& world, Part* mover) {
    Part* animal = mover->contact;
    if (!animal) return 1;
    int32_t e = mover->contactEdge;
    // A mirrored animal's edges are mapped back so edge numbers keep their unmirrored roles.
    if (IsMirrored(animal)) e = MirrorMappedEdge(e, PartType(world, animal->type).pointsPerFrame);
    // The variant comes from the frame: from seq 5 on, it is fed.
    AnimalFrames k = AnimalKeys(world, animal->frame >= FedFrom(world));
    // A creature touching the mouth edges is eaten.
    if ((e == 0 || e == 4) && (mover->type == kFleeingCreature || mover->type == kCreature)) {
        EatCreature(world, animal, mover, k);
        return 0;
    }
    // Any other mover on edge 0, away from a corner, is kicked up and away from the animal's
    // facing.
    if (e == 0 && !(mover->shapeFlags & kShapeCornerContact)) {
        animal->frame = k.kick;
        UpdateBounds(world, animal);
        mover->vx += IsMirrored(animal) ? -kKickVx : kKickVx;
        mover->vy = kKickVy;
        ClampVelocity(world, mover);
        return 0;
    }
    // A mover rising into the underside of the head while the animal rests or idles only sets the
    // kick frame.
    if (e == 3 && animal->frame >= k.rest && animal->frame < k.eat && mover->vy < kRisingIntoHead) {
        animal->frame = k.kick;
        UpdateBounds(world, animal);
    }
    return 1;
}

void AnimalTick(SimWorld& world, Part* animal) {
    int32_t fedFrom = FedFrom(world);
    AnimalFrames k = AnimalKeys(world, animal->frame >= fedFrom);
    // With reduced animations a resting animal holds its rest frame.
    if (FullPartAnimations(world) || animal->frame != k.rest) ++animal->frame;
    // Idle and variant ends return to rest. A run reaching the kick frame (the eating run) carries
    // on into the fed variant from seq 5.
    if (animal->frame == k.idleEnd || animal->frame == k.end)
        animal->frame = k.rest;
    else if (animal->frame == k.kick)
        animal->frame = fedFrom;
    UpdateBounds(world, animal);
    // The head is poked once, on the frame after eating or kicking starts.
    if (animal->frame == k.eat + 1 || animal->frame == k.kick + 1) PokeAtHead(world, animal);
}

void FleeingCatcherShape(SimWorld&, Part* part) { part->activation = 0; }

void CatcherTick(SimWorld& world, Part* catcher) {
    for (Part* q = FindPartsInRelRect(world, catcher, kCatchSearch.lists, 7, 10, 6, 11); q;
         q = q->chainNext) {
        // Only fleeing creatures within 13 pixels of its x are caught. Each catch restarts its
        // animation at 0.
        if (!kCatchSearch.Seeks(q->type) || std::abs(q->x - catcher->x) > kCatchReach) continue;
        HidePart(world, q);
        catcher->activation = 1;
        catcher->frame = 0;
    }
    if (catcher->activation == 0) return;
    // It plays once and holds its last frame, or frame 0 when it has none.
    if (++catcher->frame >= KeyFrameCount(world, catcher->type)) {
        catcher->activation = 0;
        catcher->frame = std::max(KeyFrameCount(world, catcher->type) - 1, 0);
    }
}

namespace {

// clang-format off
constexpr int32_t kStrollerSequences[] = {3, 8, 9, 11, 15, 16, 20, 25, 51};
// Order lists end with 0.
constexpr int32_t kStrollerOrder[] = {20, 25, 3, 15, 16, 8, 9, 11, 51, 0};
constexpr int32_t kTrapSequences[] = {4, 8, 13, 14};
constexpr int32_t kTrapOrder[] = {8, 4, 13, 14, 0};
constexpr int32_t kAnimalSequences[] = {1, 4, 5, 6, 8, 10, 11, 12, 13};
constexpr int32_t kAnimalOrder[] = {1, 8, 4, 12, 5, 6, 10, 11, 13, 0};
constexpr PartTypeNeeds kStrollerNeeds{.sequences = kStrollerSequences, .order = kStrollerOrder, .frames = kStrollerBoxRows, .outlineFrames = 2,
                                       .sounds = kStrollerSounds,
                                       .edgeRoles = "outline 0 for every frame, 1 for the state past the last"};
constexpr PartTypeNeeds kTrapNeeds{.sequences = kTrapSequences, .order = kTrapOrder, .outlineFrames = 1,
                                   .edgeRoles = "frames to seq 4 open, seq 8 the open loop, seq 13 / 14 closing"};
constexpr PartTypeNeeds kAnimalNeeds{.sequences = kAnimalSequences, .order = kAnimalOrder, .outlineFrames = 1,
                                     .variants = 0x8, .edges = 5,
                                     .edgeRoles = "edges 0 and 4 its mouth (0 also its back), edge 3 under its head"};
constexpr PartTypeNeeds kCatcherNeeds{.frames = 2, .outlineFrames = 0};

constexpr TypeSearch kTrapSearches[] = {kTrapSearch};
constexpr TypeSearch kCatcherSearches[] = {kCatchSearch};
// One row for each type here, binding its handlers, data needs and searches.
constexpr PartTypeHandlers kCreatures[] = {
    {.type = kCreature, .Collide = StrollerCollide, .Tick = StrollerTick, .RefreshShape = StrollerShape,
     .Flip = MirrorFlip, .SetUp = StrollerSetUp, .needs = &kStrollerNeeds, .traits = kTraitHearsOwnTouches},
    {.type = kCreatureTrap, .Tick = TrapTick, .SetUp = TrapSetUp, .needs = &kTrapNeeds, .searches = kTrapSearches},
    {.type = kKickingAnimal, .Collide = AnimalCollide, .Tick = AnimalTick, .RefreshShape = AnimalShape,
     .Flip = MirrorFlip, .needs = &kAnimalNeeds},
    {.type = kFleeingCatcher, .Tick = CatcherTick, .RefreshShape = FleeingCatcherShape, .needs = &kCatcherNeeds,
     .searches = kCatcherSearches},
};
// clang-format on

}  // namespace

PartFamily CreatureFamily() { return kCreatures; }
