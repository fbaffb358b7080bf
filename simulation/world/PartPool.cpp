#include "simulation/world/PartPool.h"

#include <new>

#include "simulation/parts/Beams.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

bool AllocPartPool(int32_t n) {
    if (n < 1) return false;
    SimWorld& w = Sim();
    std::unique_ptr<Part[]> block(new (std::nothrow) Part[static_cast<size_t>(n)]());
    if (!block) return false;
    for (int32_t i = 0; i + 1 < n; ++i) block[i].next = &block[i + 1];
    block[n - 1].next = w.freeParts;
    w.freeParts = &block[0];
    w.poolBlocks.push_back(std::move(block));
    w.poolSize += n;
    return true;
}

Part* NewPart() {
    SimWorld& w = Sim();
    Part* part = w.freeParts;
    if (!part) return nullptr;
    w.freeParts = part->next;
    *part = Part{};
    return part;
}

void ReleasePartBlocks(Part* part) {
    ReleaseLinks(part);
    if (part->link[0].kind == PartLink::Kind::Properties) {
        bool shared = part->startLink[0].kind == PartLink::Kind::Properties &&
                      part->startLink[0].properties == part->link[0].properties;
        delete part->link[0].properties;
        if (shared) part->startLink[0] = {};
        part->link[0] = {};
    }
    if (part->startLink[0].kind == PartLink::Kind::Properties) {
        delete part->startLink[0].properties;
        part->startLink[0] = {};
    }
    // A light emitter's point block, held in both first slots.
    if (part->link[0].kind == PartLink::Kind::Points || part->startLink[0].kind == PartLink::Kind::Points) {
        LightPointBlock* block =
            part->link[0].kind == PartLink::Kind::Points ? part->link[0].points : nullptr;
        LightPointBlock* start =
            part->startLink[0].kind == PartLink::Kind::Points ? part->startLink[0].points : nullptr;
        delete block;
        if (start != block) delete start;
        part->link[0] = part->startLink[0] = {};
    }
}

void FreePart(Part* part) {
    ReleasePartBlocks(part);
    SimWorld& w = Sim();
    part->next = w.freeParts;
    w.freeParts = part;
}

bool InitPartOfType(Part* part, int32_t type) {
    const PartTypeRecord& record = PartType(type);
    part->type = type;
    part->runFlags = record.initRunFlags;
    part->shapeFlags = record.initShapeFlags;
    part->playFlags = record.initPlayFlags;
    part->width = part->boxW = record.defaultW;
    part->height = part->boxH = record.defaultH;
    part->pointsPerFrame = record.pointsPerFrame;
    part->mass = record.mass;
    part->startX = part->startY = -1;
    if (record.SetUp && !record.SetUp(part)) return false;
    record.RefreshShape(part);
    part->startShapeFlags = part->shapeFlags;
    UpdateBounds(part);
    return true;
}

Part* CreatePart(int32_t type) {
    Part* part = NewPart();
    if (!part) return nullptr;
    if (!InitPartOfType(part, type)) {
        FreePart(part);
        return nullptr;
    }
    return part;
}

Part* CreateOrReusePart(int32_t type) {
    for (Part* p : Parts(kListFixed | kListMoving)) {
        if (p->type != type || !(p->shapeFlags & kShapeHidden) || !(p->runFlags & kRunMadeInRun)) continue;
        UnlinkPart(p);
        ReleasePartBlocks(p);
        *p = Part{};
        if (InitPartOfType(p, type)) {
            p->runFlags |= kRunMadeInRun;
            return p;
        }
        FreePart(p);
        break;
    }
    Part* part = CreatePart(type);
    if (part) part->runFlags |= kRunMadeInRun;
    return part;
}

void FreePartList(Part& head) {
    for (Part* p = head.next; p;) {
        Part* next = p->next;
        FreePart(p);
        p = next;
    }
    head.next = head.prev = nullptr;
}

void FreeBinParts() { FreePartList(BinPartList()); }

void FreeAllParts() {
    FreePartList(BinPartList());
    FreePartList(FixedPartList());
    FreePartList(MovingPartList());
    Sim().context.selectedPart = nullptr;
}

void SetDefaultSize(Part* part) {
    const PartTypeRecord& record = PartType(part->type);
    part->width = record.defaultW;
    part->height = record.defaultH;
}

int32_t FreePartCount() {
    int32_t n = 0;
    for (Part* p = Sim().freeParts; p; p = p->next) ++n;
    return n;
}
