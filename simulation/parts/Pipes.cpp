/*
 * Moves a part through a run of connected pipe pieces within a single collision. A collide handler
 * turns the touched outline edge into a direction of travel, and EnterAtMouth then calls
 * TravelPipes. TravelPipes steps from piece to piece: PipeEnds gives each piece's exit point, and
 * FindConnectedPipe looks in the fixed list for a pipe whose entry point is exactly that point. On
 * the way it adds up a trip length and notes any one-way or elbow piece. At the end it either
 * hides the part or marks it out of play, and ExitPipe places it past the last exit with a speed.
 * The shape, flip and resize handlers rebuild the pieces' outlines, and kPipes binds these
 * handlers and data contracts to the four type ids.
 */
#include "simulation/parts/Pipes.h"

#include <algorithm>
#include <cstdlib>

#include "simulation/draw/Attachments.h"
#include "simulation/draw/TiledDraw.h"
#include "simulation/parts/Creatures.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// Sequence id that KeyFrame resolves to the one-way pipe's horizontal still frame.
// kOneWaySequences also lists it, so the contract check can demand that the animation lists it.
constexpr int32_t kHorizontalKeySequence = 21;
// A straight pipe's size across its length, forced when it is resized. It matches the outline,
// which spans 0 to 37 across the pipe.
constexpr int32_t kPipeThickness = 38;
// A part wider or higher than this does not pass an elbow.
constexpr int32_t kElbowPassLimit = 37;
// A walk that reaches this many pieces is a closed circuit: the part is swallowed.
constexpr int32_t kPieceLimit = 402;
// Exit speeds in Fix9 units. A shot uses the first one and a part leaving a one-way piece uses the
// second, but only when ExitPipe sets the speed at all.
constexpr Fix9 kBombExitSpeed = 12288, kOneWayExitSpeed = 8192;

// One way through a piece: the direction a part enters in, the entry and exit points as offsets
// from the piece's x and y, and the direction it leaves in.
struct PieceEnd {
    int32_t direction;
    IntPoint entry, exit;
    int32_t out;
};
// The elbow's two ways through by frame.
// clang-format off
constexpr PieceEnd kElbowEnds[4][2] = {
    {{kPipeRight, {0, 0},  {32, 64}, kPipeDown},  {kPipeUp,   {32, 64}, {0, 0},   kPipeLeft}},
    {{kPipeLeft,  {64, 0}, {0, 64},  kPipeDown},  {kPipeUp,   {0, 64},  {64, 0},  kPipeRight}},
    {{kPipeRight, {0, 32}, {32, 0},  kPipeUp},    {kPipeDown, {32, 0},  {0, 32},  kPipeLeft}},
    {{kPipeLeft,  {64, 32}, {0, 0},  kPipeUp},    {kPipeDown, {0, 0},   {64, 32}, kPipeRight}},
};
// The direction a part enters the elbow by its mouth edge (0, 7) and frame.
constexpr int32_t kElbowEntry[2][4] = {
    {kPipeRight, kPipeUp, kPipeDown, kPipeLeft},
    {kPipeUp, kPipeLeft, kPipeRight, kPipeDown},
};
// clang-format on

// A level file may hold any frame: the elbow's tables see one of its four.
int32_t ElbowFrame(const Part* pipe) { return std::clamp(pipe->frame, 0, 3); }

// A square box counts as vertical, the same test StraightPipeShape uses (w > h means horizontal).
bool IsVertical(const Part* pipe) { return pipe->boxW <= pipe->boxH; }

// The one-way pipe's horizontal still frame: frames before it are the vertical orientation.
int32_t OneWayKey(SimWorld& world) { return KeyFrame(world, kOneWayPipe, kHorizontalKeySequence); }

// Converts a piece-relative point into playfield pixels.
IntPoint Offset(const Part* pipe, IntPoint p) { return {pipe->x + p.x, pipe->y + p.y}; }

