#include "simulation/physics/Collision.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <type_traits>

#include "simulation/physics/CollisionGrid.h"
#include "simulation/physics/Motion.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PairAnswers.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/Riders.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kQuadrantOffset[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};

CollisionContext& Ctx(SimWorld& world) { return world.collision; }

void ComputeMotion(CollisionContext& c) {
    Part* m = c.mover;
    c.dx = m->x - m->prevX;
    c.dy = m->y - m->prevY;
    c.left = std::min(m->x, m->prevX);
    c.top = std::min(m->y, m->prevY);
    c.right = m->x + m->width + std::abs(c.dx);
    c.bottom = m->y + m->height + std::abs(c.dy);
    c.centreX = m->x + (m->width >> 1);
    c.centreY = m->y + (m->height >> 1);
}

void ComputeMotionAngle(CollisionContext& c) {
    c.motionAngle = VectorAngle(c.mover->prevX - c.mover->x, c.mover->y - c.mover->prevY);
}

bool SweptOverlaps(const CollisionContext& c, const Part* o) {
    return c.left < o->x + o->width && c.right > o->x && c.top < o->y + o->height && c.bottom > o->y;
}

// The corner pre-test: the edges on both sides of the corner face the edge e.
bool CornerFaces(uint32_t in, uint32_t out, uint32_t e) {
    return u16(in - e - 0x8000) <= 0x8000 && u16(out - e) <= 0x8000;
}

uint32_t Direction(const OutlinePoint& p) { return p.direction & 0xFFFF; }

// The y of the (non-vertical) edge at x.
int64_t EdgeYAt(const IntSegment& e, int64_t x) {
    return ((int64_t(e.x1) - x) * (int64_t(e.y2) - e.y1) + (int64_t(e.x1) - e.x2) * e.y1) /
           (int64_t(e.x1) - e.x2);
}

IntSegment Shifted(const IntSegment& edge, int32_t quadrant, int32_t sign) {
    int32_t ox = sign * kQuadrantOffset[quadrant][0], oy = sign * kQuadrantOffset[quadrant][1];
    return {edge.x1 + ox, edge.y1 + oy, edge.x2 + ox, edge.y2 + oy};
}

// The corner's path meets the edge short of its extended end, at `at`. Most corners near a long
// edge are nowhere near it: the ranges are compared before the intersection is worked out. Inline
// in the walks' corner loops, which make it about 1,500 times a frame on a pile of balls.
[[gnu::always_inline]] inline bool PathCrossesEdge(SimWorld& world, const IntSegment& path,
                                                   const IntSegment& edge, IntPoint& at) {
    ++world.segmentTests;
    if (!SegmentRangesMeet(path, edge) || !SegmentIntersection(path, edge, at)) return false;
    return at.x != edge.x2 || at.y != edge.y2;
}

// Does the part collide by an outline of its own (a wall's)? Its points follow the part's size and
// joins, so neither its pairs' answers nor its box are kept.
bool OwnOutline(const Part* p) {
    const auto at = reinterpret_cast<uintptr_t>(p->outline), own = reinterpret_cast<uintptr_t>(p->ownOutline);
    return at >= own && at < own + sizeof(p->ownOutline);
}

// The crossing test reads ranges in 16 bits; within this distance of the edge's start that reading
// agrees with plain comparison, so ranges apart by plain comparison are apart for it too.
constexpr int64_t kPlainReach = int64_t(1) << 14;

inline bool Near(int64_t v) { return uint64_t(v + kPlainReach - 1) < uint64_t(2 * kPlainReach - 1); }

// Is the span [lo, hi] (lo <= hi) apart from the edge's span [spanLo, spanHi] from its start, and all
// of both near enough to say so? The span lying wholly below the edge's is near when its low end is,
// wholly above when its high end is. An edge too long to tell has the whole 32-bit range as its
// span, which no near span lies apart from.
inline bool SpanApartFromEdge(int64_t lo, int64_t hi, int32_t spanLo, int32_t spanHi) {
    return (hi < spanLo && lo > -kPlainReach) || (lo > spanHi && hi < kPlainReach);
}

// The edge's span on one axis from its start to `to`, as SpanApartFromEdge reads it.
void EdgeSpan(int32_t to, int32_t& lo, int32_t& hi) {
    lo = Near(to) ? std::min(0, to) : INT32_MIN;
    hi = Near(to) ? std::max(0, to) : INT32_MAX;
}

