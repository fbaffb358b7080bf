/*
 * Moves each part one step and then settles its touches. MovePart integrates and collides. When
 * the contact it finds is a moving part not yet moved this step, the mover is put back, the
 * contact moves first, and the mover collides again. In that second collision it takes its kept
 * first result when the moves logged since allow it. Rope parts then pass their pull along.
 * ResolveContact later acts on the touch flags CollidePart left, resolving a moving partner first;
 * kRunMoved and kRunContactResolved mark what has already happened in a step.
 */
#include "simulation/physics/Motion.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "simulation/physics/Collision.h"
#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/KeptCollision.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/Ropes.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"

namespace {

// A part whose pixel position leaves this square is hidden by IntegratePosition, and hidden parts
// are not moved again.
constexpr int32_t kWorldLow = -1000, kWorldHigh = 2000;
constexpr int32_t kRestSink = 1024;  // two pixels back into the support

// Only a kProgBall carrying a property block overrides its type's gravity, elasticity and
// friction.
const PartPropertyBlock* OwnProperties(const Part* part) {
    if (part->type != kProgBall || part->link[0].kind != PartLink::Kind::Properties) return nullptr;
    return part->link[0].properties;
}

// What MovePart puts back when the part was blocked by one that had still to move.
struct MoveSaved {
    uint32_t runFlags, playFlags;
    Fix9 fixX, fixY;
    Part* contact;
    uint8_t contactSide[2];
    uint16_t contactAngle;
    int32_t contactEdge;
};

MoveSaved SaveMove(const Part* p) {
    return {p->runFlags,     p->playFlags,  p->fixX,
            p->fixY,         p->contact,    {p->contactSide[0], p->contactSide[1]},
            p->contactAngle, p->contactEdge};
}

// The fixed position comes from values saved before integration, and the pixels and box from the
// previous fields SnapshotPart filled. The grid is refiled because the part has moved back.
void RestoreMove(SimWorld& world, Part* p, const MoveSaved& s) {
    p->runFlags = s.runFlags;
    p->playFlags = s.playFlags;
    p->fixX = s.fixX;
    p->fixY = s.fixY;
    p->contact = s.contact;
    p->contactSide[0] = s.contactSide[0];
    p->contactSide[1] = s.contactSide[1];
    p->contactAngle = s.contactAngle;
    p->contactEdge = s.contactEdge;
    p->x = p->prevX;
    p->y = p->prevY;
    p->boxX = p->prevBoxX;
    p->boxY = p->prevBoxY;
    RefileInCollisionGrid(CollisionGridOf(world), p);
}

void MoveAndCollide(SimWorld& world, Part* p, GridRect* reach = nullptr) {
    IntegratePosition(world, p);
    // The low four run bits are cleared so the collision sets them afresh.
    p->runFlags &= ~0xFu;
    CollidePart(world, p, true, reach);
}

// The mover's collision after its contact moved: the first collision's record when it still
// holds, else a collision made again. Debug builds make it again anyway and compare.
void CollideAgain(SimWorld& world, Part* p, const KeptCollision& kept, const MoveLog& log) {
    // Debug builds collide again and abort when the result differs from the kept record. They then
    // take the kept record, which has the same bytes.
    if (!KeptCollisionHolds(kept, p, log)) {
        MoveAndCollide(world, p);
        return;
    }
#ifndef NDEBUG
    MoveAndCollide(world, p);
    if (!SameAsKept(p, kept)) {
        std::fprintf(stderr, "kept collision of a part of type %d at (%d, %d) differs from its collision\n",
                     p->type, p->x, p->y);
        std::abort();
    }
#endif
    TakeKeptCollision(world, p, kept);
}

bool OutOfAction(const Part* p) { return (p->shapeFlags & kShapeHidden) || (p->playFlags & kPlayOutOfPlay); }

}  // namespace

int32_t BallClass(const Part* part) {
    const BallRoll& roll = PartTraitsOf(part->type).roll;
    // A part counts as a ball only while its frame lies in its type's rolling range; outside that
    // range the class is 0.
    return part->frame >= roll.firstFrame && part->frame <= roll.lastFrame ? roll.ballClass : 0;
}

int32_t GravityStep(SimWorld& world, const Part* part) {
    if (const PartPropertyBlock* own = OwnProperties(part)) return own->gravityStep;
    return PartType(world, part->type).gravityStep;
}

void ElasticityFriction(SimWorld& world, const Part* part, int32_t& elasticity, int32_t& friction) {
    if (const PartPropertyBlock* own = OwnProperties(part)) {
        elasticity = own->elasticity;
        friction = own->friction;
        return;
    }
    const PartTypeRecord& r = PartType(world, part->type);
    elasticity = r.elasticity;
    friction = r.friction;
}

// A mass below 1 divides as 1, so a massless part never divides by zero.
int32_t DivisorMass(int32_t mass) { return mass < 1 ? 1 : mass; }

void ApplyGravity(SimWorld& world, Part* part) {
    int32_t g = GravityStep(world, part);
    part->vy += (part->playFlags & kPlayGravityReversed) ? -g : g;
    ClampVelocity(world, part);
    // Saturated: a heavy part at terminal speed would pass the 32-bit range.
    int64_t momentum = (int64_t(std::abs(part->vx)) + std::abs(part->vy)) * part->mass;
    part->momentum = static_cast<int32_t>(std::clamp<int64_t>(momentum, INT32_MIN, INT32_MAX));
}

