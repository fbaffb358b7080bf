/*
 * Shared helpers for the part families: outline and frame selection, mirrored edge mapping,
 * mass-based speed lookup, effects that one part applies to another (putting out, setting off,
 * draughts, frame floors), and spawning. The flip helpers share one finishing order: refresh the
 * shape, then bounds, then redraw marks, then attachments. Spawned parts come from
 * CreateOrReusePart and are sorted into a list only after any placement and bounds are set.
 */
#include "simulation/parts/PartRoutines.h"

#include <climits>

#include "simulation/draw/Attachments.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

namespace {

// clang-format off
constexpr MassSpeedStep kThrow[] = {{2, 6144}, {6, 5632}, {10, 5120}, {21, 4608}, {121, 4096},
                                    {151, 3584}, {201, 3072}, {1801, 2560}, {INT32_MAX, 2048}};
constexpr MassSpeedStep kLaunch[] = {{2, 5120}, {6, 4608}, {10, 4096}, {21, 3584}, {121, 3072},
                                     {151, 2560}, {201, 2048}, {INT32_MAX, 1536}};
constexpr MassSpeedStep kPull[] = {{2, 3072}, {6, 2560}, {10, 2048}, {21, 1536}, {121, 1024},
                                   {151, 512}, {201, 256}, {INT32_MAX, 128}};
constexpr MassSpeedStep kPunch[] = {{6, 6656}, {10, 6144}, {21, 5632}, {121, 5120}, {151, 4608},
                                    {201, 4096}, {1801, 3584}, {INT32_MAX, 3072}};
constexpr MassSpeedStep kSeesawSteps[] = {{2, 0x1C00}, {6, 0x1A00}, {10, 0x1800}, {21, 0x1600},
                                     {121, 0x1400}, {151, 0x1200}, {INT32_MAX, 0x1000}};
// clang-format on

constexpr int32_t kFrameFloorSequence = 8;

}  // namespace

// Each table's bounds rise while its speeds fall, so heavier parts get less. For example, mass 15
// in kThrow lies below 21 and gets 4608. In kPunch, any mass below 6 gets 6656.
const MassSpeedTable kThrowSpeeds{kThrow};
const MassSpeedTable kLaunchSpeeds{kLaunch};
const MassSpeedTable kPullFactors{kPull};
const MassSpeedTable kPunchSpeeds{kPunch};
const MassSpeedTable kSeesawSpeeds{kSeesawSteps};

bool FullPartAnimations(SimWorld& world) { return world.context.FullAnimations(); }

void UseOutlineFrame(SimWorld& world, Part* part, int32_t frame, bool mirrored) {
    OutlineTable* table = PartType(world, part->type).outlines;
    // The mirrored frames follow the plain ones in the table, so mirrored frame f is f + frames.
    // This applies only when the table has more than one variant and f is in range.
    if (table && mirrored && table->variants > 1 && frame >= 0 && frame < table->frames)
        frame += table->frames;
    // Without a table the outline becomes null, and RefreshOutline still runs.
    part->outline = table ? table->Frame(frame) : nullptr;
    RefreshOutline(part);
}

int32_t MirrorMappedEdge(int32_t edge, int32_t points) {
    // For 6 points, edge 1 maps to 3. Edge 5 gives -1, which the C++ remainder keeps negative, so
    // it is wrapped to 5. A count of zero or less returns the edge unchanged.
    if (points <= 0) return edge;
    int32_t e = (points - edge - 2) % points;
    return e < 0 ? e + points : e;
}

int32_t SpeedByMass(MassSpeedTable table, int32_t mass) {
    // A linear scan of the table. A mass equal to the INT32_MAX bound falls through to the last
    // step's speed, and an empty table gives 0.
    for (const MassSpeedStep& step : table)
        if (mass < step.below) return step.speed;
    return table.empty() ? 0 : table.back().speed;
}

int32_t CreatureFrameFloor(SimWorld& world) { return KeyFrame(world, kCreature, kFrameFloorSequence); }

bool RaiseToFrameFloor(SimWorld& world, Part* part) {
    // Only creatures have a floor. The floor is the key frame at which sequence 8 starts.
    if (part->type != kCreature) return false;
    int32_t floor = CreatureFrameFloor(world);
    if (part->frame >= floor) return false;
    part->frame = floor;
    return true;
}

bool PutOut(Part* part) {
    if (!IsTypeOneOf(part->type, {kBurner, kStriker, kFlame})) return false;
    // The chained assignment zeroes frame, activation and value2 together.
    part->value2 = part->activation = part->frame = 0;
    return true;
}