// Where a walk's corners' paths run relative to the edges' frame, on each axis: the corners'
// frame's place relative to it, plus the motion's part below 0 (lo) and above 0 (hi). A walk makes
// it again after each hit, which moves the mover and changes its motion.
struct WalkReach {
    int64_t loX, hiX, loY, hiY;
};
inline WalkReach ReachOf(int64_t x, int64_t y, int64_t dx, int64_t dy) {
    return {x + std::min<int64_t>(0, dx), x + std::max<int64_t>(0, dx), y + std::min<int64_t>(0, dy),
            y + std::max<int64_t>(0, dy)};
}

// Can no facing corner, its path from its place plus the motion either way, meet the edge's
// ranges? Then no corner's crossing test can succeed: the walk over the corners is skipped. The
// facing box is not empty.
inline bool PathsMissEdge(const WalkReach& r, const WalkEdge& e) {
    return SpanApartFromEdge(r.loX + e.facingReach.left, r.hiX + e.facingReach.right, e.spanLoX, e.spanHiX) ||
           SpanApartFromEdge(r.loY + e.facingReach.top, r.hiY + e.facingReach.bottom, e.spanLoY, e.spanHiY);
}

// Widens the sector's bounds to hold the quick miss of an edge whose facing box runs from `left` to
// `right` relative to its start, and whose span is [spanLo, spanHi].
void HoldEdge(SectorSpan& s, int32_t left, int32_t right, int32_t spanLo, int32_t spanHi) {
    s.hiBelow = std::min(s.hiBelow, int64_t(spanLo) - right);
    s.loAboveNear = std::max(s.loAboveNear, -kPlainReach - left);
    s.loAbove = std::max(s.loAbove, int64_t(spanHi) - left);
    s.hiBelowNear = std::min(s.hiBelowNear, kPlainReach - right);
}

// Is the span [lo, hi] apart from every edge span the sector's bounds hold? Then it is apart from
// each of them as SpanApartFromEdge tells.
inline bool SpanApartFromSector(int64_t lo, int64_t hi, const SectorSpan& s) {
    return (hi < s.hiBelow && lo > s.loAboveNear) || (lo > s.loAbove && hi < s.hiBelowNear);
}

// Do the corners' paths miss every edge of the sector by the quick miss? Then the walk over the
// sector's edges finds nothing.
inline bool PathsMissSector(const WalkReach& r, const WalkView& v, int32_t s) {
    return SpanApartFromSector(r.loX, r.hiX, v.sectorX[s]) || SpanApartFromSector(r.loY, r.hiY, v.sectorY[s]);
}

// The sixteenths of the turn (angle >> 12) in which a motion can run into the face of an edge of
// direction e, as the walks test it (the motion's angle within a quarter turn of e, less one
// unit): `count` of them from `first` on, round the turn.
struct SectorRun {
    int32_t first, count;
};
SectorRun SectorsMeeting(uint32_t e) {
    const uint32_t from = u16(e - 0x3FFF);
    const int32_t first = int32_t(from >> 12), last = int32_t(u16(from + 0x7FFE) >> 12);
    return {first, ((last - first) & (kWalkSectors - 1)) + 1};
}

// The view's edges worth trying for a motion whose angle lies in the sixteenth s of the turn.
std::span<const int32_t> EdgesInSector(const WalkView& v, int32_t s) {
    return {v.sectorEdges.data() + v.sectorStart[s], v.sectorEdges.data() + v.sectorStart[s + 1]};
}

// The view's edges worth trying by the motion's sixteenth of the turn: each sixteenth's edges in
// order, counted first so that each list is written in place.
void FillSectors(WalkView& v) {
    int32_t at[kWalkSectors] = {};
    auto forEachSector = [&v](auto f) {
        for (int32_t k = 0; k < v.edgeCount; ++k) {
            const WalkEdge& w = v.edge[size_t(k)];
            if (w.facingBox.left > w.facingBox.right) continue;
            const SectorRun run = SectorsMeeting(w.direction);
            for (int32_t i = 0; i < run.count; ++i) f(k, (run.first + i) & (kWalkSectors - 1));
        }
    };
    forEachSector([&at](int32_t, int32_t s) { ++at[s]; });
    v.sectorStart[0] = 0;
    for (int32_t s = 0; s < kWalkSectors; ++s) {
        v.sectorStart[s + 1] = v.sectorStart[s] + at[s];
        at[s] = v.sectorStart[s];
    }
    v.sectorEdges.resize(size_t(v.sectorStart[kWalkSectors]));
    forEachSector([&v, &at](int32_t k, int32_t s) { v.sectorEdges[size_t(at[s]++)] = k; });
    for (int32_t s = 0; s < kWalkSectors; ++s) {
        v.sectorX[s] = v.sectorY[s] = SectorSpan{};
        for (const int32_t k : EdgesInSector(v, s)) {
            const WalkEdge& w = v.edge[size_t(k)];
            HoldEdge(v.sectorX[s], w.facingReach.left, w.facingReach.right, w.spanLoX, w.spanHiX);
            HoldEdge(v.sectorY[s], w.facingReach.top, w.facingReach.bottom, w.spanLoY, w.spanHiY);
        }
    }
}

