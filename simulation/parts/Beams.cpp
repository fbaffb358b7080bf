/*
 * Runs the light beams of the lamps and the colour mixer, and the parts that react to them.
 * StartBeam lays out each emitter's path as points in its LightPointBlock, from a start offset in
 * one of four directions, turning at mirrors; value2 holds the number of segments. On each pass,
 * BeamPass traces every lit emitter through TraceBeam. That cuts the beam at the first segment
 * that hits a part, storing the drawn segment count in value and the cut point in vx/vy, and lets
 * BeamHitFilter change the part hit. A hit mixer ORs colour bits into wheelRadius, which
 * CombinerTick turns into its activation; filters and glow parts light. LightPartsOnBeam counts
 * beam frames on live sensors nearby, and DrawBeam draws the segments.
 */
#include "simulation/parts/Beams.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/Attachments.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/LineDraw.h"
#include "simulation/parts/DefaultHandlers.h"
#include "simulation/parts/HostParts.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/parts/PartRoutines.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/SimChecker.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

// One full segment per direction: 0 is +x, 1 is +y, 2 is -x, 3 is -y.
const IntPoint kBeamDirections[4] = {{592, 0}, {0, 592}, {-592, 0}, {0, -592}};
// Row 0 is for the lamps and row 1 for the colour mixer, each indexed by direction.
const IntPoint kBeamStartOffsets[2][4] = {{{51, 26}, {26, 51}, {-1, 26}, {26, -1}},
                                          {{39, 20}, {19, 39}, {1, 20}, {19, -1}}};
// Indexed by colour bits: the mixer uses its activation & 7, the red lamp 4, the green lamp 2 and
// any other emitter 1.
const GKColor kBeamColours[8] = {0x01000000, 0x01FF0000, 0x0100FF00, 0x01C0E800,
                                 0x010000FF, 0x01FF00FF, 0x0100FFFF, 0x01FFFFFF};
// Maps colour bits to the code a filter compares with its frame % 7. The lamps' fixed codes agree
// with it: 4 gives 1, 2 gives 2 and 1 gives 3.
const int32_t kBeamColourCodes[8] = {7, 3, 2, 6, 1, 4, 5, 0};
// clang-format off
const int32_t kMirrorTurnTable[4][4] = {
    {4, 4, 1, 3},
    {0, 4, 4, 2},
    {3, 1, 4, 4},
    {4, 0, 2, 4},
};
// clang-format on

