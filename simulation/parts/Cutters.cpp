/*
 * Runs the two rope cutters. Each cutter waits (the idle one playing its idle frames) until a
 * touch on a trigger edge starts it. On its first active step it cuts one rope where the rope's
 * path crosses its blade, then plays its cutting run to the stop frame. A cut rewires the rope in
 * place: the existing rope link keeps end A and now ends at a new rope end, and a newly made rope
 * part carries the far half from a second new end to the old end B. Both new ends go into the
 * moving list at the crossing point, and the new rope part goes into the fixed list. Rope
 * invalidation and settling run while a scoped guard holds the world's run state at stopped.
 */
#include "simulation/parts/Cutters.h"

#include <vector>

#include "simulation/draw/Attachments.h"
#include "simulation/draw/RopePath.h"
#include "simulation/parts/BeltWheels.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// A cutter's key frames. 37 waits below its extra image's frame (idling there), 77 waits at frame
// 0; both cut on their first active step, jump to the cut frame and run to the stop frame.
struct CutterFrames {
    // Frame indices of sequence starts: cut is where the cutting run begins, stop is where it
    // rests, and extra is the extra image drawn behind while waiting.
    int32_t cut, stop, extra;
};
// For kIdleCutter, cut, stop and extra are the starts of sequences 3, 4 and 11; for any other type
// they are the starts of 6, 3 and 5.
CutterFrames CutterKeys(SimWorld& world, int32_t type) {
    if (type == kIdleCutter)
        return {KeyFrame(world, type, 3), KeyFrame(world, type, 4), KeyFrame(world, type, 11)};
    return {KeyFrame(world, type, 6), KeyFrame(world, type, 3), KeyFrame(world, type, 5)};
}

// Only a waiting cutter reacts to touches and draws its extra image. The idle cutter waits on any
// frame below extra, the other only on frame 0. A frame equal to extra is neither waiting here nor
// cutting in CutterShape.
bool Waiting(const Part* p, const CutterFrames& k) {
    return p->type == kIdleCutter ? p->frame < k.extra : p->frame == 0;
}

PartLink LinkTo(Part* part) {
    PartLink l;
    l.kind = PartLink::Kind::Part;
    l.part = part;
    return l;
}

// Ropes and their erase marks are measured as while stopped: whole paths, rest lengths taken.
class StoppedForCut {
public:
    // Saves the run state and forces it to stopped for the guard's lifetime; the destructor puts
    // the saved state back on every exit from the scope.
    explicit StoppedForCut(SimWorld& world) : world_(world), saved_(world.runState) {
        world_.runState = kRunStateStopped;
    }
    ~StoppedForCut() { world_.runState = saved_; }
    // Not copyable, because a copy would restore the saved state a second time from its own
    // destructor.
    StoppedForCut(const StoppedForCut&) = delete;
    StoppedForCut& operator=(const StoppedForCut&) = delete;

private:
    SimWorld& world_;
    int32_t saved_;
};

// Recomputes the rope's geometry, then copies the new end points into the previous ones, so the
// previous and current points agree right after the cut.
void SettleRope(SimWorld& world, RopeLink* link) {
    UpdateRopeGeometry(world, link);
    link->prevPointA = link->pointA;
    link->prevPointB = link->pointB;
}

// Places a new rope end at the cut point, flagged as made during the run, and refreshes its box
// before inserting it into the moving list.
void PlaceRopeEnd(SimWorld& world, Part* end, IntPoint at) {
    end->runFlags |= kRunMadeInRun;
    PlaceAtStart(end, at.x, at.y);
    UpdateBounds(world, end);
    InsertPartSorted(world, end, MovingPartList(world), 0);
}

// Rewires the rope between prev and next at c: link keeps end A .. prev, then e1; the new rope
// part's link runs from e2 over next and the pulleys after it to the old end B.
void HangHalves(SimWorld& world, RopeLink* link, Part* prev, Part* next, Part* e1, Part* e2, Part* half,
                IntPoint c) {
    // End B and its anchor side are read here, before link->endB is pointed at e1 further down, so
    // the far half still reaches the old end B.
    RopeLink* second = half->rope[0];
    Part* endB = link->endB;
    int32_t anchorB = link->anchorB ? 1 : 0;
    second->endA = e2;
    second->anchorA = 0;
    second->endB = endB;
    second->anchorB = static_cast<int8_t>(anchorB);
    // e2 hangs from next. A pulley at next takes e2 on its link 1; any other part at next has its
    // anchorB slot pointed at e2.
    e2->link[0] = LinkTo(next);
    e2->rope[0] = second;
    if (next->type == kPulley) {
        next->link[1] = LinkTo(e2);
    } else {
        next->link[anchorB] = LinkTo(e2);
    }
    // Every pulley of the far half carries the new rope, so each link names the rope it is on.
    for (Part* p : RopePulleys(second)) p->rope[1] = second;
    // End B's rope slot on its anchor side now names the new rope instead of link.
    endB->rope[anchorB] = second;

    // The near half keeps link, which from here ends at e1 on anchor 0. prev gets e1 on link 0
    // when it is a pulley, otherwise on the slot matching end A's anchor.
    link->endB = e1;
    link->anchorB = 0;
    e1->link[0] = LinkTo(prev);
    e1->rope[0] = link;
    if (prev->type == kPulley)
        prev->link[0] = LinkTo(e1);
    else
        prev->link[link->anchorA ? 1 : 0] = LinkTo(e1);

    // The new rope part is flagged as made during the run and joins the fixed list, where CutRope
    // searches for ropes; both new ends start at the crossing point c.
    half->runFlags |= kRunMadeInRun;
    InsertPartSorted(world, half, FixedPartList(world), 0);
    PlaceRopeEnd(world, e1, c);
    PlaceRopeEnd(world, e2, c);
}

