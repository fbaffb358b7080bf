/*
 * Drives the fleeing creature through rest, idle, walk and feed frames, in two variants whose key
 * frames CreatureKeys reads from the type's sequences and KeysAt picks by whether a frame is at or
 * past the start of sequence 10. Each tick, Advance first carries any frame that is not a rest
 * frame one step on, moving x during a stride. A resting creature outside its stride then looks
 * around through LookAround and React, which may start a walk or feeding; otherwise the idle
 * countdown may start an idle run. FaceWay turns it only where the turned outline overlaps no
 * part.
 */
#include "simulation/parts/FleeingCreature.h"

#include <cstdlib>

#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/AreaQueries.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartPoke.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"

namespace {

// The x change for frames 1 to 7 of a stride, read only through StrideStep; a full stride sums to
// 5+26+17-4+26+14-4 = 80 before mirroring.
constexpr int32_t kStride[7] = {5, 26, 17, -4, 26, 14, -4};
constexpr int32_t kFedSequence = 10;
// Compared by absolute value, so any sighting at a smaller distance replaces it, and React reads
// it as nothing seen.
constexpr int32_t kNone = 400;  // no hunter or food found
// The idle countdown starts at 140 ticks and reloads to 120 after each idle run it starts.
constexpr int32_t kIdleStart = 140, kIdleReload = 120;

// Key frames of a variant: rest, walk, walk on (a stride carried on), idle and the end of the walk.
struct CreatureFrames {
    int32_t rest, walk, walkOn, idle, end;
};
int32_t FedFrom(SimWorld& world) { return KeyFrame(world, kFleeingCreature, kFedSequence); }
// Plain keys come from sequences 1, 7, 8 and 9 and end where sequence 10 begins; fed keys come
// from sequences 11 to 14 and end at the type's frame count.
CreatureFrames CreatureKeys(SimWorld& world, bool fed) {
    int32_t t = kFleeingCreature;
    if (fed)
        return {KeyFrame(world, t, 11), KeyFrame(world, t, 12), KeyFrame(world, t, 13),
                KeyFrame(world, t, 14), KeyFrameCount(world, t)};
    return {KeyFrame(world, t, 1), KeyFrame(world, t, 7), KeyFrame(world, t, 8), KeyFrame(world, t, 9),
            FedFrom(world)};
}
CreatureFrames KeysAt(SimWorld& world, int32_t frame) { return CreatureKeys(world, frame >= FedFrom(world)); }

// Counts every frame from the variant's walk key up to its end key as part of a stride.
bool Walking(SimWorld& world, int32_t frame) {
    CreatureFrames k = KeysAt(world, frame);
    return frame >= k.walk && frame < k.end;
}

// One frame on: a stride's step moves it; any other run ends at the next sequence start in rest.
// True when it stepped.
bool Advance(SimWorld& world, Part* p, const CreatureFrames& k) {
    // Stride step: frame walk+1 moves by kStride[0] = 5, and with seven frames to the end, the
    // step onto end moves by -4 and lands on rest instead of on end.
    if (p->frame >= k.walk && p->frame < k.end) {
        int32_t f = p->frame + 1;
        int32_t step = StrideStep(f - k.walk);
        p->x += IsMirrored(p) ? -step : step;
        p->frame = f == k.end ? k.rest : f;
        return true;
    }
    // Any other run plays on until a new sequence begins, then drops back to the variant's rest;
    // only this branch refreshes bounds itself, because the stride relies on the tick's
    // UpdateBounds.
    if (SequenceBeginsAt(world, kFleeingCreature, ++p->frame)) {
        p->frame = k.rest;
        UpdateBounds(world, p);
    }
    return false;
}

// Faces the creature the way asked; when the turned shape would overlap a part it turns back.
// True when it faces that way.
bool FaceWay(SimWorld& world, Part* p, bool mirrored) {
    // A turn flips the mirror bit and rebuilds the outline, and is undone the same way when
    // PartsOverlap reports a collision.
    if (IsMirrored(p) == mirrored) return true;
    p->shapeFlags ^= kShapeMirrorX;
    FleeingCreatureShape(world, p);
    if (!PartsOverlap(world, p)) return true;
    p->shapeFlags ^= kShapeMirrorX;
    FleeingCreatureShape(world, p);
    return false;
}

void IdleStep(SimWorld& world, Part* p, const CreatureFrames& started) {
    if (!FullPartAnimations(world)) return;
    // The countdown is held by the world for the type, not by the part, and counts only while full
    // animations are on; when it runs out, the creature jumps to the idle key of the variant it
    // had when the tick began.
    int32_t& countdown = IdleCountdown(world, kFleeingCreature, kIdleStart);
    if (--countdown > 0) return;
    p->frame = started.idle;
    countdown = kIdleReload;
}

struct Sighting {
    int32_t hunter = kNone, food = kNone, side = 0;
};

// It looks out for the hopping creature that hunts it and for food, both moving parts.
constexpr int32_t kSighted[] = {kHoppingCreature, kFood};
constexpr TypeSearch kSightSearch{.lists = kListMoving, .types = kSighted};

Sighting LookAround(SimWorld& world, Part* p, int32_t reach) {
    constexpr QueryLimits kAround{.minRight = -256, .minBottom = -8, .maxLeft = 256, .maxTop = 8};
    // While it is in its feeding frames, from sequence 10 up to the fed rest, food is ignored.
    bool feeding = p->frame >= FedFrom(world) && p->frame < CreatureKeys(world, true).rest;
    Sighting s;
    for (Part* q = FindPartsNear(world, p, kSightSearch.lists, kAround); q; q = q->chainNext) {
        int32_t d = std::abs(q->overlapX);
        if (q->type == kHoppingCreature) {
            // Keeps the nearest hopping creature within reach, with its sign, so React can tell
            // which side it is on.
            if (d <= reach && d < std::abs(s.hunter)) s.hunter = q->overlapX;
        } else if (q->type == kFood && !feeding && d < std::abs(s.food)) {
            // Food whose box spans the creature's x window counts as reached: food becomes 0,
            // which no later distance can beat, and side is 2 when the creature's x lies more than
            // 8 to the right of the food's, else 1.
            if (q->x <= p->x + 16 && p->x <= q->x + q->boxW + 2) {
                s.food = 0;
                s.side = p->x > q->x + 8 ? 2 : 1;
            } else {
                s.food = q->overlapX;
            }
        }
    }
    return s;
}

// Reacts to what is near a resting creature; false when it goes on to its idle step.
bool React(SimWorld& world, Part* p, bool moved) {
    // The reach is 160 after a step this tick and 64 otherwise.
    Sighting s = LookAround(world, p, moved ? 160 : 64);
    if (s.hunter == kNone) {
        if (s.food == kNone) return false;
        if (s.side != 0) {
            // Reached food starts the feeding frames and faces the creature by side; returning
            // false still lets the idle step run.
            p->frame = FedFrom(world);
            FaceWay(world, p, s.side == 2);
            return false;
        }
        s.hunter = -s.food;  // towards the food, as if fleeing from its far side
    }
    int32_t frame = p->frame;
    CreatureFrames k = KeysAt(world, p->frame);
    // A creature that has just stepped carries on from walk-on, while one at rest begins at walk;
    // when the turn would overlap a part, the old frame is restored.
    p->frame = moved ? k.walkOn : k.walk;
    if (FaceWay(world, p, s.hunter >= 0)) return true;
    p->frame = frame;
    return false;
}

}  // namespace