namespace {

constexpr uint32_t kBeamSound = 91;  // the looping frame sound of every lit emitter
// A sensor must lie less than this many pixels across a segment's line to count as beside it.
constexpr int32_t kSensorReach = 5;
// The sequences that start the lit runs of directions 0 to 3, in that order.
constexpr int32_t kLampRunSequences[4] = {9, 4, 3, 2};
constexpr int32_t kMixerBlocks = 32;  // four directions of eight blocks
constexpr int32_t kGlowLit = 3, kGlowDark = 4, kGlowRelit = 5;

// Fixed parts that may go during a run: the laid-out path does not stop at them.
bool SkippedByLayout(int32_t type) {
    // Only the laid-out path ignores these types; TraceBeam still tests them every pass.
    return IsTypeOneOf(type, {kWallA, kSeesaw, kPopper, kPuffer, kIdleCutter, kWallC, kDoubleCharge, kWallE,
                              kWeightPress, kCutter, kWallG, kWallI, kWallJ, kSeesawB});
}

// A lamp's direction is its still frame; a frame outside 0-3 (a level file's) counts as 0.
int32_t LampDirection(int32_t frame) { return frame >= 0 && frame < 4 ? frame : 0; }

// The lamps' lit runs, found in type 91's animation: direction d runs from start(d) up to start(d + 1).
int32_t LampRunStart(SimWorld& world, int32_t d) {
    // d = 4 gives the frame count, which closes direction 3's run. Example: direction 1 runs from
    // seq 4's key frame up to seq 3's.
    return d < 4 ? KeyFrame(world, kRedLamp, kLampRunSequences[d]) : KeyFrameCount(world, kRedLamp);
}

// The mixer's blocks: block 0 at frame 0, each further one at the next frame where a sequence starts.
template <int32_t k>
int32_t MixerBlockFrom(const KogAnim* anim) {
    // Compile-time recursion: block k starts at the first sequence start after block k - 1. Each
    // call recomputes every earlier block.
    if constexpr (k == 0)
        return 0;
    else
        return SequenceStartFrom(anim, MixerBlockFrom<k - 1>(anim) + 1);
}
template <size_t... k>
constexpr auto MixerBlockTable(std::index_sequence<k...>) {
    // One function pointer per block, 0 to 32; block 32 marks the end of the last lit run.
    return std::array<int32_t (*)(const KogAnim*), sizeof...(k)>{MixerBlockFrom<int32_t(k)>...};
}
constexpr auto kMixerBlockFns = MixerBlockTable(std::make_index_sequence<kMixerBlocks + 1>());
int32_t MixerBlock(SimWorld& world, int32_t k) {
    // k is clamped to 0 to 32 before indexing, and the function for that block is passed to
    // KeyValue with the type and k.
    return KeyValue(world, kColourMixer, k,
                    kMixerBlockFns[static_cast<size_t>(std::clamp(k, 0, kMixerBlocks))]);
}
// Block 0 of direction d is its still frame; blocks 1-7 are its lit runs for these colour bits.
constexpr int32_t kMixerBlockOfBits[8] = {0, 4, 3, 7, 2, 5, 6, 1};

// Only the still frames of directions 0 to 2 (blocks 0, 8 and 16) are matched; any other frame, a
// lit one included, gives 3. That is why the tick passes startFrame.
int32_t MixerDirection(SimWorld& world, int32_t frame) {
    for (int32_t d = 0; d < 3; ++d)
        if (frame == MixerBlock(world, 8 * d)) return d;
    return 3;
}

void PlayBeamSound(SimWorld& world, const Part* p) {
    KogAnim* anim = PartAnim(world, p->type);
    // Green and blue lamps without their own animation play the sound through the red lamp's.
    if (!anim) anim = PartAnim(world, kRedLamp);
    if (anim) anim->PlayFrameSound(world, kBeamSound, 0, 0, 0, -1, 0);
}

// A lit emitter's frame in its run first .. end - 1: with full animations it plays the run, else
// the run's last frame alternates with the frame `back` before it.
void StepLitRun(SimWorld& world, Part* p, int32_t first, int32_t end, int32_t back) {
    // With full animations the part enters the run at first and loops it. Otherwise it alternates
    // two frames: with first 10, end 15 and back 5, it swaps between 14 and max(9, 10) = 10.
    if (FullPartAnimations(world)) {
        if (p->frame < first || p->frame >= end)
            p->frame = first;
        else if (++p->frame >= end)
            p->frame = first;
    } else {
        UpdateAttachments(world, p, 2);
        int32_t last = std::max(end - 1, first);
        p->frame = p->frame == last ? std::max(last - back, first) : last;
    }
    UpdateBounds(world, p);
}

// A dark emitter that was lit a moment ago redraws its path and shows its still frame again.
void GoDark(SimWorld& world, Part* p) {
    // Nothing is done once prevFrame equals olderFrame, which stops the path being redrawn every
    // frame while the emitter stays dark.
    if (p->prevFrame == p->olderFrame) return;
    InvalidateBeam(world, p);
    p->frame = p->startFrame;
    UpdateBounds(world, p);
}

// The end of the emitter's segment k as drawn this frame.
IntPoint DrawnEnd(const Part* p, const LightPointBlock& b, int32_t k) {
    // Only the last drawn segment can be cut short; it ends at the cut point unless vx holds
    // kBeamFullLength.
    if (k == p->value - 1 && p->vx != kBeamFullLength) return {p->vx, p->vy};
    return b.points[k + 1];
}

}  // namespace

bool IsBeamEmitter(int32_t type) { return HasTrait(type, kTraitLamp); }

LightPointBlock* BeamPoints(const Part* part) {
    return part->link[0].kind == PartLink::Kind::Points ? part->link[0].points : nullptr;
}