// Cuts the rope between prev and next at c, when the two rope ends and the rope part can be made.
bool CutBetween(SimWorld& world, Part* ropePart, Part* prev, Part* next, IntPoint c) {
    // link is read before the cut rewires it. The invalidation covers the whole uncut rope,
    // measured while stopped, and that guard's scope closes before any part is made.
    RopeLink* link = ropePart->rope[0];
    {
        StoppedForCut stopped(world);
        InvalidateRope(world, ropePart, 3, true);
    }
    // All three parts are made before anything is rewired, so on failure the rope is untouched:
    // whichever parts were made are freed and false is returned. A new rope part without its rope
    // link also counts as a failure.
    Part* e1 = CreateOrReusePart(world, kRopeEnd);
    Part* e2 = CreateOrReusePart(world, kRopeEnd);
    Part* half = CreatePart(world, ropePart->type);
    if (!e1 || !e2 || !half || !half->rope[0]) {
        for (Part* p : {e1, e2, half})
            if (p) FreePart(world, p);
        return false;
    }
    HangHalves(world, link, prev, next, e1, e2, half, c);
    // Both halves are settled under a second stopped guard, which lasts until the return.
    StoppedForCut stopped(world);
    SettleRope(world, link);
    SettleRope(world, half->rope[0]);
    return true;
}

// Either cutter cuts type 10 ropes; only kCutter cuts type 76.
bool CutsType(const Part* cutter, int32_t type) {
    return type == 10 || (type == 76 && cutter->type == kCutter);
}

}  // namespace

// Each blade is a horizontal segment relative to the part's origin, moved left when mirrored.
// Example: an unmirrored kIdleCutter at (100, 50) cuts along y 67 from x 132 to 157; mirrored, it
// cuts from x 98 to 123.
IntSegment CutterBlade(const Part* cutter) {
    bool m = IsMirrored(cutter);
    int32_t x = cutter->x, y = cutter->y;
    if (cutter->type == kIdleCutter)
        return m ? IntSegment{x - 2, y + 17, x + 23, y + 17} : IntSegment{x + 32, y + 17, x + 57, y + 17};
    return m ? IntSegment{x - 2, y + 15, x + 6, y + 15} : IntSegment{x + 49, y + 15, x + 57, y + 15};
}

bool CutRope(SimWorld& world, Part* cutter, const IntSegment& blade) {
    for (Part* rope : Parts(world, kListFixed)) {
        RopeLink* link = rope->rope[0];
        // Each rope is examined only through the part that owns its link (link->ropePart), and
        // only when both ends are present.
        if (!CutsType(cutter, rope->type) || !link || link->ropePart != rope || !link->endA || !link->endB)
            continue;
        std::vector<RopeStop> path = RopePath(link, false);
        // Each segment runs from a stop's outgoing point to the next stop's incoming point. The
        // first crossing found ends the search: CutBetween's result is returned even when it
        // fails, and no other rope is tried.
        for (size_t k = 0; k + 1 < path.size(); ++k) {
            IntSegment segment{path[k].out.x, path[k].out.y, path[k + 1].in.x, path[k + 1].in.y};
            IntPoint c{};
            if (!SegmentIntersection(blade, segment, c)) continue;
            Part* prev = const_cast<Part*>(path[k].owner);
            // A stop without an owner is taken to be end B.
            Part* next = path[k + 1].owner ? const_cast<Part*>(path[k + 1].owner) : link->endB;
            return CutBetween(world, rope, prev, next, c);
        }
    }
    return false;
}

void CutterShape(SimWorld& world, Part* part) {
    CutterFrames k = CutterKeys(world, part->type);
    // Outline 1 while cutting: for the idle cutter that is any frame past extra, for the other any
    // frame but 0.
    bool cutting = part->type == kIdleCutter ? part->frame > k.extra : part->frame != 0;
    UseOutlineFrame(world, part, cutting ? 1 : 0, IsMirrored(part));
}

