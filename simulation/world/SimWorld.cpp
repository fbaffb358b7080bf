/*
 * Holds the game's one world, the part-type table set-up shared by the constructor and the reset,
 * and the reset that returns a world to its start. The type table gives each type id with a record
 * of its own a fresh copy of the static data, and points every other id at its owner's record.
 * ResetSimWorld releases what the parts and types own while the lists still reach them, then
 * clears the lists, pool and push queue and rebuilds the table and type states. The hooks and the
 * generator are left as they are.
 */
#include "simulation/world/SimWorld.h"

#include "graphics/GKAnim.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKFont.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"

namespace {

// The game's world draws from the program's global generator rather than its own; Sim hands out
// this object.
SimWorld gameWorld(&GKGlobalRandom);

// Two passes: the first numbers the types that own a record in id order, and the second copies the
// owner's index to the rest. Example: if types 0 and 2 own records and type 1 is owned by 0,
// recordOf becomes {0, 0, 1}.
void SetUpTypeTable(SimWorld& w) {
    // Clearing first means a reset starts again from the static data, dropping any changes made to
    // the records.
    w.records.clear();
    for (int32_t id = 0; id < kPartTypeCount; ++id) {
        if (!HasOwnPartRecord(id)) continue;
        w.recordOf[id] = static_cast<uint8_t>(w.records.size());
        w.records.push_back(StaticPartType(id));
    }
    for (int32_t id = 0; id < kPartTypeCount; ++id)
        if (!HasOwnPartRecord(id)) w.recordOf[id] = w.recordOf[PartRecordOwner(id)];
    // One outline slot per record, all emptied, so no record keeps a table loaded before.
    w.outlineStore.assign(w.records.size(), {});
    w.outlineTables.assign(w.records.size(), {});
}

}  // namespace

// These are the same block size and flags that ResetSimWorld sets again after Reset.
SimWorld::SimWorld(GKRandomAdditive* shared) : loopSounds(5, GKArrayZeroSlots) {
    if (shared) random = shared;
    SetUpTypeTable(*this);
}

// The animations are released by ResetSimWorld: at exit the resource list may be gone already.
SimWorld::~SimWorld() = default;

SimWorld& Sim() { return gameWorld; }

// The order matters: each list is walked from its head to free the part blocks before the heads
// are emptied, and only then is the pool freed.
void ResetSimWorld(SimWorld& world) {
    ReleasePartAnims(world);
    if (world.letterFont) world.letterFont->Remove();
    world.letterFont = nullptr;
    // What placed parts own (property blocks, links) goes with them; the records go with the pool.
    for (Part* head : {&world.fixedList, &world.movingList, &world.binList})
        for (Part* p = head->next; p; p = p->next) ReleasePartBlocks(p);
    world.fixedList = {};
    world.movingList = {};
    world.binList = {};
    world.poolBlocks.clear();
    // freeParts and the push pointers pointed into the freed blocks and nodes, so they are nulled
    // with them.
    world.freeParts = nullptr;
    world.poolSize = 0;
    world.pushNodes.clear();
    world.pushFree = nullptr;
    world.pushHead = nullptr;
    SetUpTypeTable(world);
    PartTypeState::ResetAll(world);
    world.loopSounds.Reset();
    world.loopSounds.blockSize = 5;
    world.loopSounds.flags = GKArrayZeroSlots;
    world.loadTable.clear();
    world.beamTargets.clear();
    // These are the member initialisers' values again; the run state goes back to stopped.
    world.mappedAir = 33;
    world.mappedGravity = 272;
    world.pickHover = nullptr;
    world.pickFixedPartsOnly = false;
    world.attachFilter = 0;
    world.editAction = 0;
    world.runState = kRunStateStopped;
    world.trialFlip = false;
    world.pokeArea = {};
    world.playfieldCursor = {};
    world.collision = {};
    // The deleters physics supplied free the grid and pair answers; physics makes them again at
    // their next use, and the counters they catch up on restart at zero with them.
    world.grid.reset();
    world.pairAnswers.reset();
    world.listChanges = 0;
    world.outlineLoads = 0;
    world.segmentTests = 0;
    world.keptCollisions = 0;
    world.goals = {};
    world.context = {};
    // The editor's art is the world's to release, like the part animations.
    if (world.draw.handleDashes) world.draw.handleDashes->Remove();
    if (world.draw.handleIcons) world.draw.handleIcons->Remove();
    world.draw = DrawState();
}