// A null part is the type-wide set-up: green and blue take the red lamp's outline table pointer
// and point count, so all three share one table. Per part, a zeroed point block goes into both
// link and startLink.
int32_t LightSetUp(SimWorld& world, Part* part) {
    if (!part) {
        const PartTypeRecord& red = PartType(world, kRedLamp);
        for (int32_t type : {kGreenLamp, kBlueLamp}) {
            PartType(world, type).outlines = red.outlines;
            PartType(world, type).pointsPerFrame = red.pointsPerFrame;
        }
        return 1;
    }
    auto* block = new (std::nothrow) LightPointBlock{};
    if (!block) return 0;
    part->link[0].kind = part->startLink[0].kind = PartLink::Kind::Points;
    part->link[0].points = part->startLink[0].points = block;
    return 1;
}

// A blue lamp, or any other type, falls through to index 1.
GKColor BeamColour(const Part* part) {
    switch (part->type) {
        case kColourMixer:
            return kBeamColours[part->activation & 7];
        case kRedLamp:
            return kBeamColours[4];
        case kGreenLamp:
            return kBeamColours[2];
        default:
            return kBeamColours[1];
    }
}

void InvalidateBeam(SimWorld& world, Part* part) {
    LightPointBlock* b = BeamPoints(part);
    if (!b) return;
    // Covers every laid-out segment (value2, capped at kBeamSegments) on layers 1 and 2, not only
    // the drawn ones.
    for (int32_t k = 0; k < std::min(part->value2, kBeamSegments); ++k) {
        InvalidateLine(world, b->points[k], b->points[k + 1], 1);
        InvalidateLine(world, b->points[k], b->points[k + 1], 2);
    }
}

// Direction 0 to 3 picks the start offset and the first full-length segment. The path grows only
// while the segment's hit is a mirror; n counts segments and ends up in value2.
int32_t StartBeam(SimWorld& world, Part* part, int32_t direction) {
    LightPointBlock* b = BeamPoints(part);
    // A part without a point block gets 0 segments.
    if (!b) return part->value2 = 0;
    int32_t d = LampDirection(direction);
    IntPoint offset = kBeamStartOffsets[part->type == kColourMixer ? 1 : 0][d];
    IntPoint* pts = b->points;
    pts[0] = {part->x + offset.x, part->y + offset.y};
    pts[1] = {pts[0].x + kBeamDirections[d].x, pts[0].y + kBeamDirections[d].y};
    int32_t n = 1;
    while (n < kBeamSegments) {
        Part* found = nullptr;
        int32_t edge = 0;
        for (Part* p : Parts(world, kListFixed)) {
            if (SkippedByLayout(p->type)) continue;
            int32_t e = 0;
            // Each hit shortens pts[n] to the hit point, so later parts are tested against the
            // shorter segment, and found ends up as the nearest part along it.
            if (BeamHitsPart(p, pts[n - 1], pts[n], e)) found = p, edge = e;
        }
        if (!found || found->type != kMirror) break;
        bool known = found->frame >= 0 && found->frame < 4;
        // A mirror frame outside 0 to 3 absorbs the beam. Example: a beam in direction 0 meeting a
        // mirror in frame 2 turns to kMirrorTurnTable[0][2] = 1.
        int32_t turned = known ? kMirrorTurnTable[d][found->frame] : kBeamAbsorbed;
        // Only a hit on edge 0 reflects; a hit on any other edge stops the path, with pts[n] at
        // the hit.
        if (turned == kBeamAbsorbed || edge != 0) break;
        d = turned;
        // The next segment starts at the mirror hit point.
        pts[n + 1] = {pts[n].x + kBeamDirections[d].x, pts[n].y + kBeamDirections[d].y};
        ++n;
    }
    part->value2 = n;
    return n;
}