// The view of the edge frame's edges against the corner frame's corners.
void FillView(WalkView& v, const OutlinePoint* edges, int32_t ne, const OutlinePoint* corners, int32_t nc) {
    v.edges = edges;
    v.corners = corners;
    v.edgeCount = ne;
    v.cornerCount = nc;
    v.words = (nc + 63) / 64;
    v.edge.resize(size_t(ne));
    v.facing.assign(size_t(ne) * size_t(v.words), 0);
    for (int32_t k = 0; k < ne; ++k) {
        const OutlinePoint& p = edges[k];
        const OutlinePoint& q = edges[k + 1 < ne ? k + 1 : 0];
        IntSegment edge{0, 0, q.x - p.x, q.y - p.y};
        ExtendSegmentEnd(edge);
        WalkEdge& w = v.edge[size_t(k)];
        w = WalkEdge{};
        w.x = p.x;
        w.y = p.y;
        w.toX = edge.x2;
        w.toY = edge.y2;
        w.direction = Direction(p);
        w.facingBox = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        uint64_t* set = v.facing.data() + size_t(k) * size_t(v.words);
        for (int32_t i = 0; i < nc; ++i) {
            if (!CornerFaces(Direction(corners[i == 0 ? nc - 1 : i - 1]), Direction(corners[i]), w.direction))
                continue;
            set[i >> 6] |= uint64_t(1) << (i & 63);
            w.facingBox.left = std::min(w.facingBox.left, corners[i].x);
            w.facingBox.right = std::max(w.facingBox.right, corners[i].x);
            w.facingBox.top = std::min(w.facingBox.top, corners[i].y);
            w.facingBox.bottom = std::max(w.facingBox.bottom, corners[i].y);
        }
        // An edge no corner faces keeps its empty box and no reach: the walks skip it unread.
        if (w.facingBox.left <= w.facingBox.right)
            w.facingReach = {w.facingBox.left - p.x, w.facingBox.top - p.y, w.facingBox.right - p.x,
                             w.facingBox.bottom - p.y};
        EdgeSpan(w.toX, w.spanLoX, w.spanHiX);
        EdgeSpan(w.toY, w.spanLoY, w.spanHiY);
    }
    FillSectors(v);
}

// Does the entry's side hold these points: the same shared frame, or an own outline's same points?
bool Holds(const OutlinePoint* kept, int32_t keptCount, const std::vector<OutlinePoint>& copy, const Part* p,
           int32_t count) {
    if (!OwnOutline(p)) return kept == p->outline && keptCount == count;
    // A point is its three words, without padding: the same points are the same bytes.
    static_assert(std::has_unique_object_representations_v<OutlinePoint>);
    return keptCount == count && copy.size() == size_t(count) &&
           std::memcmp(copy.data(), p->outline, size_t(count) * sizeof(OutlinePoint)) == 0;
}

void CopyOwn(const Part* p, int32_t count, std::vector<OutlinePoint>& copy) {
    if (OwnOutline(p))
        copy.assign(p->outline, p->outline + count);
    else
        copy.clear();
}

// Both of the entry's views, filled for frames a and b.
void FillViews(WalkViewPair& v, const OutlinePoint* a, int32_t na, const OutlinePoint* b, int32_t nb) {
    v.a = a;
    v.b = b;
    v.aCount = na;
    v.bCount = nb;
    FillView(v.ab, a, na, b, nb);
    FillView(v.ba, b, nb, a, na);
}

