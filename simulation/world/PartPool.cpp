/*
 * Hands out Part records from heap blocks held in world.poolBlocks, threaded through next into a
 * free list. NewPart pops from the list and resets the record. FreePart frees what the part owns
 * and pushes it back. Records return to the heap only with their block.
 */
#include "simulation/world/PartPool.h"

#include <new>

#include "simulation/world/PartLinks.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

bool AllocPartPool(SimWorld& world, int32_t n) {
    if (n < 1) return false;
    std::unique_ptr<Part[]> block(new (std::nothrow) Part[static_cast<size_t>(n)]());
    if (!block) return false;
    // The new block is chained, and the old free list hangs after its last part, so a new block's
    // parts come out first.
    for (int32_t i = 0; i + 1 < n; ++i) block[i].next = &block[i + 1];
    block[n - 1].next = world.freeParts;
    world.freeParts = &block[0];
    world.poolBlocks.push_back(std::move(block));
    world.poolSize += n;
    return true;
}

Part* NewPart(SimWorld& world) {
    Part* part = world.freeParts;
    if (!part) return nullptr;
    world.freeParts = part->next;
    *part = Part{};
    return part;
}

void ReleasePartBlocks(Part* part) {
    ReleaseLinks(part);
    if (part->link[0].kind == PartLink::Kind::Properties) {
        // The start slot may name the same block; clearing it stops the check below from deleting
        // that block twice.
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
        // The same sharing applies to point blocks: one held in both slots is deleted once.
        if (start != block) delete start;
        part->link[0] = part->startLink[0] = {};
    }
}

void FreePart(SimWorld& world, Part* part) {
    ReleasePartBlocks(part);
    // The part is not unlinked; FreePartList clears the head after freeing every part instead.
    part->next = world.freeParts;
    world.freeParts = part;
}

void FreePartList(SimWorld& world, Part& head) {
    for (Part* p = head.next; p;) {
        // next is read before FreePart overwrites p->next with the free-list link.
        Part* next = p->next;
        FreePart(world, p);
        p = next;
    }
    head.next = head.prev = nullptr;
}

void FreeBinParts(SimWorld& world) { FreePartList(world, BinPartList(world)); }

void FreeAllParts(SimWorld& world) {
    FreePartList(world, BinPartList(world));
    FreePartList(world, FixedPartList(world));
    FreePartList(world, MovingPartList(world));
    world.context.ClearSelection();
}

void SetDefaultSize(SimWorld& world, Part* part) {
    const PartTypeRecord& record = PartType(world, part->type);
    part->width = record.defaultW;
    part->height = record.defaultH;
}

int32_t FreePartCount(SimWorld& world) {
    int32_t n = 0;
    // Counts by walking the whole free list.
    for (Part* p = world.freeParts; p; p = p->next) ++n;
    return n;
}