// Runs the trip when the edge the mover touched is one of the pipe's mouths (entering in the
// direction given); 0 then, as no slide or bounce follows, else 1.
int32_t EnterAtMouth(SimWorld& world, Part* mover, int32_t direction) {
    // A negative direction is how each collide handler marks an edge that is not a mouth.
    if (direction < 0) return 1;
    // mover->contact is the pipe piece whose edge was touched, so the walk starts from that piece.
    TravelPipes(world, mover, mover->contact, direction);
    return 0;
}

// Bounds are refreshed first, so the following invalidation and attachment update both work from
// the piece's new box.
void ChangedShape(SimWorld& world, Part* pipe) {
    UpdateBounds(world, pipe);
    InvalidatePart(world, pipe, 3);
    UpdateAttachments(world, pipe, 2);
}

}  // namespace

// An elbow looks up the two ways through for its clamped frame, and only a matching entry
// direction counts. A cross takes any of the four directions straight through. A straight pipe
// accepts only its two axis directions and measures its length down to a multiple of 16. Any other
// direction falls through to a miss point, which is left of the piece for elbows, crosses and
// horizontal pipes, and above it for vertical pipes.
int32_t PipeEnds(const Part* pipe, int32_t direction, IntPoint& entry, IntPoint& exit) {
    bool leftOfPipe = true;
    if (pipe->type == kElbowPipe) {
        for (const PieceEnd& e : kElbowEnds[ElbowFrame(pipe)]) {
            if (e.direction != direction) continue;
            entry = Offset(pipe, e.entry);
            exit = Offset(pipe, e.exit);
            return e.out;
        }
    } else if (pipe->type == kCrossPipe) {
        // clang-format off
        static constexpr PieceEnd kCrossEnds[4] = {
            {kPipeRight, {0, 16}, {80, 16}, kPipeRight}, {kPipeLeft, {80, 16}, {0, 16}, kPipeLeft},
            {kPipeDown,  {16, 0}, {16, 80}, kPipeDown},  {kPipeUp,   {16, 80}, {16, 0}, kPipeUp},
        };
        // clang-format on
        if (direction >= 0 && direction < 4) {
            // For example, kPipeDown (2) enters at (16, 0), leaves at (16, 80) and keeps
            // travelling down.
            entry = Offset(pipe, kCrossEnds[direction].entry);
            exit = Offset(pipe, kCrossEnds[direction].exit);
            return direction;
        }
    } else {
        bool vertical = IsVertical(pipe);
        leftOfPipe = !vertical;
        // For example, a vertical pipe with boxH 100 gives a length of 96, so travelling down it
        // enters at (0, 0) and exits at (0, 96).
        int32_t length = (vertical ? pipe->boxH : pipe->boxW) & ~15;
        IntPoint far = vertical ? IntPoint{0, length} : IntPoint{length, 0};
        int32_t forward = vertical ? kPipeDown : kPipeRight, backward = vertical ? kPipeUp : kPipeLeft;
        if (direction == forward || direction == backward) {
            bool ahead = direction == forward;
            entry = Offset(pipe, ahead ? IntPoint{0, 0} : far);
            exit = Offset(pipe, ahead ? far : IntPoint{0, 0});
            return direction;
        }
    }
    // The direction is returned unchanged on a miss, so a caller walking the run keeps its current
    // direction.
    entry = leftOfPipe ? IntPoint{pipe->x - 100, pipe->y} : IntPoint{pipe->x, pipe->y - 100};
    exit = entry;
    return direction;
}

// At or past the key frame the pipe is horizontal, pointing left if mirrored in X and right
// otherwise. Before the key frame it is vertical, pointing up if mirrored in Y and down otherwise.
int32_t OneWayDirection(SimWorld& world, const Part* pipe) {
    if (pipe->frame >= OneWayKey(world)) return (pipe->shapeFlags & kShapeMirrorX) ? kPipeLeft : kPipeRight;
    return (pipe->shapeFlags & kShapeMirrorY) ? kPipeUp : kPipeDown;
}