// The kept entry of two shared frames, filled for them when it holds other frames.
__attribute__((noinline)) const WalkViewPair& SharedViewsRefilled(WalkViewPair& v, const OutlinePoint* a,
                                                                  int32_t na, const OutlinePoint* b,
                                                                  int32_t nb) {
    FillViews(v, a, na, b, nb);
    v.ownA.clear();
    v.ownB.clear();
    return v;
}

// The kept entry of two frames one of which is a part's own outline, filled again unless it holds
// these frames' points.
__attribute__((noinline)) const WalkViewPair& OwnViewsOf(PairAnswers& answers, const Part* pa, const Part* pb,
                                                         int32_t na, int32_t nb) {
    bool kept;
    WalkViewPair& v = OwnWalkViews(
        answers, pa->outline, na, pb->outline, nb,
        [=](const WalkViewPair& e) {
            return Holds(e.a, e.aCount, e.ownA, pa, na) && Holds(e.b, e.bCount, e.ownB, pb, nb);
        },
        kept);
    if (kept) return v;
    FillViews(v, pa->outline, na, pb->outline, nb);
    CopyOwn(pa, na, v.ownA);
    CopyOwn(pb, nb, v.ownB);
    return v;
}

// The two views of a pair's walks: the other's edges against the mover's corners, and the mover's
// edges against the other's corners.
struct PairViews {
    const WalkView& toMover;
    const WalkView& fromMover;
};

// The pair's views, kept by the two outlines in the order of their addresses, so that a pair met
// either way round finds the same entry: for two shared frames by their addresses; with a part's
// own outline, by the addresses while the points stay the same. The kept shared entry, the common
// case, is found inline; filling one is out of line.
// `shared`: the caller knows neither outline is a part's own.
inline PairViews ViewsOf(PairAnswers& answers, const Part* mover, const Part* other, bool shared) {
    const bool moverFirst = mover->outline < other->outline;
    const Part* pa = moverFirst ? mover : other;
    const Part* pb = moverFirst ? other : mover;
    const OutlinePoint *a = pa->outline, *b = pb->outline;
    const int32_t na = std::max(pa->pointsPerFrame, 0), nb = std::max(pb->pointsPerFrame, 0);
    const WalkViewPair* v;
    if (!shared && (OwnOutline(pa) || OwnOutline(pb))) {
        v = &OwnViewsOf(answers, pa, pb, na, nb);
    } else {
        WalkViewPair& kept = KeptWalkViews(answers, a, na, b, nb);
        v = ViewsAreOf(kept, a, na, b, nb) ? &kept : &SharedViewsRefilled(kept, a, na, b, nb);
    }
    return moverFirst ? PairViews{v->ba, v->ab} : PairViews{v->ab, v->ba};
}

// The corners of a facing set in the walks' order, 1 to n - 1 and then 0. The walks' loops take
// them one by one in their own bodies, which keep the edge and the motion at hand.
class FacingCorners {
public:
    FacingCorners(const uint64_t* set, int32_t words)
        : set_(set), words_(words), bits_(set[0] & ~uint64_t(1)), zeroLeft_(set[0] & 1) {}
    bool Next(int32_t& v) {
        while (!bits_) {
            if (++word_ >= words_) {
                if (!zeroLeft_) return false;
                zeroLeft_ = false;
                v = 0;
                return true;
            }
            bits_ = set_[word_];
        }
        v = word_ * 64 + __builtin_ctzll(bits_);
        bits_ &= bits_ - 1;
        return true;
    }

private:
    const uint64_t* set_;
    int32_t words_, word_ = 0;
    uint64_t bits_;
    bool zeroLeft_;
};

void MoveBack(Part* m) {
    m->x = m->prevX;
    m->y = m->prevY;
}

// After a correction: bounds, the context's rectangles and motion, and the contact's kind.
void RecordContact(SimWorld& world, CollisionContext& c, bool corner) {
    Part *m = c.mover, *o = c.other;
    if (c.boundsFresh) {
        MoveBounds(world, m, m->x - c.boundsX, m->y - c.boundsY);
        c.boundsX = m->x;
        c.boundsY = m->y;
    } else {
        UpdateBounds(world, m);
    }
    ComputeMotion(c);
    m->runFlags &= ~(kRunTouchingFixed | kRunTouchingMoving);
    if (corner)
        m->shapeFlags |= kShapeCornerContact;
    else
        m->shapeFlags &= ~kShapeCornerContact;
    bool fixed = (m->shapeFlags & kShapeCountsFixed) || (o->shapeFlags & kShapeCountsFixed) ||
                 (o->runFlags & kRunBelongsFixed);
    m->runFlags |= fixed ? kRunTouchingFixed : kRunTouchingMoving;
    m->contact = o;
    c.hit = true;
}

