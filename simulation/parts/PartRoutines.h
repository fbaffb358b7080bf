#pragma once
#include <cstdint>
#include <span>

#include "simulation/physics/Motion.h"  // DivisorMass: the mass a division uses, at least 1
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"

struct SimWorld;

class KogAnim;

// Routines every part family shares. One place for each rule, so that families agree.

// The editor's resize actions (the world's editAction) by the edge dragged.
constexpr int32_t kResizeLeft = 0x8003, kResizeRight = 0x8004, kResizeTop = 0x8005, kResizeBottom = 0x8006;

// GameOptions bit 0x1: parts play their whole animations (else two frames alternate, no idles).
bool FullPartAnimations(SimWorld& world);

// outline = frame `frame` of the type's outline table (its first variant, the mirrored copy, when
// `mirrored` and the table has one), then its edge directions; none outside the table.
void UseOutlineFrame(SimWorld& world, Part* part, int32_t frame, bool mirrored = false);

// The edge of a left-right mirrored outline that corresponds to `edge` of the unmirrored one:
// mirroring reverses the point order, so edge e becomes p - e - 2 (mod p) of p points.
int32_t MirrorMappedEdge(int32_t edge, int32_t points);
// The mover's contact edge on the part, counted as on the part's unmirrored outline.
int32_t ContactEdgeOn(SimWorld& world, const Part* part, const Part* mover);

// A speed by the mass of the part it acts on: the speed of the first step whose bound the mass
// lies below; the last step has no bound.
struct MassSpeedStep {
    int32_t below;
    int32_t speed;
};
using MassSpeedTable = std::span<const MassSpeedStep>;
int32_t SpeedByMass(MassSpeedTable table, int32_t mass);

// Thrown by an explosion, the flinger and the ram.
extern const MassSpeedTable kThrowSpeeds;
// Launched upwards by the timed launcher.
extern const MassSpeedTable kLaunchSpeeds;
// The suction head's pull factor.
extern const MassSpeedTable kPullFactors;
// Struck by the spring punch.
extern const MassSpeedTable kPunchSpeeds;
// Thrown by a tilting seesaw.
extern const MassSpeedTable kSeesawSpeeds;
// The creature's frame floor: its tumbling frames start at its sequence 8. Whatever throws,
// launches or pushes a creature standing below the floor raises its frame to it. True when raised.
bool RaiseToFrameFloor(SimWorld& world, Part* part);
// The floor's frame: the creature's first tumbling frame.
int32_t CreatureFrameFloor(SimWorld& world);

// Puts out a burning part (types 45, 78, 138): value2, activation and frame 0. True when it was one.
bool PutOut(Part* part);

// What a draught (the blower's, the puffer's, the jet's) does to a part it reaches besides pushing
// it, whichever list the part is in: a flame is put out, and a timed motor (40) runs for 20 more
// frames when `motorInReach`.
void DraughtReaches(Part* part, bool motorInReach);
// The types a draught acts on: the timed motor and the flames.
constexpr int32_t kDraughtTypes[] = {kTimedMotor, kBurner, kStriker, kFlame};

// Sets off a part that a hit sets off: 4 and 109 get activation 1, 79 gets 2. True when it was one.
bool SetOff(Part* part);

// A host's seat bits: 1 when its first seat holds a guest, plus 2 when its second does.
int32_t SeatBits(const Part* host);

// Hides the part: marked for redraw where it was, then hidden (shapeFlags 0x2000).
void HidePart(SimWorld& world, Part* part);

// After a turn that chose a new frame: the frame becomes the start, the shape and bounds follow it,
// and the part and what is attached to it are redrawn.
void RefreshTurnedPart(SimWorld& world, Part* part);
// Any non-zero code mirrors left-right; then the shape, bounds and redraw marks of the part and
// what is joined to it.
void MirrorFlipAndBounds(SimWorld& world, Part* part, int32_t code);
// The same, with what is joined to the part also invalidated before the part's own marks.
void MirrorFlipBounded(SimWorld& world, Part* part, int32_t code);

// The frame after `frame`, back to `loop` past the type's last frame.
int32_t NextLooping(SimWorld& world, int32_t type, int32_t frame, int32_t loop);
// Shows the frame and takes its bounds; nothing when the part shows it already.
void SetFrame(SimWorld& world, Part* part, int32_t frame);
// Plays a part's sound once, as every part sound without a place of its own plays.
void PlayPartSound(uint32_t id);

// A part made during the run: a reused hidden one of the type or a new one, marked made in the
// run and put in the list its type belongs to (moving parts in the moving list). Null when the pool is used
// up: the caller skips what it would do.
Part* SpawnPart(SimWorld& world, int32_t type);
// SpawnPart placed at (x, y) before it is sorted into its list: previous and start position the
// same, fixed-point position and bounds set. Null when the pool is used up.
Part* SpawnPartAt(SimWorld& world, int32_t type, int32_t x, int32_t y);

// The first sequence start of the animation at or after frame `from` (its frame count when there
// is none; 0 without an animation, as a type whose animation is not loaded has no frames).
int32_t SequenceStartFrom(const KogAnim* anim, int32_t from);

// Does a sequence of the type's animation begin at the frame, or is the frame past its last one
// (or the type without an animation)? Runs played "until the next sequence" stop there.
bool SequenceBeginsAt(SimWorld& world, int32_t type, int32_t frame);