int32_t BeamHitsPart(const Part* part, IntPoint start, IntPoint& end, int32_t& edge) {
    int32_t x1 = part->x, x2 = part->x + part->width, y1 = part->y, y2 = part->y + part->height;
    // A bounding-box test rejects a segment lying wholly to one side of the part before any edge
    // is tested.
    if ((start.x < x1 && end.x < x1) || (start.x > x2 && end.x > x2) || (start.y < y1 && end.y < y1) ||
        (start.y > y2 && end.y > y2))
        return 0;
    const OutlinePoint* o = part->outline;
    int32_t n = part->pointsPerFrame;
    if (!o || n <= 0) return 0;
    bool endCounts = IsTypeOneOf(part->type, {kColourMixer, kColourFilter, kGlowPart});
    int32_t hit = 0;
    for (int32_t k = 0; k < n; ++k) {
        const OutlinePoint& a = o[k];
        // The last outline point joins back to the first, closing the outline.
        const OutlinePoint& c = o[k + 1 < n ? k + 1 : 0];
        IntSegment side{part->x + a.x, part->y + a.y, part->x + c.x, part->y + c.y};
        IntPoint at{};
        if (!SegmentIntersection(side, {start.x, start.y, end.x, end.y}, at)) continue;
        // A crossing at the segment's start is ignored, so a segment starting on a mirror does not
        // hit that mirror again.
        if (at.x == start.x && at.y == start.y) continue;
        // A crossing exactly at the end counts only for mixers, filters and glow parts.
        if (at.x == end.x && at.y == end.y && !endCounts) continue;
        // Every hit shortens end, so edge is the edge of the nearest crossing.
        end = at;
        edge = k;
        hit = 1;
    }
    return hit;
}

void BeamTick(SimWorld& world, Part* part) {
    // A dark emitter keeps its value, vx and vy from the last lit pass.
    if (part->activation == 0) return;
    IntPoint end{};
    int32_t result = 0;
    int32_t k = TraceBeam(world, part, end, result);
    part->value = k;
    // k is the 1-based index of the first segment that hits something, so segments up to k are
    // drawn and the last one ends at the hit.
    if (k > 0) {
        part->vx = end.x;
        part->vy = end.y;
        // A hit part that moved or changed frame makes the whole laid-out path redraw.
        if (result) InvalidateBeam(world, part);
    } else {
        // With no hit, every laid-out segment is drawn at full length.
        part->vx = kBeamFullLength;
        part->value = part->value2;
    }
    LightPartsOnBeam(world, part);
}

void BeamPass(SimWorld& world) {
    // Only emitters in the fixed list are traced.
    for (Part* p : Parts(world, kListFixed))
        if (IsBeamEmitter(p->type)) BeamTick(world, p);
    CheckSimWorld(world);
}

int32_t TraceBeam(SimWorld& world, Part* emitter, IntPoint& end, int32_t& result) {
    result = 0;
    LightPointBlock* b = BeamPoints(emitter);
    if (!b) return 0;
    const IntPoint* pts = b->points;
    // The parts a beam can meet and their boxes, gathered once for the whole path: each segment
    // scans this compact array rather than walking the part lists again.
    std::vector<BeamTarget>& targets = world.beamTargets;
    // clear keeps the vector's capacity, so later passes rarely reallocate. Hidden parts are left
    // out.
    targets.clear();
    for (Part* p : Parts(world, kListFixed | kListMoving))
        if (!IsHidden(p)) targets.push_back({p, p->x, p->y, p->x + p->width, p->y + p->height});
    for (int32_t k = 0; k < std::min(emitter->value2, kBeamSegments); ++k) {
        const IntPoint start = pts[k];
        end = pts[k + 1];
        Part* found = nullptr;
        int32_t edge = 0;
        for (const BeamTarget& t : targets) {
            // The same box test BeamHitsPart makes, but read from the gathered boxes.
            if ((start.x < t.x1 && end.x < t.x1) || (start.x > t.x2 && end.x > t.x2) ||
                (start.y < t.y1 && end.y < t.y1) || (start.y > t.y2 && end.y > t.y2))
                continue;
            int32_t e = 0;
            if (BeamHitsPart(t.part, start, end, e)) found = t.part, edge = e;
        }
        if (found) {
            // The first segment with a hit ends the trace; later segments are not tested.
            result = BeamHitFilter(emitter, found, edge);
            return k + 1;
        }
    }
    return 0;
}