// `carries`: the part is a carrier, whose riders it does not collide with.
bool Testable(const Part* part, const Part* other, bool carries) {
    return other->outline && !(other->shapeFlags & kShapeHidden) && !(other->playFlags & kPlayOutOfPlay) &&
           !(carries && IsRider(part, other));
}

// Far inside the 32-bit range: the walks' sums of places and outline points are exact, so they
// read only the places relative to each other.
bool Modest(int32_t v) { return v > -(1 << 24) && v < (1 << 24); }

// The mover's share of its pairs' answer keys. Its outline, start, size and previous contact hold
// still through a collision; its motion and the motion's angle change with each hit, and the share
// is made again when they differ from those it was made with. A collision meets a dozen pairs in a
// clump of balls: the mover's fields are read and tested once for all of them.
struct MoverKey {
    PairKey key;            // the mover's fields; the other's are written for each pair
    bool keepable = false;  // the mover's outline is a shared table and its start and motion modest
    bool made = false;
};

// The key of a pair in the context with its other part's fields to fill, or null when the pair's
// answer is not to be kept: both outlines must be shared tables and the places modest.
[[gnu::always_inline]] inline PairKey* KeepableKey(const CollisionContext& c, MoverKey& mk,
                                                   const Part* other) {
    const Part* m = c.mover;
    PairKey& k = mk.key;
    if (!mk.made || k.dx != c.dx || k.dy != c.dy || k.motionAngle != c.motionAngle) {
        mk.made = true;
        mk.keepable = !OwnOutline(m) && Modest(m->prevX) && Modest(m->prevY) && Modest(c.dx) && Modest(c.dy);
        k.moverOutline = m->outline;
        k.dx = c.dx;
        k.dy = c.dy;
        k.moverW = m->width;
        k.moverH = m->height;
        k.moverPoints = m->pointsPerFrame;
        k.motionAngle = c.motionAngle;
        k.previousAngle = c.previous ? c.previousAngle : uint16_t(0);
        k.previous = uint32_t(c.previous ? 1 : 0);
    }
    if (!mk.keepable || OwnOutline(other) || !Modest(other->x) || !Modest(other->y)) return nullptr;
    k.otherOutline = other->outline;
    k.x = m->prevX - other->x;
    k.y = m->prevY - other->y;
    k.otherW = other->width;
    k.otherH = other->height;
    k.otherPoints = other->pointsPerFrame;
    return &k;
}

// What the hits of a kept answer did, done again: the mover where they left it, the contact they
// recorded.
void ReplayHits(SimWorld& world, CollisionContext& c, const PairAnswer& a) {
    Part* m = c.mover;
    m->x = m->prevX + a.toX;
    m->y = m->prevY + a.toY;
    RecordContact(world, c, a.corner);
    m->contactAngle = a.contactAngle;
    m->contactEdge = a.contactEdge;
    if (a.sides & 1) m->contactSide[0] = 1;
    if (a.sides & 2) m->contactSide[1] = 1;
    c.motionAngle = a.motionAngle;
}

