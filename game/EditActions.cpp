#include "game/EditActions.h"

#include "game/OpenLevel.h"
#include "simulation/draw/Attachments.h"
#include "simulation/physics/Hosts.h"
#include "simulation/physics/Links.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kPairFirst = 22, kPairSecond = 55;

bool IsPairType(int32_t type) { return type == kPairFirst || type == kPairSecond; }

// The goal row of a part leaves the table (RemoveGoal: in the builder modes only).
void DropGoalRow(Part* part) {
    Part* selected = Sim().context.selectedPart;
    Sim().context.selectedPart = part;
    RemoveGoal();
    Sim().context.selectedPart = selected;
}

// Into the parts bin, then lets go of what was joined to it.
void ToBin(Part* part) {
    Part* selected = Sim().context.selectedPart;
    ReturnPartToBin(part);
    Sim().context.selectedPart = part;
    DetachHeldPart();
    Sim().context.selectedPart = selected == part && !(part->runFlags & kRunInBin) ? nullptr : selected;
}

}  // namespace

void RemovePartToBin() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    if (!part) return;
    MarkPartMoved(part);
    if (part->type == kBeltType) {
        DetachBelt(part);
        DiscardPart(part);
    } else if (IsRopeType(part->type)) {
        DetachRopeLinks(part, true);
        DiscardPart(part);
    } else {
        if (IsPairType(part->type)) {
            if (Part* partner = part->link[1].AsPart()) {
                // A 55 is always freed on its way to the bin: a goal row naming it would be left
                // pointing at a freed record, so in the play modes it names the 22 instead.
                Part* first = part->type == kPairFirst ? part : partner;
                Part* second = part->type == kPairFirst ? partner : part;
                if (!IsBuilderMode(w.context.gameMode) && FindGoalRow(second) && !FindGoalRow(first))
                    w.goals.rows[FindGoalRow(second) - 1].part = first;
                MarkPartMoved(partner);
                DropGoalRow(partner);
                partner->link[1] = partner->startLink[1] = PartLink{};
                ToBin(partner);
            }
            part->link[1] = part->startLink[1] = PartLink{};
        }
        DropGoalRow(part);
        ToBin(part);
    }
    w.editAction = 0;
}
