#include "game/EditActions.h"

#include <algorithm>

#include "core/GKInputState.h"
#include "game/EditorState.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/LoopSteps.h"
#include "game/OpenLevel.h"
#include "game/TwoPlayerState.h"
#include "simulation/draw/Attachments.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/edit/Hosts.h"
#include "simulation/edit/Picking.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/physics/PartMaking.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "sound/GKSoundDevice.h"

namespace {

constexpr int32_t kGridStep = 16;
constexpr int32_t kHandleReach = 10;  // the edge follows the mouse this far beyond it
// The bits of the source's shape flags a duplicate keeps.
constexpr uint32_t kDuplicateShapeMask = 0xAFBD;

// The goal row of a part leaves the table (RemoveGoal: in the builder modes only).
void DropGoalRow(Part* part) {
    Part* selected = Sim().context.selectedPart;
    Sim().context.SelectPart(part);
    RemoveGoal(Sim());
    Sim().context.SelectPart(selected);
}

// Into the parts bin, then lets go of what was joined to it.
void ToBin(Part* part) {
    Part* selected = Sim().context.selectedPart;
    ReturnPartToBin(Sim(), part);
    Sim().context.SelectPart(part);
    DetachHeldPart(Sim());
    Sim().context.SelectPart(selected == part && !(part->runFlags & kRunInBin) ? nullptr : selected);
}

void Resized(Part* part) {
    if (auto fn = PartType(Sim(), part->type).Resized) fn(Sim(), part);
}
void Flip(Part* part, int32_t code) {
    if (auto fn = PartType(Sim(), part->type).Flip) fn(Sim(), part, code);
    part->startShapeFlags = part->shapeFlags;
}

int32_t MouseInPlayfieldX() { return GKInputState.mouseX + Sim().context.scrollX; }
int32_t MouseInPlayfieldY() { return GKInputState.mouseY + Sim().context.scrollY; }

// One axis of a resize: the part's position and size on it, the type's limits and the mouse.
struct EdgeAxis {
    int32_t Part::*pos;
    int32_t Part::*size;
    int32_t Part::*start;
    int32_t min, max;
    int32_t mouse;
    bool low;  // the left or top edge (the position moves with it)
};

void ApplyEdge(Part* part, const EdgeAxis& a, int32_t pos, int32_t size) {
    part->*a.pos = pos;
    part->*a.size = size;
    if (a.low) part->*a.start = pos;
    Resized(part);
    RefreshShape(part);
    UpdateBounds(Sim(), part);
}

// Moves one edge towards the mouse in whole grid steps, within the type's sizes, backing off while
// the part overlaps another. True when the edge moved.
bool MoveEdge(Part* part, const EdgeAxis& a) {
    const int32_t pos = part->*a.pos, size = part->*a.size;
    const int32_t oldEdge = a.low ? pos : pos + size;
    const int32_t target = a.low ? a.mouse + kHandleReach : a.mouse - kHandleReach;
    const int32_t edge = (target & ~(kGridStep - 1)) | (oldEdge & (kGridStep - 1));
    int32_t newSize = std::clamp(a.low ? pos + size - edge : edge - pos, a.min, std::max(a.min, a.max));
    if (newSize == size) return false;
    auto posFor = [&](int32_t s) { return a.low ? pos + size - s : pos; };
    ApplyEdge(part, a, posFor(newSize), newSize);
    while (PartsOverlap(Sim(), part)) {
        newSize -= kGridStep;
        if (newSize < a.min) {
            ApplyEdge(part, a, pos, size);
            break;
        }
        ApplyEdge(part, a, posFor(newSize), newSize);
    }
    return part->*a.size != size;
}

bool MoveEdgeOfCode(Part* part, int32_t code) {
    const PartTypeRecord& t = PartType(Sim(), part->type);
    const EdgeAxis horizontal{&Part::x, &Part::width,        &Part::startX, t.minW,
                              t.maxW,   MouseInPlayfieldX(), true};
    const EdgeAxis vertical{&Part::y, &Part::height,       &Part::startY, t.minH,
                            t.maxH,   MouseInPlayfieldY(), true};
    EdgeAxis a = code == kEditResizeLeft || code == kEditResizeRight ? horizontal : vertical;
    a.low = code == kEditResizeLeft || code == kEditResizeTop;
    return MoveEdge(part, a);
}

// The copy takes the source's look, size and the settings a player gave it.
void CopyLook(Part* copy, const Part* source) {
    MovePartToList(Sim(), copy);
    copy->playFlags &= ~kPlayLocked;
    copy->frame = source->frame;
    copy->shapeFlags = copy->startShapeFlags = source->shapeFlags & kDuplicateShapeMask;
    copy->width = source->width;
    copy->height = source->height;
    Resized(copy);
    copy->startFrame = copy->frame;
    UpdateBounds(Sim(), copy);
    if (HasTrait(source->type, kTraitKeepsValue)) copy->value = source->value;
    if (source->type == kProgBall) {
        const PartPropertyBlock* from =
            source->link[0].kind == PartLink::Kind::Properties ? source->link[0].properties : nullptr;
        PartPropertyBlock* to =
            copy->link[0].kind == PartLink::Kind::Properties ? copy->link[0].properties : nullptr;
        if (from && to) *to = *from;
        copy->mass = source->mass;
    }
    RefreshShape(copy);
}

// The part a duplicate is made from: a new record in the builder, the bin's next in play.
Part* DuplicateSource(int32_t type) {
    if (Sim().context.InBuilderMode()) {
        if (!EnoughFreeRecords()) {
            ShowEditMessage(5, 7);
            return nullptr;
        }
        Part* part = CreatePart(Sim(), type);
        if (part) InsertPartSorted(Sim(), part, BinPartList(Sim()), 0);
        return part;
    }
    for (Part* p : Parts(Sim(), kListBin))
        if (p->type == type) return CanTakePart() ? p : nullptr;
    return nullptr;
}

}  // namespace