int32_t BeamHitFilter(Part* emitter, Part* hit, int32_t edge) {
    // Without a lamp or mixer type, the emitter uses bits 1 and code 3.
    int32_t bits = 1, code = 3;
    if (emitter->type == kColourMixer) {
        bits = emitter->activation & 7;
        code = kBeamColourCodes[bits];
    } else if (emitter->type == kRedLamp) {
        bits = 4, code = 1;
    } else if (emitter->type == kGreenLamp) {
        bits = 2, code = 2;
    }
    switch (hit->type) {
        case kColourMixer:
            // Only edge 0, the input face, gathers bits, by OR: red (4) and green (2) beams
            // together give 6.
            if (edge == 0) hit->wheelRadius |= bits;
            return 0;
        case kColourFilter:
            // frame % 7 is the filter's colour code, as FilterShape lays out the frame.
            if (code == hit->frame % 7) hit->activation = 1;
            return 0;
        case kGlowPart:
            hit->activation = 1;
            return 0;
        default:
            if (hit->type == 4) hit->activation = 1;
            // Nonzero when the hit part moved or changed frame since its previous values; BeamTick
            // then redraws the path.
            return hit->x != hit->prevX || hit->y != hit->prevY || hit->frame != hit->prevFrame;
    }
}

void LightPartsOnBeam(SimWorld& world, Part* part) {
    LightPointBlock* b = BeamPoints(part);
    if (!b) return;
    // Only the drawn segments count, the cut last one included.
    for (int32_t k = 0; k < std::min(part->value, kBeamSegments); ++k) {
        IntPoint a = b->points[k], c = DrawnEnd(part, *b, k);
        int32_t x1 = std::min(a.x, c.x), x2 = std::max(a.x, c.x);
        int32_t y1 = std::min(a.y, c.y), y2 = std::max(a.y, c.y);
        for (Part* p : Parts(world, kListFixed | kListMoving)) {
            // A part already activated is not counted.
            if (!(p->playFlags & kPlaySensorLive) || p->activation != 0) continue;
            int32_t sx = p->x + p->sensorX, sy = p->y + p->sensorY;
            // x1 == x2 means a vertical segment. Example: a horizontal segment at y 100 from x 50
            // to 200 counts a sensor at (120, 103) but not one at (120, 105).
            bool beside = x1 == x2 ? y1 <= sy && sy <= y2 && std::abs(sx - x1) < kSensorReach
                                   : x1 <= sx && sx <= x2 && std::abs(sy - y1) < kSensorReach;
            // A sensor beside several segments gains one for each segment in the same pass.
            if (beside) ++p->value2;
        }
    }
}

void DrawBeam(SimWorld& world, Part* part, int32_t layer) {
    DefaultDraw(world, part, layer);
    LightPointBlock* b = BeamPoints(part);
    // The part itself is always drawn; the beam is drawn only when lit, with a point block and a
    // current buffer.
    if (part->activation == 0 || !b || !GKCurrentBuffer) return;
    SelectColour(world, static_cast<int32_t>(BeamColour(part)));
    const SimContext& c = world.context;
    for (int32_t k = 0; k < std::min(part->value, kBeamSegments); ++k) {
        IntPoint a = b->points[k], e = DrawnEnd(part, *b, k);
        // Playfield points become screen points by subtracting the scroll.
        const int line[4] = {a.x - c.scrollX, a.y - c.scrollY, e.x - c.scrollX, e.y - c.scrollY};
        GKCurrentBuffer->DrawLine(line);
    }
}

void LightShape(SimWorld& world, Part* part) {
    // The frame picks the direction, and the red lamp's outline frame for that direction is used
    // by every lamp.
    int32_t d = LampDirection(part->frame);
    const PartTypeRecord& red = PartType(world, kRedLamp);
    part->pointsPerFrame = red.pointsPerFrame;
    part->outline = red.outlines ? red.outlines->Frame(d) : nullptr;
    RefreshOutline(part);
    StartBeam(world, part, d);
}

void LightFlip(SimWorld& world, Part* part, int32_t code) {
    // Cycles through directions 0, 1, 2, 3 and back to 0.
    if (code == kFlipTurn) part->frame = part->frame >= 3 ? 0 : part->frame + 1;
    RefreshTurnedPart(world, part);
}