namespace {
constexpr int32_t kMotorRunFrames = 20;
}  // namespace

void DraughtReaches(Part* part, bool motorInReach) {
    PutOut(part);
    // Each time the draught reaches a timed motor it restarts the 20-frame count, rather than
    // adding to it.
    if (part->type == kTimedMotor && motorInReach) {
        part->activation = 1;
        part->value2 = kMotorRunFrames;
    }
}

bool SetOff(Part* part) {
    if (part->type == 4 || part->type == 109) {
        part->activation = 1;
        return true;
    }
    if (part->type == 79) {
        part->activation = 2;
        return true;
    }
    return false;
}

// Only the second seat filled gives 2, both seats give 3, and neither gives 0.
int32_t SeatBits(const Part* host) { return (host->seat[0] ? 1 : 0) | (host->seat[1] ? 2 : 0); }

void HidePart(SimWorld& world, Part* part) {
    InvalidatePart(world, part, 3);
    part->shapeFlags |= kShapeHidden;
}

int32_t ContactEdgeOn(SimWorld& world, const Part* part, const Part* mover) {
    int32_t e = mover->contactEdge;
    // The edge is mapped using the type record's points per frame.
    return IsMirrored(part) ? MirrorMappedEdge(e, PartType(world, part->type).pointsPerFrame) : e;
}

namespace {

// The end of every flip: the shape, bounds and redraw marks of the part and what is joined to it.
void Reshape(SimWorld& world, Part* part) {
    // The shape comes first, because the bounds and redraw marks depend on the new outline.
    PartType(world, part->type).RefreshShape(world, part);
    UpdateBounds(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

}  // namespace

void RefreshTurnedPart(SimWorld& world, Part* part) {
    part->startFrame = part->frame;
    Reshape(world, part);
}

void MirrorFlipAndBounds(SimWorld& world, Part* part, int32_t code) {
    // Code 0 keeps the current mirroring but still reshapes.
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    Reshape(world, part);
}

void MirrorFlipBounded(SimWorld& world, Part* part, int32_t code) {
    if (code != 0) part->shapeFlags ^= kShapeMirrorX;
    PartType(world, part->type).RefreshShape(world, part);
    UpdateBounds(world, part);
    // Unlike MirrorFlipAndBounds, the attached parts are marked before the part itself.
    InvalidateAttachments(world, part, 3);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

int32_t NextLooping(SimWorld& world, int32_t type, int32_t frame, int32_t loop) {
    // With 6 frames, frame 3 gives 4 and frame 5 gives `loop`.
    return frame + 1 >= KeyFrameCount(world, type) ? loop : frame + 1;
}

void SetFrame(SimWorld& world, Part* p, int32_t frame) {
    // An unchanged frame skips the bounds update.
    if (p->frame == frame) return;
    p->frame = frame;
    UpdateBounds(world, p);
}

void PlayPartSound(uint32_t id) { GKSoundPlay(id, 0, 0, 0, -1, 0); }

Part* SpawnPartAt(SimWorld& world, int32_t type, int32_t x, int32_t y) {
    Part* part = CreateOrReusePart(world, type);
    if (!part) return nullptr;
    PlaceAtStart(part, x, y);
    UpdateBounds(world, part);
    // The previous box is set to the new box, so the spawned part begins with both boxes equal.
    part->prevBoxX = part->boxX;
    part->prevBoxY = part->boxY;
    MovePartToList(world, part);
    return part;
}

int32_t SequenceStartFrom(const KogAnim* anim, int32_t from) {
    if (!anim) return 0;
    // The result starts at the frame count, so with no start at or after `from` the frame count is
    // returned. For example, with starts 0, 12 and 30, from 10 gives 12 and from 31 gives the
    // frame count.
    int32_t best = anim->FrameCount();
    int32_t id = 0, start = 0;
    for (int32_t i = 0; anim->GetSequence(i, &id, &start); ++i)
        if (start >= from && start < best) best = start;
    return best;
}

bool SequenceBeginsAt(SimWorld& world, int32_t type, int32_t frame) {
    const KogAnim* anim = PartAnim(world, type);
    // A missing animation counts as a sequence beginning, so a run stops at once.
    return !anim || anim->GetSequenceAtFrame(frame) != 0;
}

// Unlike SpawnPartAt, no position or bounds are set before the part is sorted into its list.
Part* SpawnPart(SimWorld& world, int32_t type) {
    Part* part = CreateOrReusePart(world, type);
    if (!part) return nullptr;
    MovePartToList(world, part);
    return part;
}
