/*
 * Checks one part's partner, seats, belt and ropes against the parts they name, and records a text
 * for each reference that does not match. ReferenceWalk runs these checks in a fixed order. In
 * drop mode it clears each faulty reference as soon as it is found, and on the named part's side
 * too wherever the check reaches it. ReferenceFaults runs the walk read-only, while
 * DropUntakeableReferences runs it in drop mode. DropUnfilledLinkSlots works on a whole list: it
 * gathers the link slots that rope chains pass through and clears every other slot naming a part,
 * unless a gear trait or the plunger pair accounts for it.
 */
#include "simulation/physics/PartReferences.h"

#include <algorithm>
#include <utility>

#include "core/GKFormat.h"
#include "simulation/physics/Links.h"
#include "simulation/world/PartTraits.h"
#include "simulation/world/PartTypeIds.h"

namespace {

std::string TypeOf(const Part* p) { return GKFormat("a part of type %d", p->type); }

// Anchor 0 selects kShapeAnchor and any other value selects kShapeSecondAnchor; CanEndRope has
// already limited the anchor to 0 or 1 before this is called.
uint32_t AnchorBit(int32_t anchor) { return anchor == 0 ? kShapeAnchor : kShapeSecondAnchor; }

// Rope ends keep the pulley (or other end) in the link slot of their anchor: a slot holding a
// property or point block cannot take a rope.
bool CanEndRope(const Part* end, int32_t anchor) {
    // The anchor range test comes first, so link[anchor] is never read for an anchor outside 0..1.
    return (anchor == 0 || anchor == 1) && end->type != kPulley && (end->shapeFlags & AnchorBit(anchor)) &&
           (end->link[anchor].kind == PartLink::Kind::Empty ||
            end->link[anchor].kind == PartLink::Kind::Part);
}

// Gathers the faults and, when asked, lets each reference go as it is found.
class ReferenceWalk {
public:
    ReferenceWalk(Part* part, bool drop) : part_(part), drop_(drop) {}

    std::vector<std::string> Run() {
        // Parts holding none of the references return at once, with no checks.
        if (!HoldsReferences(part_)) return {};
        Partner();
        Seats();
        Belt();
        for (int32_t k = 0; k < 2; ++k) Rope(k);
        return std::move(faults_);
    }

private:
    // True when the reference is to be let go.
    bool Fault(std::string what) {
        faults_.push_back(std::move(what));
        // The fault is recorded in both modes; the caller clears the reference only when this
        // returns true, which is drop mode.
        return drop_;
    }

    void Partner() {
        int32_t type = part_->type;
        // Only these two types keep a partner, and they keep it in link slot 1.
        if (type != kPlunger && type != kDoubleCharge) return;
        const Part* partner = part_->link[1].AsPart();
        if (!partner) return;
        int32_t other = type == kPlunger ? kDoubleCharge : kPlunger;
        // The first failing test decides the message; an empty string means the pair names each
        // other correctly.
        std::string why = partner == part_ ? "its partner is itself"
                          : partner->type != other
                              ? "its partner is " + TypeOf(partner) + ", not a " + std::to_string(other)
                          : partner->link[1].AsPart() != part_ ? "its partner names another partner"
                                                               : "";
        // The start link is cleared as well, so a reset does not bring the partner back. Only this
        // part's side is changed.
        if (!why.empty() && Fault(why)) part_->link[1] = part_->startLink[1] = PartLink{};
    }

    void Seats() {
        bool host = part_->playFlags & kPlayHost, guest = part_->playFlags & kPlayGuest;
        if (!host && !guest) return;  // other parts use the seats for their own ends
        // A host's seat k must hold a guest whose seat 0 names the host, whose seatIndex low bit
        // is k, and which is not also in the host's other seat. A guest uses only seat 0, and the
        // host must seat it at its seatIndex low bit. Only this part's seat pointer is cleared.
        for (int32_t k = 0; k < 2; ++k) {
            Part* s = part_->seat[k];
            if (!s) continue;
            std::string why;
            if (s == part_)
                why = GKFormat("its seat %d names itself", k);
            else if (host && !(s->playFlags & kPlayGuest))
                why = GKFormat("its seat %d holds %s, which cannot be seated", k, TypeOf(s).c_str());
            else if (host && (s->seat[0] != part_ || (s->seatIndex & 1) != k || part_->seat[1 - k] == s))
                why = GKFormat("its seat %d holds %s, which does not sit there", k, TypeOf(s).c_str());
            else if (!host && k == 1)
                why = "a guest has no second seat";
            else if (!host && !(s->playFlags & kPlayHost))
                why = "it sits on " + TypeOf(s) + ", which seats no guests";
            else if (!host && s->seat[part_->seatIndex & 1] != part_)
                why = "it sits on " + TypeOf(s) + ", which does not seat it";
            if (!why.empty() && Fault(why)) part_->seat[k] = nullptr;
        }
    }