// The next piece must have an entry point exactly equal to the given exit point, so pieces connect
// only when they meet to the pixel. The list is searched in order and the first match wins.
// `direction` is left untouched when nothing matches.
Part* FindConnectedPipe(SimWorld& world, const Part* pipe, int32_t& direction, IntPoint point) {
    for (Part* p = FixedPartList(world).next; p; p = p->next) {
        if (p == pipe || !HasTrait(p->type, kTraitPipe)) continue;
        IntPoint entry{}, exit{};
        int32_t out = PipeEnds(p, direction, entry, exit);
        if (entry.x == point.x && entry.y == point.y) {
            direction = out;
            return p;
        }
    }
    return nullptr;
}

void TravelPipes(SimWorld& world, Part* part, Part* pipe, int32_t direction) {
    // A part with the anchor shape flag and a first rope attached does not travel.
    if ((part->shapeFlags & kShapeAnchor) && part->rope[0]) return;
    // `trip` sums a length over every piece walked, `changes` counts one-way turns against the
    // travel, and `pieces` guards against runs that loop back on themselves.
    int32_t trip = 0, changes = 0, pieces = 0;
    bool passedOneWay = false, passedElbow = false;
    // A one-way piece turns the part to its own direction; each turn against the travel counts.
    auto meetOneWay = [&](const Part* piece) {
        passedOneWay = true;
        int32_t own = OneWayDirection(world, piece);
        if (own != direction) direction = own, ++changes;
    };
    // The entered piece itself may be one-way: its own direction replaces the entry direction
    // before the walk starts.
    if (pipe->type == kOneWayPipe) meetOneWay(pipe);
    Part* last = pipe;
    IntPoint entry{}, exit{};
    for (Part* piece = pipe; piece;) {
        last = piece;
        if (piece->type == kElbowPipe) passedElbow = true;
        // For example, a horizontal 96 x 38 pipe adds (96 + 38) / 16 = 8.
        trip += (piece->boxW + piece->boxH) / 16;
        // From here on, `direction` is the way out of this piece and `exit` is the point the next
        // piece must start at.
        direction = PipeEnds(piece, direction, entry, exit);
        // The search reports the next piece's own way out; the walk asks the piece itself.
        int32_t into = direction;
        Part* next = FindConnectedPipe(world, piece, into, exit);
        if (next && next->type == kOneWayPipe) {
            meetOneWay(next);
            // A second turn against the travel ends the walk here. The check after the loop then
            // hides the part.
            if (changes > 1) next = nullptr;
        }
        // The count rises once per piece, so the part is swallowed on reaching the 402nd piece
        // even if that piece ends an open run.
        if (++pieces >= kPieceLimit) {
            HidePart(world, part);
            return;
        }
        piece = next;
    }
    // The part's current area is invalidated before it is either hidden or moved away.
    InvalidatePart(world, part, 3);
    // For example, a part 38 pixels wide fails this test and is hidden, but only if the run held
    // an elbow.
    bool tooLarge = part->width > kElbowPassLimit || part->height > kElbowPassLimit;
    if ((passedElbow && tooLarge) || changes > 1) {
        HidePart(world, part);
        return;
    }
    // The trip length is stored in value2 as the part is flagged out of play. The part is then
    // refiled because its play flags changed.
    part->value2 = trip;
    part->playFlags |= kPlayOutOfPlay;
    RefileInCollisionGrid(CollisionGridOf(world), part);
    // `last`, `direction` and `exit` all belong to the final piece reached, which ExitPipe uses
    // for its margin.
    ExitPipe(world, last, part, direction, exit, passedOneWay, passedElbow);
}