int32_t StrideStep(int32_t k) { return k >= 1 && k <= 7 ? kStride[k - 1] : 0; }

void FleeingCreatureShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, 0, IsMirrored(part)); }

int32_t FleeingCreatureCollide(SimWorld&, Part*) { return 1; }

void FleeingCreatureTick(SimWorld& world, Part* p) {
    int32_t x0 = p->x;
    CreatureFrames started = KeysAt(world, p->frame);
    bool moved = false;
    // Rest frames of either variant stay put until React starts something.
    if (p->frame != CreatureKeys(world, false).rest && p->frame != CreatureKeys(world, true).rest)
        moved = Advance(world, p, started);
    if (!Walking(world, p->frame) && (p->runFlags & kRunResting) && !React(world, p, moved))
        IdleStep(world, p, started);
    if (p->frame == p->prevFrame) return;
    // fixX holds x scaled by kFix9Shift and is resynced only when a stride moved x, so the two
    // stay in step.
    if (p->x != x0) p->fixX = p->x << kFix9Shift;
    UpdateBounds(world, p);
}

// True from the idle key of the variant on, with the variant picked by the frame itself.
bool SizeBoxType42(SimWorld& world, const Part* part) {
    return part->frame >= KeysAt(world, part->frame).idle;
}

namespace {

// clang-format off
constexpr int32_t kCreatureSequences[] = {1, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int32_t kCreatureOrder[] = {1, 9, 7, 8, 10, 11, 14, 12, 13, 0};
// One outline frame and the sequences that CreatureKeys reads, in the order given; edgeRoles
// restates which key each sequence serves.
constexpr PartTypeNeeds kCreatureNeeds{.sequences = kCreatureSequences, .order = kCreatureOrder,
                                       .outlineFrames = 1, .variants = 0x8,
                                       .edgeRoles = "plain: rest seq 1, idle 9, walk 7 (seven frames to seq 10), "
                                                    "walk on 8; fed from seq 10: feeding, rest 11, idle 14, walk 12 "
                                                    "(seven frames to the end), walk on 13"};
constexpr TypeSearch kFleeingSearches[] = {kSightSearch};
constexpr PartTypeHandlers kCreatures[] = {
    {.type = kFleeingCreature, .Collide = FleeingCreatureCollide, .Tick = FleeingCreatureTick,
     .RefreshShape = FleeingCreatureShape, .Flip = MirrorFlipBounded, .needs = &kCreatureNeeds,
     .searches = kFleeingSearches},
};
// clang-format on

}  // namespace

PartFamily FleeingCreatureFamily() { return kCreatures; }