    void Belt() {
        BeltLink* belt = part_->belt;
        if (!belt) return;
        if (part_->type != kBelt) {
            if (belt->beltPart == part_) {
                if (Fault("it owns a belt, which only belt parts do")) ReleaseBelt(part_);
                return;
            }
            bool runs = belt->wheelA == part_ || belt->wheelB == part_;
            std::string why = !(part_->shapeFlags & kShapeWheel) ? "it has a belt but no wheel"
                              : !runs                            ? "its belt does not run on it"
                              : !belt->beltPart || belt->beltPart->belt != belt ? "its belt has no belt part"
                                                                                : "";
            // Stop when the reference is consistent, or when the walk is read-only.
            if (why.empty() || !Fault(why)) return;
            // The part is taken out of whichever wheel slots hold it, and it gives up its belt
            // pointer.
            if (belt->wheelA == part_) belt->wheelA = nullptr;
            if (belt->wheelB == part_) belt->wheelB = nullptr;
            part_->belt = nullptr;
            return;
        }
        if (belt->beltPart != part_) {
            if (Fault("its belt names another belt part")) part_->belt = nullptr;
            return;
        }
        // The walk goes over addresses of the two wheel slots so that a faulty slot can be nulled
        // in place.
        for (Part** wheel : {&belt->wheelA, &belt->wheelB}) {
            Part* w = *wheel;
            if (!w) continue;
            std::string why =
                w == part_                       ? "its belt runs on itself"
                : !(w->shapeFlags & kShapeWheel) ? "its belt runs on " + TypeOf(w) + ", which has no wheel"
                : w->belt != belt ? "its belt runs on " + TypeOf(w) + ", which names another belt"
                : wheel == &belt->wheelB && belt->wheelA == w ? "its belt runs twice on one wheel"
                                                              : "";
            if (why.empty() || !Fault(why)) continue;
            *wheel = nullptr;
            // The wheel's own belt pointer and its live and start belt flags are cleared only when
            // it is another part that names this belt and is not still held as wheel A. In the
            // duplicate case only wheel B is emptied, and the wheel keeps its belt.
            if (w == part_ || w->belt != belt || belt->wheelA == w) continue;
            w->belt = nullptr;
            w->shapeFlags &= ~kShapeHasBelt;
            w->startShapeFlags &= ~kShapeHasBelt;
        }
    }

    void Rope(int32_t k) {
        RopeLink* rope = part_->rope[k];
        if (!rope) return;
        // The rope's owner checks both ends through RopeEnd.
        if (rope->ropePart == part_) {
            RopeEnd(rope, rope->endA, rope->savedEndA, rope->anchorA, rope->savedAnchorA);
            RopeEnd(rope, rope->endB, rope->savedEndB, rope->anchorB, rope->savedAnchorB);
            return;
        }
        // A pulley is judged on slot 1 alone: it is faulted only when the rope has end A but no
        // end B.
        if (part_->type == kPulley) {
            if (k == 1 && rope->endA && !rope->endB && Fault("its rope has one end"))
                part_->rope[1] = nullptr;
            return;
        }
        // True when this part is one of the rope's ends at exactly anchor k.
        bool ends =
            (rope->endA == part_ && rope->anchorA == k) || (rope->endB == part_ && rope->anchorB == k);
        if (ends && CanEndRope(part_, k)) return;
        // The part names the rope at k but is neither of its ends, so its slot is dropped.
        if (!ends && rope->endA != part_ && rope->endB != part_) {
            if (Fault("its rope does not end at it")) part_->rope[k] = nullptr;
            return;
        }
        if (!ends) return;  // it ends the rope at its other anchor, which names the rope too
        // The part ends the rope at anchor k but cannot take it there, so its slot is cleared, and
        // so is every end of the rope that is this part.
        if (!Fault(GKFormat("it cannot take a rope at anchor %d", k))) return;
        part_->rope[k] = nullptr;
        if (rope->endA == part_) LetEndGo(rope->endA, rope->savedEndA, rope->anchorA, rope->savedAnchorA);
        if (rope->endB == part_) LetEndGo(rope->endB, rope->savedEndB, rope->anchorB, rope->savedAnchorB);
    }