// The walks of CollideEdges and CollideEdgesReverse, inline in a pair's walks: a pair not met
// before in the same relation walks both, several hundred times a frame. The mover's start, the
// other part and the motion's angle hold still during a walk, and the motion changes only with a
// hit: they are read once, the motion again after each hit, and a hit that leaves no motion ends
// the walk, as no edge or corner after it is tried then.
[[gnu::always_inline]] inline bool WalkForward(SimWorld& world, const WalkView& view, bool testOnly) {
    CollisionContext& c = Ctx(world);
    Part *m = c.mover, *o = c.other;
    if (m->pointsPerFrame <= 0 || (c.dx == 0 && c.dy == 0)) return false;
    const OutlinePoint* corners = m->outline;
    const int32_t startX = m->prevX, startY = m->prevY, otherX = o->x, otherY = o->y;
    const uint32_t angle = c.motionAngle;
    int32_t dx = c.dx, dy = c.dy;
    bool hit = false;
    WalkReach reach = ReachOf(int64_t(startX) - otherX, int64_t(startY) - otherY, dx, dy);
    const int32_t sector = int32_t(angle >> 12);
    if (PathsMissSector(reach, view, sector)) return false;
    for (const int32_t k : EdgesInSector(view, sector)) {
        const WalkEdge& w = view.edge[size_t(k)];
        const uint32_t e = w.direction;
        if (s16(angle - e + 0x4000) <= 0) continue;
        if (PathsMissEdge(reach, w)) continue;
        int32_t ex = otherX + w.x, ey = otherY + w.y;
        const IntSegment edge{0, 0, w.toX, w.toY};
        int32_t quadrant = EdgeQuadrant(e);
        FacingCorners facingSet(view.facing.data() + size_t(k) * size_t(view.words), view.words);
        for (int32_t v; facingSet.Next(v);) {
            const OutlinePoint& corner = corners[v];
            IntSegment path{startX + corner.x - ex, startY + corner.y - ey, 0, 0};
            path.x2 = path.x1 + dx;
            path.y2 = path.y1 + dy;
            IntPoint at;
            if (!PathCrossesEdge(world, path, edge, at)) continue;
            if (testOnly) return true;
            IntSegment shifted = Shifted(edge, quadrant, 1);
            if (AngleRests(world, e)) {
                if (shifted.x1 != shifted.x2)
                    m->y += static_cast<int32_t>(EdgeYAt(shifted, path.x2) - path.y2);
                else
                    MoveBack(m);
            } else if (IntPoint meet; SegmentIntersection(path, shifted, meet)) {
                m->x += meet.x - path.x2;
                m->y += meet.y - path.y2;
            } else {
                MoveBack(m);
            }
            RecordContact(world, c, false);
            m->contactAngle = u16(e);
            m->contactEdge = k;
            ContactSide(shifted, c.centreX - ex, m->contactSide);
            hit = true;
            dx = c.dx;
            dy = c.dy;
            if (dx == 0 && dy == 0) return true;
            reach = ReachOf(int64_t(startX) - otherX, int64_t(startY) - otherY, dx, dy);
        }
    }
    return hit;
}

[[gnu::always_inline]] inline bool WalkReverse(SimWorld& world, const WalkView& view, bool testOnly) {
    CollisionContext& c = Ctx(world);
    Part *m = c.mover, *o = c.other;
    const int32_t no = o->pointsPerFrame;
    if (no <= 0 || (c.dx == 0 && c.dy == 0)) return false;
    const OutlinePoint* corners = o->outline;
    const int32_t otherX = o->x, otherY = o->y;
    const uint32_t angle = c.motionAngle;
    int32_t dx = c.dx, dy = c.dy;
    bool hit = false;
    // The corners' paths end where they stand and span the motion.
    WalkReach reach = ReachOf(int64_t(otherX) - m->x, int64_t(otherY) - m->y, dx, dy);
    const int32_t sector = int32_t((angle >> 12) + kWalkSectors / 2) % kWalkSectors;
    if (PathsMissSector(reach, view, sector)) return false;
    for (const int32_t k : EdgesInSector(view, sector)) {
        const WalkEdge& w = view.edge[size_t(k)];
        const uint32_t e = w.direction;
        if (s16(angle - e - 0x4000) <= 0) continue;
        if (PathsMissEdge(reach, w)) continue;
        int32_t ex = m->x + w.x, ey = m->y + w.y;
        const IntSegment edge{0, 0, w.toX, w.toY};
        uint32_t facing = u16(e - 0x8000);
        int32_t quadrant = EdgeQuadrant(facing);
        FacingCorners facingSet(view.facing.data() + size_t(k) * size_t(view.words), view.words);
        for (int32_t v; facingSet.Next(v);) {
            ex = m->x + w.x, ey = m->y + w.y;
            IntSegment path{0, 0, otherX + corners[v].x - ex, otherY + corners[v].y - ey};
            path.x1 = path.x2 + dx;
            path.y1 = path.y2 + dy;
            IntPoint at;
            if (!PathCrossesEdge(world, path, edge, at)) continue;
            if (testOnly) return true;
            IntSegment shifted = Shifted(edge, quadrant, -1);
            if (AngleRests(world, facing)) {
                if (shifted.x1 != shifted.x2)
                    m->y += static_cast<int32_t>(path.y2 - EdgeYAt(shifted, path.x2));
                else
                    MoveBack(m);
            } else if (IntPoint meet; SegmentIntersection(path, shifted, meet)) {
                m->x += path.x2 - meet.x;
                m->y += path.y2 - meet.y;
            } else {
                MoveBack(m);
            }
            RecordContact(world, c, true);
            m->contactAngle = u16(facing);
            m->contactEdge = v == 0 ? no - 1 : v - 1;
            int32_t centre = c.centreX - ex;
            bool beyond = centre > at.x;
            if (edge.x1 <= edge.x2)
                m->contactSide[beyond ? 1 : 0] = 1;
            else
                m->contactSide[beyond ? 0 : 1] = 1;
            hit = true;
            dx = c.dx;
            dy = c.dy;
            if (dx == 0 && dy == 0) return true;
            reach = ReachOf(int64_t(otherX) - m->x, int64_t(otherY) - m->y, dx, dy);
        }
    }
    return hit;
}