void ExitPipe(SimWorld& world, const Part* pipe, Part* part, int32_t direction, IntPoint exit,
              bool passedOneWay, bool passedElbow) {
    // A shot and a part that passed a one-way piece get fixed speeds. Any other part gets a
    // quarter of its summed speed: vx 4096 and vy -2048 give 6144 >> 2 = 1536. The speed is
    // written only when the run held a one-way or elbow piece, so a run of straight pipes and
    // crosses leaves the velocity as it was.
    Fix9 speed = part->type == kShot ? kBombExitSpeed
                 : passedOneWay      ? kOneWayExitSpeed
                                     : (std::abs(part->vx) + std::abs(part->vy)) >> 2;
    // How far the part is set back into the last piece at the exit: 30 pixels for an elbow, 16 for
    // a cross and 32 for the rest.
    int32_t margin = pipe->type == kElbowPipe ? 30 : pipe->type == kCrossPipe ? 16 : 32;
    bool setSpeed = passedOneWay || passedElbow;
    bool horizontal = direction == kPipeRight || direction == kPipeLeft;
    bool forward = direction == kPipeRight || direction == kPipeDown;
    Fix9 v = forward ? speed : -speed;
    if (horizontal) {
        if (setSpeed) part->vx = v, part->vy = 0;
        // After an elbow the part's bottom lines up with exit.y + 36. For example, height 20 and
        // exit.y 100 give y = 117.
        if (passedElbow) part->y = exit.y - part->height + 37;
        int32_t inside = std::min(part->width, margin);
        // The part overlaps the exit by `inside` pixels. A 20-pixel-wide part moving right with
        // margin 32 gets x = exit.x - 20, so its right side ends right at the exit.
        part->x = forward ? exit.x - inside : exit.x - part->width + inside;
    } else {
        if (setSpeed) part->vx = 0, part->vy = v;
        if (passedElbow) part->x = exit.x + 1;
        int32_t inside = std::min(part->height, margin);
        part->y = forward ? exit.y - inside : exit.y - part->height + inside;
    }
    StrollerPipeExit(world, part, direction);
    // The previous, box and fixed-point positions are all reset to the placed position, so every
    // copy of the position agrees after the jump.
    part->prevX = part->x;
    part->prevY = part->y;
    UpdateBounds(world, part);
    part->prevBoxX = part->boxX;
    part->prevBoxY = part->boxY;
    part->fixX = part->x << kFix9Shift;
    part->fixY = part->y << kFix9Shift;
    // The explosive exit hook runs last, once the position and bounds are final.
    ExplosivePipeExit(world, part, direction);
}

// Only edges 0 and 7, without corner contact, are mouths. The edge picks the row of kElbowEntry
// and the frame picks the column. For example, edge 7 on frame 2 gives kPipeRight, which
// kElbowEnds[2] accepts at entry (0, 32).
int32_t ElbowCollide(SimWorld& world, Part* mover) {
    int32_t edge = mover->contactEdge;
    if ((edge != 0 && edge != 7) || (mover->shapeFlags & kShapeCornerContact)) return 1;
    return EnterAtMouth(world, mover, kElbowEntry[edge == 0 ? 0 : 1][ElbowFrame(mover->contact)]);
}

void ElbowShape(SimWorld& world, Part* pipe) { UseOutlineFrame(world, pipe, pipe->frame); }

// Only the turn code acts here. startFrame is set along with frame, so the turned frame is the one
// the piece starts from.
void ElbowFlip(SimWorld& world, Part* pipe, int32_t code) {
    if (code != kFlipTurn) return;
    static constexpr int32_t kNext[4] = {2, 0, 3, 1};  // 0 -> 2 -> 3 -> 1 -> 0
    pipe->frame = pipe->startFrame = kNext[ElbowFrame(pipe)];
    ElbowShape(world, pipe);
    ChangedShape(world, pipe);
}

// Both mouths, edges 0 and 4, enter in the pipe's own direction, so a part touching either end
// travels the same way.
int32_t OneWayCollide(SimWorld& world, Part* mover) {
    int32_t edge = mover->contactEdge;
    return EnterAtMouth(world, mover, edge == 0 || edge == 4 ? OneWayDirection(world, mover->contact) : -1);
}

