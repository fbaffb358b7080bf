#include "simulation/draw/LineDraw.h"

#include <cstdlib>

#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "simulation/draw/RopePath.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/QuadCurve.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

struct Shades {
    int32_t current, firstEdge, secondEdge, middle;
};

// clang-format off
constexpr Shades kShades[] = {
    {132, 7, 5, 8},
    {133, 8, 5, 7},
    {134, 6, 13, 14},
    {135, 4, 5, 12},
    {136, 2, 5, 10},
};
// clang-format on

// The buffer colour of a shade: the colour number's index, or the level's background.
GKColor ShadeColour(const Shades* shades, int32_t Shades::*which) {
    return shades ? static_cast<GKColor>(ColourIndex(shades->*which)) : Sim().context.levelHeader.background;
}

void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int line[4] = {x1, y1, x2, y2};
    GKCurrentBuffer->DrawLine(line);
}

constexpr int32_t kKnotDx = 8, kKnotDy = 7;

}  // namespace

int32_t ColourIndex(int32_t n) {
    if (n == kCurrentColour) n = Sim().draw.colour;
    if (n == 0) return 20;
    if (n >= 1 && n <= 15) return n + 15;
    return n < 0 ? -n : n;
}

int32_t SelectColour(int32_t n) {
    int32_t index = ColourIndex(n);
    if (index < 256) Sim().draw.colour = index;
    GKCurrentBuffer->SetColor(static_cast<GKColor>(index));
    return index;
}

void DrawThickLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t current = Sim().draw.colour;
    const Shades* shades = nullptr;
    for (const Shades& s : kShades)
        if (s.current == current) shades = &s;
    GKBuffer* b = GKCurrentBuffer;
    bool flat = std::abs(x1 - x2) >= std::abs(y1 - y2);
    int32_t ox = flat ? 0 : 1, oy = flat ? 1 : 0;
    b->SetColor(ShadeColour(shades, &Shades::firstEdge));
    Line(x1 - ox, y1 - oy, x2 - ox, y2 - oy);
    b->SetColor(ShadeColour(shades, &Shades::secondEdge));
    Line(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
    b->SetColor(ShadeColour(shades, &Shades::middle));
    Line(x1, y1, x2, y2);
    b->SetColor(static_cast<GKColor>(current));
}

void DrawCurve(int32_t colour, int32_t level, int32_t x0, int32_t x1, int32_t x2, int32_t y0, int32_t y1,
               int32_t y2) {
    if (colour != -1) SelectColour(colour);
    WalkQuadCurve(level, {x0, y0}, {x1, y1}, {x2, y2},
                  [](IntPoint a, IntPoint b) { DrawThickLine(a.x, a.y, b.x, b.y); });
}

void DrawSagLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sag) {
    if (sag < kStraightSag) {
        DrawThickLine(x1, y1, x2, y2);
        return;
    }
    IntPoint c = SagControlPoint({x1, y1}, {x2, y2}, sag);
    DrawCurve(kCurrentColour, kSagCurveLevel, x1, c.x, x2, y1, c.y, y2);
}

void DrawBelt(Part* part, int32_t) {
    const BeltLink* belt = part->belt;
    if (!belt || !belt->wheelA || !belt->wheelB) return;
    const SimContext& c = Sim().context;
    for (const IntSegment& run : {belt->line1, belt->line2}) {
        SelectColour(kBeltColour);
        DrawThickLine(run.x1 - c.scrollX, run.y1 - c.scrollY, run.x2 - c.scrollX, run.y2 - c.scrollY);
    }
}

void DrawRope(Part* part, int32_t) {
    const RopeLink* link = part->rope[0];
    if (!link || !link->endA || !link->endB) return;
    const SimContext& c = Sim().context;
    std::vector<RopeStop> stops = RopePath(link, false);
    const size_t last = stops.size() - 2;
    const int32_t colour = part->type == kRopeA ? kRope10Colour : kRope76Colour;
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
        IntPoint a = stops[k].out, b = stops[k + 1].in;
        SelectColour(colour);
        if (k == 0 || k == last) {
            DrawSagLine(a.x - c.scrollX, a.y - c.scrollY, b.x - c.scrollX, b.y - c.scrollY,
                        RopeSlack(stops[k].owner, link, 0));
        } else {
            DrawThickLine(a.x - c.scrollX, a.y - c.scrollY, b.x - c.scrollX, b.y - c.scrollY);
        }
    }
    KogAnim* anim = PartAnim(part->type);
    if (!anim) return;
    if (link->endA->type != kRopeEnd)
        anim->Draw(0, link->pointA.x - c.scrollX - kKnotDx, link->pointA.y - c.scrollY - kKnotDy, 0);
    if (link->endB->type != kRopeEnd)
        anim->Draw(0, link->pointB.x - c.scrollX - kKnotDx, link->pointB.y - c.scrollY - kKnotDy, 0);
}