void LightTick(SimWorld& world, Part* part) {
    if (part->activation == 0) {
        GoDark(world, part);
        return;
    }
    PlayBeamSound(world, part);
    // startFrame holds the direction, since frame moves through the lit run.
    int32_t d = LampDirection(part->startFrame);
    StepLitRun(world, part, LampRunStart(world, d), LampRunStart(world, d + 1), 5);
}

void CombinerShape(SimWorld& world, Part* part) {
    // Clearing the gathered bits keeps leftover input from lighting a mixer that was just
    // reshaped.
    part->activation = 0;
    part->wheelRadius = 0;
    int32_t d = MixerDirection(world, part->frame);
    UseOutlineFrame(world, part, d);
    StartBeam(world, part, d);
}

void CombinerFlip(SimWorld& world, Part* part, int32_t code) {
    if (code == kFlipTurn) {
        int32_t d = MixerDirection(world, part->frame);
        bool still = part->frame == MixerBlock(world, 8 * d);
        // From a still frame it turns to the next direction's still frame, for example block 8 to
        // block 16; from a lit frame it goes to block 0.
        part->frame = MixerBlock(world, still ? 8 * ((d + 1) % 4) : 0);
    }
    RefreshTurnedPart(world, part);
}

void CombinerTick(SimWorld& world, Part* part) {
    // The bits gathered through BeamHitFilter become this tick's activation, and wheelRadius is
    // cleared to gather afresh.
    part->activation = part->wheelRadius & 7;
    part->wheelRadius = 0;
    if (part->activation == 0) {
        GoDark(world, part);
        return;
    }
    PlayBeamSound(world, part);
    // Example: direction 2 with bits 6 gives block 16 + 6 = 22, a run from block 22 up to block
    // 23.
    int32_t block = 8 * MixerDirection(world, part->startFrame) + kMixerBlockOfBits[part->activation];
    StepLitRun(world, part, MixerBlock(world, block), MixerBlock(world, block + 1), 3);
}

void FilterShape(SimWorld& world, Part* part) {
    UseOutlineFrame(world, part, 0);
    // Normalises to 0 to 6 even for a negative frame: -3 gives (-3 + 7) % 7 = 4. Each occupied
    // seat adds 7 or 14, so the frame stays within 0 to 27.
    int32_t code = ((part->frame % 7) + 7) % 7;
    part->frame = code + (part->seat[0] ? 7 : 0) + (part->seat[1] ? 14 : 0);
}

void FilterTick(SimWorld&, Part* part) {
    // The guests are powered only in ticks after a matching beam lit the filter, since activation
    // is cleared here.
    PowerGuests(part, part->activation);
    part->activation = 0;
}

void GlowShape(SimWorld& world, Part* part) {
    part->activation = 0;
    UseOutlineFrame(world, part, 0);
}

void GlowTick(SimWorld& world, Part* part) {
    int32_t s3 = KeyFrame(world, kGlowPart, kGlowLit), s4 = KeyFrame(world, kGlowPart, kGlowDark);
    int32_t s5 = KeyFrame(world, kGlowPart, kGlowRelit), n = KeyFrameCount(world, kGlowPart);
    int32_t& f = part->frame;
    if (part->activation != 0) {
        // Lit: frames before the dark run climb by one and loop from s4 back to s3, a dark-run
        // frame jumps to s5, and the relit run wraps from the frame count back to s5.
        f = f < s4 || f >= s5 ? f + 1 : s5;
        if (f == s4) f = s3;
        if (f >= n) f = s5;
    } else if (f != 0) {
        // Dark: frames outside the dark run jump to s4 and the dark run loops. Frame 0 stays at 0,
        // so a glow part that was never lit does not animate.
        f = f >= s4 && f < s5 ? f + 1 : s4;
        if (f == s5) f = s4;
    }
    part->activation = 0;
    // Bounds are updated only when the frame differs from the previous one.
    if (f != part->prevFrame) UpdateBounds(world, part);
}