// Vertical frames cycle through 1 to key - 1, and horizontal frames through key + 1 to the last
// frame. For example, with key 5 and 10 frames: 4 goes to 5 and wraps to 1, and 9 goes to 10 and
// wraps to 6. The still frames 0 and key, which a flip leaves, step into their cycle on the first
// tick.
void OneWayTick(SimWorld& world, Part* pipe) {
    if (!FullPartAnimations(world)) return;
    int32_t key = OneWayKey(world);
    ++pipe->frame;
    if (pipe->frame == key) pipe->frame = 1;
    if (pipe->frame >= KeyFrameCount(world, kOneWayPipe)) pipe->frame = key + 1;
}

void OneWayShape(SimWorld& world, Part* pipe) {
    UseOutlineFrame(world, pipe, pipe->frame >= OneWayKey(world) ? 1 : 0);
}

// Trace of the flags: right (no X mirror) becomes down with no mirror, down becomes left with the
// X mirror set, left becomes up with the X mirror swapped for the Y mirror, and up becomes right
// with the Y mirror cleared.
void OneWayFlip(SimWorld& world, Part* pipe, int32_t code) {
    if (code != kFlipTurn) return;
    int32_t key = OneWayKey(world);
    // Clockwise: right -> down -> left -> up -> right.
    if (pipe->frame >= key) {
        pipe->frame = 0;
        if (pipe->shapeFlags & kShapeMirrorX) pipe->shapeFlags |= kShapeMirrorY;
        pipe->shapeFlags &= ~kShapeMirrorX;
    } else {
        pipe->frame = key;
        if (!(pipe->shapeFlags & kShapeMirrorY)) pipe->shapeFlags |= kShapeMirrorX;
        pipe->shapeFlags &= ~kShapeMirrorY;
    }
    pipe->startFrame = pipe->frame;
    OneWayShape(world, pipe);
    ChangedShape(world, pipe);
}

// Edge 0 is the start mouth and enters toward the far end (down or right). Edge 4 is the far mouth
// and enters back toward the start.
int32_t StraightPipeCollide(SimWorld& world, Part* mover) {
    int32_t edge = mover->contactEdge;
    bool vertical = IsVertical(mover->contact);
    int32_t direction = -1;
    if (edge == 0) direction = vertical ? kPipeDown : kPipeRight;
    if (edge == 4) direction = vertical ? kPipeUp : kPipeLeft;
    return EnterAtMouth(world, mover, direction);
}

// Builds the pipe's own 8-point outline from its box instead of using a loaded outline table. This
// is why the straight pipe's contract asks for no outline frames.
void StraightPipeShape(SimWorld&, Part* pipe) {
    int32_t w = pipe->boxW, h = pipe->boxH;
    // The mouths are edges 0 and 4, 32 pixels inside each end.
    // clang-format off
    const IntPoint horizontal[kOwnOutlinePoints] = {
        {32, 37}, {32, 0}, {0, 0}, {w - 1, 0}, {w - 33, 0}, {w - 33, 37}, {w - 1, 37}, {0, 37}};
    // For example, with h = 96, edge 4 runs from (37, 63) to (0, 63), 32 pixels inside the bottom
    // end.
    const IntPoint vertical[kOwnOutlinePoints] = {
        {0, 32}, {37, 32}, {37, 0}, {37, h - 1}, {37, h - 33}, {0, h - 33}, {0, h - 1}, {0, 0}};
    // clang-format on
    const IntPoint* points = w > h ? horizontal : vertical;
    // Each point gets 0 as its third value. The outline then points at the part's own array, one
    // frame of kOwnOutlinePoints points.
    for (int32_t i = 0; i < kOwnOutlinePoints; ++i) pipe->ownOutline[i] = {points[i].x, points[i].y, 0};
    pipe->outline = pipe->ownOutline;
    pipe->pointsPerFrame = kOwnOutlinePoints;
    RefreshOutline(pipe);
}