__attribute__((noinline)) bool WalkEdges(SimWorld& world, CollisionContext& c, Part* other, bool shared) {
    bool hit = false;
    const PairViews views = ViewsOf(*c.answers, c.mover, other, shared);
    if (WalkForward(world, views.toMover, false)) {
        ComputeMotionAngle(c);
        hit = true;
    }
    // The swept rectangle changes only with a hit: without one it still overlaps, as tested.
    if ((!hit || SweptOverlaps(c, other)) && WalkReverse(world, views.fromMover, false)) {
        ComputeMotionAngle(c);
        hit = true;
    }
    return hit;
}

// The pair of the mover and another part whose rectangle its swept rectangle overlaps. True when it
// hit: only a hit moves the mover and its swept rectangle. Inline in the collision's loop, which
// meets about a dozen pairs a mover in a clump of balls, most of them answered by the kept answer;
// the walk stays out of line.
[[gnu::always_inline]] inline bool CollidePair(SimWorld& world, CollisionContext& c, MoverKey& mk,
                                               Part* other) {
    c.other = other;
    const PairKey* kept = c.boundsFresh ? KeepableKey(c, mk, other) : nullptr;
    if (!kept) return WalkEdges(world, c, other, false);
    // The slot's fields are written one by one: the pair is met several hundred times a frame, and
    // a whole answer made and copied would cost more than the lookup.
    const PairKey& key = *kept;
    PairAnswer& slot = PairAnswerSlot(*c.answers, key);
    if (slot.known && SameKey(slot.key, key)) {
        if (slot.hit) ReplayHits(world, c, slot);
        return slot.hit;
    }
    // The walks only set contact sides: those this pair sets are told apart from earlier pairs'.
    Part* m = c.mover;
    const uint8_t sides[2] = {m->contactSide[0], m->contactSide[1]};
    m->contactSide[0] = m->contactSide[1] = 0;
    slot.key = key;
    slot.known = true;
    slot.hit = WalkEdges(world, c, other, true);
    if (slot.hit) {
        slot.corner = m->shapeFlags & kShapeCornerContact;
        slot.sides = uint8_t((m->contactSide[0] ? 1 : 0) | (m->contactSide[1] ? 2 : 0));
        slot.toX = m->x - m->prevX;
        slot.toY = m->y - m->prevY;
        slot.contactAngle = m->contactAngle;
        slot.contactEdge = m->contactEdge;
        slot.motionAngle = c.motionAngle;
    }
    m->contactSide[0] |= sides[0];
    m->contactSide[1] |= sides[1];
    return slot.hit;
}

GridRect SweptRect(const CollisionContext& c) { return {c.left, c.top, c.right, c.bottom}; }