void TurnablePieceShape(SimWorld& world, Part* part) { UseOutlineFrame(world, part, part->frame); }

void TurnablePieceFlip(SimWorld& world, Part* part, int32_t code) {
    if (code == kFlipTurn) part->frame = part->frame >= 3 ? 0 : part->frame + 1;
    // startFrame follows the turn, so restoring the part keeps its new direction.
    part->startFrame = part->frame;
    TurnablePieceShape(world, part);
    InvalidatePart(world, part, 3);
    UpdateAttachments(world, part, 2);
}

namespace {

// clang-format off
constexpr int32_t kLampSequences[] = {9, 4, 3, 2};
constexpr int32_t kLampOrder[] = {9, 4, 3, 2, 0};
constexpr int32_t kGlowSequences[] = {kGlowLit, kGlowDark, kGlowRelit};
constexpr int32_t kGlowOrder[] = {kGlowLit, kGlowDark, kGlowRelit, 0};
constexpr int32_t kBeamSounds[] = {3800 + kBeamSound};
// Only the red lamp has outline frames; green and blue borrow them through LightSetUp.
constexpr PartTypeNeeds kRedLampNeeds{.sequences = kLampSequences, .order = kLampOrder, .frames = 4, .outlineFrames = 4,
                                      .sounds = kBeamSounds,
                                      .edgeRoles = "still frames 0-3 the direction; lit runs from seq 9, 4, 3, 2"};
constexpr PartTypeNeeds kLampNeeds{.sequences = kLampSequences, .order = kLampOrder, .frames = 4, .outlineFrames = 0,
                                   .edgeRoles = "type 91's frame layout and outlines"};
constexpr PartTypeNeeds kMixerNeeds{.frames = kMixerBlocks, .laterStarts = kMixerBlocks - 1, .outlineFrames = 4,
                                    .sounds = kBeamSounds,
                                    .edgeRoles = "32 blocks at sequence starts; outline d; edge 0 the input face"};
constexpr PartTypeNeeds kFilterNeeds{.frames = 28, .outlineFrames = 1,
                                     .edgeRoles = "frame: colour code + 7 (first seat) + 14 (second seat)"};
constexpr PartTypeNeeds kGlowNeeds{.sequences = kGlowSequences, .order = kGlowOrder, .outlineFrames = 1};
constexpr PartTypeNeeds kMirrorNeeds{.frames = 4, .outlineFrames = 4, .edgeRoles = "frames 0-3 the turns; edge 0 the mirror"};
// The green and blue lamps take the red lamp's outlines in their type-wide set-up.
constexpr PartTypeHandlers Lamp(int32_t type, const PartTypeNeeds* needs, uint32_t more = 0) {
    return {.type = type, .Tick = LightTick, .RefreshShape = LightShape, .Flip = LightFlip, .Draw = DrawBeam,
            .SetUp = LightSetUp, .needs = needs, .traits = kTraitLamp | more};
}
// All four emitter entries carry kTraitLamp, which IsBeamEmitter checks and BeamPass uses to
// choose what it traces.
constexpr PartTypeHandlers kBeams[] = {
    Lamp(kRedLamp, &kRedLampNeeds),
    Lamp(kGreenLamp, &kLampNeeds, kTraitBorrowsOutlines),
    Lamp(kBlueLamp, &kLampNeeds, kTraitBorrowsOutlines),
    {.type = kColourMixer, .Tick = CombinerTick, .RefreshShape = CombinerShape, .Flip = CombinerFlip, .Draw = DrawBeam,
     .SetUp = LightSetUp, .needs = &kMixerNeeds, .traits = kTraitLamp},
    {.type = kColourFilter, .Tick = FilterTick, .RefreshShape = FilterShape, .needs = &kFilterNeeds, .traits = kTraitSeatingHost},
    {.type = kGlowPart, .Tick = GlowTick, .RefreshShape = GlowShape, .needs = &kGlowNeeds},
    {.type = kMirror, .RefreshShape = TurnablePieceShape, .Flip = TurnablePieceFlip, .needs = &kMirrorNeeds},
};
// clang-format on

}  // namespace

PartFamily BeamFamily() { return kBeams; }
