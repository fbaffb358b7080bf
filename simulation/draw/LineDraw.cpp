/*
 * Turns colour numbers into palette indexes and draws belts and ropes as three-line strokes into
 * the current buffer, shifting playfield coordinates by the scroll offset. SelectColour sets both
 * the buffer colour and world.draw.colour, and DrawThickLine reads world.draw.colour to find its
 * shades, so a colour is selected before each run of thick lines. Sagging rope ends go through
 * DrawSagLine and DrawCurve, which cut the quadratic into short thick lines.
 */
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

// For one current colour, the colour numbers of its two edge lines and its middle line; a current
// colour not in kShades draws all three lines in the level background.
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
GKColor ShadeColour(SimWorld& world, const Shades* shades, int32_t Shades::*which) {
    // The member pointer picks which of the three lines; null shades give the background.
    return shades ? static_cast<GKColor>(ColourIndex(world, shades->*which))
                  : world.context.levelHeader.background;
}

void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int line[4] = {x1, y1, x2, y2};
    GKCurrentBuffer->DrawLine(line);
}

// Subtracted from a rope end point to place the knot animation's frame.
constexpr int32_t kKnotDx = 8, kKnotDy = 7;

}  // namespace

// Worked: 0 gives 20, 5 gives 20, -40 gives 40, 200 stays 200; kCurrentColour is first replaced by
// world.draw.colour, so a current 134 gives 134.
int32_t ColourIndex(SimWorld& world, int32_t n) {
    if (n == kCurrentColour) n = world.draw.colour;
    if (n == 0) return 20;
    if (n >= 1 && n <= 15) return n + 15;
    return n < 0 ? -n : n;
}

int32_t SelectColour(SimWorld& world, int32_t n) {
    int32_t index = ColourIndex(world, n);
    // An index of 256 or more still colours the buffer but leaves world.draw.colour, and so
    // DrawThickLine's shades, unchanged.
    if (index < 256) world.draw.colour = index;
    GKCurrentBuffer->SetColor(static_cast<GKColor>(index));
    return index;
}

void DrawThickLine(SimWorld& world, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t current = world.draw.colour;
    const Shades* shades = nullptr;
    for (const Shades& s : kShades)
        if (s.current == current) shades = &s;
    GKBuffer* b = GKCurrentBuffer;
    // Ties count as flat; for (0,0)-(10,3) the edges are drawn one pixel above and below, for
    // (0,0)-(3,10) one pixel left and right.
    bool flat = std::abs(x1 - x2) >= std::abs(y1 - y2);
    int32_t ox = flat ? 0 : 1, oy = flat ? 1 : 0;
    b->SetColor(ShadeColour(world, shades, &Shades::firstEdge));
    Line(x1 - ox, y1 - oy, x2 - ox, y2 - oy);
    b->SetColor(ShadeColour(world, shades, &Shades::secondEdge));
    Line(x1 + ox, y1 + oy, x2 + ox, y2 + oy);
    b->SetColor(ShadeColour(world, shades, &Shades::middle));
    Line(x1, y1, x2, y2);
    // Puts back the plain current colour, which the three shade colours replaced.
    b->SetColor(static_cast<GKColor>(current));
}

void DrawCurve(SimWorld& world, int32_t colour, int32_t level, int32_t x0, int32_t x1, int32_t x2, int32_t y0,
               int32_t y1, int32_t y2) {
    if (colour != -1) SelectColour(world, colour);
    // Each consecutive pair of points on the curve is joined by a thick line.
    WalkQuadCurve(level, {x0, y0}, {x1, y1}, {x2, y2},
                  [&world](IntPoint a, IntPoint b) { DrawThickLine(world, a.x, a.y, b.x, b.y); });
}

void DrawSagLine(SimWorld& world, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sag) {
    if (sag < kStraightSag) {
        DrawThickLine(world, x1, y1, x2, y2);
        return;
    }
    // For a sag of kStraightSag or more, the control point that bends the curve.
    IntPoint c = SagControlPoint({x1, y1}, {x2, y2}, sag);
    DrawCurve(world, kCurrentColour, kSagCurveLevel, x1, c.x, x2, y1, c.y, y2);
}

void DrawBelt(SimWorld& world, Part* part, int32_t) {
    const BeltLink* belt = part->belt;
    // Without a belt or either wheel nothing is drawn.
    if (!belt || !belt->wheelA || !belt->wheelB) return;
    const SimContext& c = world.context;
    for (const IntSegment& run : {belt->line1, belt->line2}) {
        SelectColour(world, kBeltColour);
        DrawThickLine(world, run.x1 - c.scrollX, run.y1 - c.scrollY, run.x2 - c.scrollX, run.y2 - c.scrollY);
    }
}

void DrawRope(SimWorld& world, Part* part, int32_t) {
    const RopeLink* link = part->rope[0];
    if (!link || !link->endA || !link->endB) return;
    const SimContext& c = world.context;
    // Segment k runs from stops[k].out to stops[k + 1].in; with four stops the segments are 0, 1
    // and 2, last is 2, and only segments 0 and 2 sag.
    std::vector<RopeStop> stops = RopePath(link, false);
    const size_t last = stops.size() - 2;
    const int32_t colour = part->type == kRopeA ? kRope10Colour : kRope76Colour;
    for (size_t k = 0; k + 1 < stops.size(); ++k) {
        IntPoint a = stops[k].out, b = stops[k + 1].in;
        SelectColour(world, colour);
        if (k == 0 || k == last) {
            DrawSagLine(world, a.x - c.scrollX, a.y - c.scrollY, b.x - c.scrollX, b.y - c.scrollY,
                        RopeSlack(stops[k].owner, link, 0));
        } else {
            DrawThickLine(world, a.x - c.scrollX, a.y - c.scrollY, b.x - c.scrollX, b.y - c.scrollY);
        }
    }
    // Without the type's animation only the lines are drawn; knots go only at ends held by a part
    // that is not kRopeEnd.
    KogAnim* anim = PartAnim(world, part->type);
    if (!anim) return;
    if (link->endA->type != kRopeEnd)
        anim->Draw(world, 0, link->pointA.x - c.scrollX - kKnotDx, link->pointA.y - c.scrollY - kKnotDy, 0);
    if (link->endB->type != kRopeEnd)
        anim->Draw(world, 0, link->pointB.x - c.scrollX - kKnotDx, link->pointB.y - c.scrollY - kKnotDy, 0);
}