    // An end let go is none, with no anchor: the anchor of an end that is none means nothing.
    static void LetEndGo(Part*& end, Part*& saved, int8_t& anchor, int8_t& savedAnchor) {
        // Both the live and saved ends are cleared, with anchor 0.
        end = saved = nullptr;
        anchor = savedAnchor = 0;
    }

    // The owner's view of one end: the end has that anchor, names the rope there, and is not the
    // other end too.
    void RopeEnd(RopeLink* rope, Part*& end, Part*& saved, int8_t& anchor, int8_t& savedAnchor) {
        Part* e = end;
        if (!e) return;
        // End B is recognised by address, since the same routine handles both ends.
        bool second = &end == &rope->endB;
        std::string why =
            e == part_                  ? "its rope ends on itself"
            : !CanEndRope(e, anchor)    ? GKFormat("its rope ends on %s, which cannot take it at anchor %d",
                                                   TypeOf(e).c_str(), anchor)
            : e->rope[anchor] != rope   ? "its rope ends on " + TypeOf(e) + ", which names another rope"
            : second && rope->endA == e ? "both ends of its rope are one part"
                                        : "";
        if (why.empty() || !Fault(why)) return;
        // When both ends are one part at the same anchor, that slot is left alone for end A, which
        // shares it.
        bool shared = second && rope->endA == e && rope->anchorA == anchor;
        // The anchor is range-checked before rope[anchor] is indexed, and the slot is cleared only
        // if it names this rope.
        if (e != part_ && (anchor == 0 || anchor == 1) && e->rope[anchor] == rope && !shared)
            e->rope[anchor] = nullptr;
        LetEndGo(end, saved, anchor, savedAnchor);
    }

    Part* part_;
    bool drop_;
    std::vector<std::string> faults_;
};

}  // namespace

// Field and flag tests only, with no walk over other parts.
bool HoldsReferences(const Part* part) {
    return part->belt || part->rope[0] || part->rope[1] || (part->playFlags & (kPlayHost | kPlayGuest)) ||
           part->type == kPlunger || part->type == kDoubleCharge;
}

std::vector<std::string> ReferenceFaults(const Part* part) {
    // A walk that drops nothing only reads the part.
    return ReferenceWalk(const_cast<Part*>(part), false).Run();
}

// Drop mode: each faulty reference is cleared as it is reported.
std::vector<std::string> DropUntakeableReferences(Part* part) { return ReferenceWalk(part, true).Run(); }

std::vector<std::pair<const Part*, std::string>> DropUnfilledLinkSlots(const std::vector<Part*>& parts) {
    // The slots the ropes' chains run through: each end's at its anchor, both of each pulley's.
    std::vector<std::pair<const Part*, int32_t>> chained;
    // Null entries are skipped. Only rope owners with both ends add slots: each end's slot at its
    // anchor, and both slots of every pulley on the rope.
    for (const Part* p : parts) {
        const RopeLink* rope = p ? p->rope[0] : nullptr;
        if (!rope || rope->ropePart != p || !rope->endA || !rope->endB) continue;
        chained.push_back({rope->endA, rope->anchorA});
        chained.push_back({rope->endB, rope->anchorB});
        for (const Part* pulley : RopePulleys(rope))
            chained.insert(chained.end(), {{pulley, 0}, {pulley, 1}});
    }
    // A slot counts as filled if it names no part, if its part has the gear trait, if it is slot 1
    // of a plunger or double charge, or if a rope chain passes through it; the last test is a
    // linear search.
    auto filled = [&](const Part* p, int32_t k) {
        return p->link[k].kind != PartLink::Kind::Part || HasTrait(p->type, kTraitGear) ||
               (k == 1 && (p->type == kPlunger || p->type == kDoubleCharge)) ||
               std::find(chained.begin(), chained.end(), std::pair{p, k}) != chained.end();
    };
    std::vector<std::pair<const Part*, std::string>> faults;
    for (Part* p : parts)
        for (int32_t k = 0; p && k < 2; ++k) {
            if (filled(p, k)) continue;
            faults.push_back({p, GKFormat("its link %d names %s, which no rope or pair links it to", k,
                                          TypeOf(p->link[k].part).c_str())});
            // Both the live and start links are emptied, so a reset does not restore the slot.
            p->link[k] = p->startLink[k] = PartLink{};
        }
    return faults;
}