bool Contains(const GridRect& outer, const GridRect& r) {
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

GridRect Union(const GridRect& a, const GridRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Every other part in walk order, as far as the grid leaves it a chance of meeting the swept
// rectangle. A contact can move the rectangle beyond what was asked for: then the parts after the
// last one tested are asked for again with the larger rectangle, so none is missed.
// Returns the last rectangle asked for, which holds every swept rectangle the tests compared.
GridRect CollideWithOthers(SimWorld& world, CollisionContext& c, MoverKey& mk, Part* part,
                           const Part* previous) {
    GridRect asked = SweptRect(c);
    int32_t after = -1;
    const bool carries = IsCarrier(part->type);
    for (bool again = true; again;) {
        again = false;
        const std::span<const GridHit> hits = QueryCollisionGrid(world, asked, after, part);
        // A mover left without motion walks nothing with any part: its pairs are not met. (Its
        // box then lies in its swept rectangle of the start, which the rectangle asked holds.)
        if (c.dx == 0 && c.dy == 0) break;
        for (const GridHit& hit : hits) {
            after = hit.slot;
            Part* other = hit.part;
            // The cheapest refusal first; none of these has a side effect.
            if (!SweptOverlaps(c, other) || other == part || other == previous ||
                !Testable(part, other, carries))
                continue;
            if (MayOverlap(part->type, other->type)) continue;
            if (!CollidePair(world, c, mk, other)) continue;
            if (!Contains(asked, SweptRect(c))) {
                asked = Union(asked, SweptRect(c));
                again = true;
                break;
            }
            if (c.dx == 0 && c.dy == 0) break;
        }
    }
    return asked;
}

}  // namespace

int32_t EdgeQuadrant(uint32_t angle) {
    uint16_t a = u16(angle);
    if (a == 0x2000) return 0;
    if (a == 0xA000) return 2;
    return ((a + 0x2000) >> 14) & 3;
}

bool AngleRests(SimWorld& world, uint32_t angle) {
    const CollisionContext& c = Ctx(world);
    uint16_t a = u16(angle);
    if (!c.previous) return false;
    if ((a >= 0x2001 && a <= 0x5FFF) || (a >= 0xA001 && a <= 0xDFFF)) return false;
    if (a == c.previousAngle) return true;
    if (EdgeQuadrant(a) != c.previousQuadrant) return false;
    auto inside = [](int32_t v) { return v >= 0 && v <= 0x4000; };
    int32_t A = s16(a + 0x2000), P = s16(c.previousAngle + 0x2000);
    if (!inside(A) || !inside(P)) {
        A = s16(a - 0x6000);
        P = s16(c.previousAngle - 0x6000);
        if (!inside(A) || !inside(P)) return false;
    }
    return A == 0x2000 || P == 0x2000 || (A < 0x2000 && P < 0x2000) || (A > 0x2000 && P > 0x2000);
}

void ContactSide(const IntSegment& edge, int32_t centreX, uint8_t sides[2]) {
    if (InRange16(centreX, edge.x1, edge.x2)) {
        sides[0] = sides[1] = 1;
    } else if (edge.x1 >= edge.x2) {
        sides[centreX < edge.x2 ? 0 : 1] = 1;
    } else {
        sides[centreX >= edge.x1 ? 0 : 1] = 1;
    }
}

bool CollideEdges(SimWorld& world, const WalkView& view, bool testOnly) {
    return WalkForward(world, view, testOnly);
}

bool CollideEdgesReverse(SimWorld& world, const WalkView& view, bool testOnly) {
    return WalkReverse(world, view, testOnly);
}

bool CollidePart(SimWorld& world, Part* part, bool boundsJustUpdated, GridRect* reach) {
    if (reach) *reach = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    if (!part->outline) return false;
    // The context's fields are set one by one rather than cleared whole: this runs for every
    // moving part, several times a frame, and the rest are set before they are read.
    CollisionContext& c = Ctx(world);
    c.mover = part;
    c.other = nullptr;
    c.hit = false;
    c.boundsFresh = boundsJustUpdated;
    c.boundsX = part->x;
    c.boundsY = part->y;
    c.answers = &PairAnswersOf(world);
    c.previous = part->contact;
    c.previousAngle = c.previous ? part->contactAngle : uint16_t(0);
    c.previousQuadrant = c.previous ? EdgeQuadrant(part->contactAngle) : 0;
    part->contactSide[0] = part->contactSide[1] = 0;
    ComputeMotionAngle(c);
    ComputeMotion(c);
    if (c.dx == 0 && c.dy == 0) return false;
    Part* previous = c.previous;
    const GridRect swept = SweptRect(c);
    MoverKey mk;
    if (previous && previous != part && Testable(part, previous, IsCarrier(part->type))) {
        c.other = previous;
        if (SweptOverlaps(c, previous)) CollidePair(world, c, mk, previous);
    }
    const GridRect asked = CollideWithOthers(world, c, mk, part, previous);
    if (reach) *reach = Union(swept, asked);
    if (!c.hit) {
        part->contact = nullptr;
        return false;
    }
    if (AngleRests(world, part->contactAngle)) part->runFlags |= kRunResting;
    return true;
}