void IntegratePosition(SimWorld& world, Part* part) {
    part->fixX += part->vx;
    part->fixY += part->vy;
    // A resting part that is not anchored is pushed toward its gravity, so the collision finds its
    // support again; reversed gravity pushes it up.
    if ((part->runFlags & kRunResting) && !(part->shapeFlags & kShapeAnchor)) {
        int32_t g = GravityStep(world, part);
        if (part->playFlags & kPlayGravityReversed) g = -g;
        part->fixY += g > 0 ? kRestSink : -kRestSink;
    }
    // The reversal lasts one step: ApplyGravity reads it first, and it must be set again before
    // the next step.
    part->playFlags &= ~kPlayGravityReversed;
    part->x = part->fixX >> kFix9Shift;
    part->y = part->fixY >> kFix9Shift;
    if (part->x < kWorldLow || part->x > kWorldHigh || part->y < kWorldLow || part->y > kWorldHigh)
        part->shapeFlags |= kShapeHidden;
    UpdateBounds(world, part);
}

namespace {

// MovePart, with the log of the moves the movers put back are waiting on (null: none waits).
void MoveLogged(SimWorld& world, Part* part, MoveLog* log) {
    // Set before the out-of-action test, so a part waiting on a hidden one does not wait. Also set
    // before any wait, so a contact blocked by this part does not move it again.
    part->runFlags |= kRunMoved;
    if (OutOfAction(part)) return;
    // The move is logged before the tick or the integration changes the part.
    if (log) NoteMove(*log, part);
    // Ball-class parts and parts that tick in their own pass tick elsewhere; the ball-class ones
    // tick in ResolveContact. A tick counts as more than integrating and colliding.
    if (!HasTrait(part->type, kTraitTicksInOwnPass) && BallClass(part) == 0) {
        PartType(world, part->type).Tick(world, part);
        if (log) NoteOtherChange(*log);
    }
    MoveSaved saved = SaveMove(part);
    GridRect reach;
    MoveAndCollide(world, part, &reach);
    Part* other = part->contact;
    // Carriers are never waited on. A nested wait shares the outer log, so each kept collision
    // sees every move made on its behalf.
    if (other && (other->runFlags & kRunInMoving) && !(other->runFlags & kRunMoved) &&
        !IsCarrier(other->type)) {
        MoveLog own;
        MoveLog& waits = log ? *log : own;
        KeptCollision kept;
        // Kept right after the first collision and before the restore changes the record.
        KeepCollision(kept, part, reach, waits);
        RestoreMove(world, part, saved);
        MoveLogged(world, other, &waits);
        CollideAgain(world, part, kept, waits);
    }
    if (!part->rope[0]) return;
    // A rope part's pull counts as another change, so no collision waiting on it is kept.
    if (log) NoteOtherChange(*log);
    if (PropagateRopePull(world, part)) {
        part->runFlags &= ~0xFu;
        CollidePart(world, part);
        return;
    }
    // Otherwise the part collides with no contact, and when CollidePart reports nothing, the old
    // contact and sides come back.
    Part* kept = part->contact;
    uint8_t sides[2] = {part->contactSide[0], part->contactSide[1]};
    part->contact = nullptr;
    if (!CollidePart(world, part)) {
        part->contact = kept;
        part->contactSide[0] = sides[0];
        part->contactSide[1] = sides[1];
    }
}

}  // namespace

void MovePart(SimWorld& world, Part* part) { MoveLogged(world, part, nullptr); }

void ResolveContact(SimWorld& world, Part* part) {
    // Marked first so two moving parts touching each other do not call each other without end.
    part->runFlags |= kRunContactResolved;
    Part* other = part->contact;
    if ((part->runFlags & kRunTouchingMoving) && other && !(other->runFlags & kRunContactResolved))
        ResolveContact(world, other);
    if (part->playFlags & kPlayOutOfPlay) {
        // A countdown that starts at 0 or below ends at once rather than never.
        if (--part->value2 <= 0) {
            part->playFlags &= ~kPlayOutOfPlay;
            RefileInCollisionGrid(CollisionGridOf(world), part);
        }
        return;
    }
    if (!(part->shapeFlags & kShapeHidden)) {
        bool touching = part->runFlags & (kRunTouchingFixed | kRunTouchingMoving);
        // These types also hear of every touch themselves; the partner's response follows.
        if (HasTrait(part->type, kTraitHearsOwnTouches) && touching)
            PartType(world, part->type).Collide(world, part);
        // Against a fixed part, the partner's type decides: when its Collide returns true, a
        // resting part slides and any other part bounces. Against a moving part, a true result
        // leads to ImpactParts.
        if ((part->runFlags & kRunTouchingFixed) && other) {
            if (PartType(world, other->type).Collide(world, part)) {
                if (part->runFlags & kRunResting)
                    SlideOnContact(world, part);
                else
                    BounceOffContact(world, part);
            }
        } else if ((part->runFlags & kRunTouchingMoving) && other) {
            if (PartType(world, other->type).Collide(world, part)) ImpactParts(world, part);
        }
    }
    // Ball-class parts, skipped by MoveLogged's tick, tick here after their touches unless the
    // touch put them out of play.
    if (!(part->playFlags & kPlayOutOfPlay) && BallClass(part) != 0)
        PartType(world, part->type).Tick(world, part);
}