// Dragging a side end fixes the thickness at 38 and rounds the length down to a multiple of 16;
// dragging the top or bottom does the same across the other axis. For example, dragging a side to
// width 100 gives 96 x 38. The box then follows the new size before the outline is rebuilt.
void StraightPipeResized(SimWorld& world, Part* pipe) {
    int32_t action = world.editAction;
    if (action == kResizeLeft || action == kResizeRight) {
        pipe->height = kPipeThickness;
        pipe->width &= ~15;
    }
    if (action == kResizeTop || action == kResizeBottom) {
        pipe->width = kPipeThickness;
        pipe->height &= ~15;
    }
    pipe->boxW = pipe->width;
    pipe->boxH = pipe->height;
    StraightPipeShape(world, pipe);
}

// Only edges 0, 5, 10 and 14 are mouths, giving down, left, up and right. Other edges, including
// any outside 0 to 14, give -1 and no trip.
int32_t CrossPipeCollide(SimWorld& world, Part* mover) {
    static constexpr int32_t kByEdge[15] = {kPipeDown, -1, -1,      -1, -1, kPipeLeft, -1,        -1,
                                            -1,        -1, kPipeUp, -1, -1, -1,        kPipeRight};
    int32_t edge = mover->contactEdge;
    return EnterAtMouth(world, mover, edge >= 0 && edge < 15 ? kByEdge[edge] : -1);
}

// A cross has a single outline, so the contract asks for exactly one outline frame.
void CrossPipeShape(SimWorld& world, Part* pipe) { UseOutlineFrame(world, pipe, 0); }

namespace {

// clang-format off
constexpr int32_t kOneWaySequences[] = {kHorizontalKeySequence};
// The elbow asks for 4 frames and 4 outline frames, one per frame it can be turned to, each with
// at least 8 edges so that edges 0 and 7 exist. The one-way pipe asks for at least 5 edges so that
// edge 4 exists, and the cross for at least 15, the size of kByEdge.
constexpr PartTypeNeeds kElbowNeeds{.frames = 4, .outlineFrames = 4, .edges = 8,
                                    .edgeRoles = "0 and 7: the mouths"};
constexpr PartTypeNeeds kOneWayNeeds{.sequences = kOneWaySequences, .outlineFrames = 2, .edges = 5,
                                     .edgeRoles = "outline 0 vertical, 1 horizontal; 0 and 4: the mouths"};
constexpr PartTypeNeeds kStraightNeeds{.outlineFrames = 0};
constexpr PartTypeNeeds kCrossNeeds{.outlineFrames = 1, .edges = 15,
                                    .edgeRoles = "0 down, 5 left, 10 up, 14 right: the mouths"};
// All four rows carry kTraitPipe, which is what FindConnectedPipe filters on, so a type without it
// can never join a run. Only the straight pipe sets ownPoints and tiles its drawing.
constexpr PartTypeHandlers kPipes[] = {
    {.type = kElbowPipe, .Collide = ElbowCollide, .RefreshShape = ElbowShape, .Flip = ElbowFlip,
     .needs = &kElbowNeeds, .traits = kTraitPipe | kTraitDrawnInFront},
    {.type = kOneWayPipe, .Collide = OneWayCollide, .Tick = OneWayTick, .RefreshShape = OneWayShape,
     .Flip = OneWayFlip, .needs = &kOneWayNeeds, .traits = kTraitPipe | kTraitDrawnInFront},
    {.type = kStraightPipe, .Collide = StraightPipeCollide, .RefreshShape = StraightPipeShape,
     .Resized = StraightPipeResized, .Draw = DrawTiledPart, .ownPoints = kOwnOutlinePoints, .needs = &kStraightNeeds, .traits = kTraitPipe | kTraitDrawnInFront},
    {.type = kCrossPipe, .Collide = CrossPipeCollide, .RefreshShape = CrossPipeShape, .needs = &kCrossNeeds, .traits = kTraitPipe | kTraitDrawnInFront},
};
// clang-format on

}  // namespace

// Returns the four pipe rows for the type table to apply.
PartFamily PipeFamily() { return kPipes; }