void RefreshShape(Part* part) {
    if (auto fn = PartType(Sim(), part->type).RefreshShape) fn(Sim(), part);
}

void PlayEditSound(uint32_t id) { GKSoundPlay(id, 0, 0, 0, -1, 0); }

void ShowEditMessage(int section, int item) {
    ShowMessage(GameText::Get(section, item), GameText::GetCommon(0), nullptr);
}

bool EnoughFreeRecords() { return FreePartCount(Sim()) >= kFreeRecordsForNewPart; }

bool IsPairType(int32_t type) { return type == kPlunger || type == kDoubleCharge; }
int32_t PairPartnerType(int32_t type) { return type == kPlunger ? kDoubleCharge : kPlunger; }
Part* PairPartner(const Part* part) {
    return part && IsPairType(part->type) ? part->link[1].AsPart() : nullptr;
}

void RemovePartToBin() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    if (!part) return;
    MarkPartMoved(w, part);
    if (part->type == kBelt) {
        DetachBelt(w, part);
        DiscardPart(w, part);
    } else if (IsRopeType(part->type)) {
        DetachRopeLinks(w, part, true);
        DiscardPart(w, part);
    } else {
        if (IsPairType(part->type)) {
            if (Part* partner = part->link[1].AsPart()) {
                // A 55 is always freed on its way to the bin: a goal row naming it would be left
                // pointing at a freed record, so in the play modes it names the 22 instead.
                Part* first = part->type == kPlunger ? part : partner;
                Part* second = part->type == kPlunger ? partner : part;
                if (!w.context.InBuilderMode() && FindGoalRow(w, second) && !FindGoalRow(w, first))
                    w.goals.rows[FindGoalRow(w, second) - 1].part = first;
                MarkPartMoved(w, partner);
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

void PickUpPart() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    if (!part) return;
    EditorState& e = Editor();
    e.grabOffsetX = MouseInPlayfieldX() - part->x;
    e.grabOffsetY = MouseInPlayfieldY() - part->y;
    InvalidateAttachments(w, part, 3);
    InvalidatePart(w, part, 3);
    if (part->type == kBelt) {
        // The belt lifts off its second wheel and stays on its first while it is carried.
        Part* first = part->belt ? part->belt->wheelA : nullptr;
        DetachBelt(w, part);
        if (first && part->belt) {
            part->belt->wheelA = first;
            first->belt = part->belt;
            first->shapeFlags |= kShapeHasBelt;
            first->startShapeFlags = first->shapeFlags;
        }
    } else if (IsRopeType(part->type)) {
        RopeLink* link = part->rope[0];
        e.ropeTip = link && link->endB ? link->endB->link[link->anchorB].AsPart() : nullptr;
        DetachRopeLinks(w, part, false);
    } else {
        ReturnPartToBin(w, part);
    }
    w.editAction = kEditActionCarry;
}

void FlipPartX() {
    Part* part = Sim().context.selectedPart;
    if (!part) return;
    Flip(part, kFlipX);
    UpdateBounds(Sim(), part);
}

void FlipPartY() {
    Part* part = Sim().context.selectedPart;
    if (!part) return;
    Flip(part, kFlipY);
    UpdateBounds(Sim(), part);
}

void RotatePart() {
    Part* part = Sim().context.selectedPart;
    if (!part) return;
    // The controls offer the turn only when some turn fits; the bound keeps a part that fits in
    // none of them from turning for ever.
    for (int32_t k = 0; k < kMaxTurnTrials; ++k) {
        Flip(part, kFlipTurn);
        if (!PartsOverlap(Sim(), part) && (!part->belt || BeltInReach(Sim(), part->belt))) break;
    }
    UpdateBounds(Sim(), part);
}

void ResizeByHandle() {
    SimWorld& w = Sim();
    Part* part = w.context.selectedPart;
    if (!part) return;
    if (!(w.editAction & kEditResizing)) {
        if (GKInputState.left & (GKButtonPressed | GKButtonDoubleClicked)) {
            w.editAction |= kEditResizing;
            RecordTurnMove();
        }
        return;
    }
    if (MoveEdgeOfCode(part, w.editAction & ~kEditResizing)) {
        Resized(part);
        UpdateBounds(w, part);
        InvalidateAttachments(w, part, 3);
        InvalidatePart(w, part, 3);
        UpdateAttachments(w, part, 2);
    }
    if (!(GKInputState.left & GKButtonDown)) {
        w.editAction = 0;
        w.context.ClearSelection();
    }
}

bool DuplicatePart() {
    SimWorld& w = Sim();
    Part* source = w.context.selectedPart;
    if (!source) return false;
    Part* copy = DuplicateSource(source->type);
    if (!copy) return false;
    PlayEditSound(kSoundDuplicate);
    Editor().grabOffsetX = source->boxW / 2;
    Editor().grabOffsetY = source->boxH / 2;
    CopyLook(copy, source);
    w.context.SelectPart(copy);
    w.editAction = kEditActionCarry;
    ReturnPartToBin(w, copy);
    PartsBinRebuildStep(0);
    NoteTakenPart(copy);
    return true;
}
