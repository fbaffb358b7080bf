/*
 * Lists a rope's stops from the current or snapshot points: end A, each pulley entered and left at
 * its own first link's points (pulleys without one skipped), then end B.
 */
#include "simulation/draw/RopePath.h"

std::vector<RopeStop> RopePath(const RopeLink* link, bool previous) {
    auto a = [previous](const RopeLink* l) { return previous ? l->prevPointA : l->pointA; };
    auto b = [previous](const RopeLink* l) { return previous ? l->prevPointB : l->pointB; };
    std::vector<RopeStop> stops;
    stops.push_back({a(link), a(link), link->endA});
    for (Part* p : RopePulleys(link))
        if (const RopeLink* own = p->rope[0]) stops.push_back({a(own), b(own), p});
    stops.push_back({b(link), b(link), nullptr});
    return stops;
}
