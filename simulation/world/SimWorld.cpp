#include "simulation/world/SimWorld.h"

#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKFont.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"

namespace {

SimWorld world;

void SetUpTypeTable(SimWorld& w) {
    w.records.clear();
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        if (!HasOwnPartRecord(id)) continue;
        w.recordOf[id] = static_cast<uint8_t>(w.records.size());
        w.records.push_back(StaticPartType(id));
    }
    for (int32_t id = 0; id < kPartTypeCount; ++id)
        if (!HasOwnPartRecord(id)) w.recordOf[id] = w.recordOf[PartRecordOwner(id)];
    w.outlineStore.assign(w.records.size(), {});
    w.outlineTables.assign(w.records.size(), {});
}

}  // namespace

SimWorld::SimWorld() : loopSounds(5, GKArrayZeroSlots) { SetUpTypeTable(*this); }

// The animations are released by ResetSimWorld: at exit the resource list may be gone already.
SimWorld::~SimWorld() = default;

SimWorld& Sim() { return world; }

void ResetSimWorld() {
    SimWorld& w = world;
    ReleasePartAnims(w);
    if (w.letterFont) w.letterFont->Remove();
    w.letterFont = nullptr;
    // What placed parts own (property blocks, links) goes with them; the records go with the pool.
    for (Part* head : {&w.fixedList, &w.movingList, &w.binList})
        for (Part* p = head->next; p; p = p->next) ReleasePartBlocks(p);
    w.fixedList = {};
    w.movingList = {};
    w.binList = {};
    w.poolBlocks.clear();
    w.freeParts = nullptr;
    w.poolSize = 0;
    w.pushNodes.clear();
    w.pushFree = nullptr;
    w.pushHead = nullptr;
    SetUpTypeTable(w);
    PartTypeState::ResetAll();
    w.loopSounds.Reset();
    w.loopSounds.blockSize = 5;
    w.loopSounds.flags = GKArrayZeroSlots;
    w.loadTable.clear();
    w.beamTargets.clear();
    w.mappedAir = 33;
    w.mappedGravity = 272;
    w.pickHover = nullptr;
    w.pickFixedPartsOnly = false;
    w.attachFilter = 0;
    w.editAction = 0;
    w.runState = kRunStateStopped;
    w.trialFlip = false;
    w.pokeArea = {};
    w.playfieldCursor = {};
    w.collision = {};
    w.grid = {};
    w.segmentTests = 0;
    w.goals = {};
    w.context = {};
    // The editor's art is the world's to release, like the part animations.
    if (w.draw.handleDashes) w.draw.handleDashes->Remove();
    if (w.draw.handleIcons) w.draw.handleIcons->Remove();
    w.draw = DrawState();
}
