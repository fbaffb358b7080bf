/*
 * Fingerprints the machine, so that two runs can be compared. HashMachine feeds each part's
 * simulation fields, the rope and belt geometry the part owns, and its contact into one FNV-1a
 * hash, in list order, so the same parts in another order hash differently. TraceMachine walks the
 * same lists and writes one text line per part.
 */
#include "simulation/run/SimHash.h"

#include "core/GKFormat.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartLists.h"

namespace {

class Fnv {
public:
    // FNV-1a over the value's eight bytes, lowest first: each byte is xored in, then the hash is
    // multiplied by the 64-bit prime.
    void Mix(int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= static_cast<uint8_t>(v >> (8 * i));
            h_ *= 1099511628211ull;
        }
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

}  // namespace

uint64_t HashMachine(SimWorld& world) {
    Fnv h;
    // The marks a frame sets on its way (moved, contact resolved) are cleared before they are read.
    constexpr uint32_t kFrameMarks = kRunMoved | kRunContactResolved;
    for (Part* p : Parts(world, kListFixed | kListMoving)) {
        // The fields are mixed in this fixed order; the same values in another order give another
        // hash.
        for (int64_t v : {int64_t(p->type),       int64_t(p->runFlags & ~kFrameMarks),
                          int64_t(p->shapeFlags), int64_t(p->playFlags),
                          int64_t(p->frame),      int64_t(p->prevFrame),
                          int64_t(p->olderFrame), int64_t(p->activation),
                          int64_t(p->fixX),       int64_t(p->fixY),
                          int64_t(p->x),          int64_t(p->y),
                          int64_t(p->prevX),      int64_t(p->prevY),
                          int64_t(p->boxX),       int64_t(p->boxY),
                          int64_t(p->vx),         int64_t(p->vy),
                          int64_t(p->mass),       int64_t(p->width),
                          int64_t(p->height),     int64_t(p->value),
                          int64_t(p->value2)})
            h.Mix(v);
        // A link's points are mixed only from the part that owns it, so a link shared by two parts
        // counts once.
        if (const RopeLink* own = p->rope[0]; own && own->ropePart == p)
            for (IntPoint q : {own->pointA, own->pointB}) h.Mix((int64_t(q.x) << 32) ^ uint32_t(q.y));
        if (const BeltLink* belt = p->belt; belt && belt->beltPart == p)
            for (const IntSegment& l : {belt->line1, belt->line2})
                for (int32_t v : {l.x1, l.y1, l.x2, l.y2}) h.Mix(v);
        // -1 stands for no contact. The angle and edge are mixed only while a contact exists, so
        // values left in them afterwards do not change the hash.
        h.Mix(p->contact ? p->contact->type : -1);
        if (p->contact) {
            h.Mix(p->contactAngle);
            h.Mix(p->contactEdge);
        }
    }
    return h.Value();
}

std::string TraceMachine(SimWorld& world) {
    std::string out;
    for (Part* p : Parts(world, kListFixed | kListMoving))
        out += GKFormat("%d %d %d %d %d %d %d %d\n", p->type, p->x, p->y, p->vx, p->vy, p->frame,
                        p->activation, p->contact ? PartToIndex(world, p->contact) : -1);
    return out;
}