void CutterFlip(SimWorld& world, Part* part, int32_t code) { MirrorFlip(world, part, code); }

void CutterDraw(SimWorld& world, Part* part, int32_t layer) {
    // Only on the type's second layer does this draw differ. There a waiting cutter draws its
    // extra image by borrowing frame extra and then restoring its own frame, and a cutter that is
    // not waiting draws nothing.
    if (layer != PartType(world, part->type).layer[1]) {
        DefaultDraw(world, part, layer);
        return;
    }
    CutterFrames k = CutterKeys(world, part->type);
    if (!Waiting(part, k)) return;
    int32_t own = part->frame;
    part->frame = k.extra;
    DefaultDraw(world, part, layer);
    part->frame = own;
}

int32_t CutterCollide(SimWorld& world, Part* mover) {
    // The cutter is the mover's contact, and a cutter that is not waiting ignores the touch. The
    // touched edge is mapped through the mirror first, so trigger edges keep their meaning on a
    // flipped cutter. The result is always 1, so the standard response runs.
    Part* cutter = mover->contact;
    if (!Waiting(cutter, CutterKeys(world, cutter->type))) return 1;
    int32_t edge = mover->contactEdge;
    if (IsMirrored(cutter)) edge = MirrorMappedEdge(edge, PartType(world, cutter->type).pointsPerFrame);
    if (edge == 0 || edge == 1 || edge == 5 || edge == 6) cutter->activation = 1;
    if (edge == 3) SetOff(mover);
    return 1;
}

void CutterTick(SimWorld& world, Part* part) {
    CutterFrames k = CutterKeys(world, part->type);
    // While the frame is below cut, the blade cuts once and the frame jumps to cut. From then on
    // each step advances one frame; when the new frame begins a sequence, the frame is set to stop
    // and stays there.
    if (part->activation != 0) {
        if (part->frame < k.cut) {
            CutRope(world, part, CutterBlade(part));
            part->frame = k.cut;
            CutterShape(world, part);
            UpdateBounds(world, part);
        } else if (part->frame != k.stop) {
            if (SequenceBeginsAt(world, part->type, ++part->frame)) part->frame = k.stop;
            UpdateBounds(world, part);
        }
        return;
    }
    // An unstarted cutter animates only if it is the idle type, and its bounds are refreshed only
    // when IdleTick moved the frame.
    if (part->type != kIdleCutter) return;
    int32_t was = part->frame;
    IdleTick(world, part, k.extra);
    if (part->frame != was) UpdateBounds(world, part);
}

namespace {

// clang-format off
constexpr int32_t kIdleCutterSequences[] = {3, 4, 11};
constexpr int32_t kIdleCutterOrder[] = {11, 3, 4, 0};
constexpr int32_t kCutterSequences[] = {3, 5, 6};
constexpr int32_t kCutterOrder[] = {5, 6, 3, 0};
constexpr PartTypeNeeds kIdleCutterNeeds{.sequences = kIdleCutterSequences, .order = kIdleCutterOrder,
                                         .outlineFrames = 2, .variants = 0x8, .edges = 7,
                                         .edgeRoles = "waiting and idling below seq 11 (its extra image, drawn behind); "
                                                      "cutting from seq 3 to the stop seq 4; outline 0 waiting, 1 past "
                                                      "seq 11; edges 0, 1, 5, 6 start it, edge 3 sets off the mover"};
constexpr PartTypeNeeds kCutterNeeds{.sequences = kCutterSequences, .order = kCutterOrder, .outlineFrames = 2,
                                     .variants = 0x8, .edges = 7,
                                     .edgeRoles = "waiting at frame 0; seq 5 its extra image, drawn behind; cutting "
                                                  "from seq 6 to the stop seq 3; outline 0 waiting, 1 otherwise; "
                                                  "edges 0, 1, 5, 6 start it, edge 3 sets off the mover"};
// One row per cutter type. Both rows share every handler and differ only in their needs, which
// match the key frames chosen in CutterKeys.
constexpr PartTypeHandlers kCutters[] = {
    {.type = kIdleCutter, .Collide = CutterCollide, .Tick = CutterTick, .RefreshShape = CutterShape,
     .Flip = CutterFlip, .Draw = CutterDraw, .needs = &kIdleCutterNeeds},
    {.type = kCutter, .Collide = CutterCollide, .Tick = CutterTick, .RefreshShape = CutterShape,
     .Flip = CutterFlip, .Draw = CutterDraw, .needs = &kCutterNeeds},
};
// clang-format on

}  // namespace

PartFamily CutterFamily() { return kCutters; }
