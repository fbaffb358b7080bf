#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "core/GKArray.h"
#include "core/GKRandom.h"
#include "simulation/world/DrawState.h"
#include "simulation/world/GoalTable.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeState.h"
#include "simulation/world/SimContext.h"

struct SimWorld;

struct CollisionGrid;
struct GKBitmap;
struct PairAnswers;
class GKBuffer;
class GKFont;
class KogAnim;

// Calls up into the game and facts of the interface, filled by the game at start-up. Every hook
// may be left empty: the simulation then does without (GameExit without a hook aborts).
struct SimHooks {
    void (*rebuildPartsBin)(int32_t how) = nullptr;                          // PartsBin::Rebuild
    int32_t (*firstInDisplayOrder)(int32_t typeA, int32_t typeB) = nullptr;  // the type listed first
    void (*gameExit)(int32_t code) = nullptr;                                // ends the program
    void (*pumpCurrentLoop)(int32_t rate) = nullptr;                         // the current loop's Pump
    // The playfield hotspot's rectangle and buffer; false when there is no such hotspot.
    bool (*findHotspotArea)(int32_t id, GKRect* rect, GKBuffer** buffer) = nullptr;
    // Draws every interface hotspot on the buffer that meets the rectangle (clip already set).
    void (*redrawHotspotsIn)(GKBuffer* buffer, const GKRect& rect) = nullptr;
    void (*showRefreshState)(int32_t state) = nullptr;  // the refresh button's image
    GKBitmap* (*partIcon)(int32_t type) = nullptr;      // the parts-bin icon of a type, or null
    void (*drawHintMarker)() = nullptr;                 // the current hint marker
    // The editor's picking, which the drawing asks about a belt being laid or a wheel being carried:
    // the free wheel under the cursor (FreeWheelAtCursor) and whether the cursor is over the
    // playfield (CursorOverPlayfield). Empty, no wheel is under the cursor and none is carried off.
    Part* (*freeWheelAtCursor)(SimWorld& world) = nullptr;
    bool (*cursorOverPlayfield)(const SimWorld& world) = nullptr;
};

// The area PokePart tests hot spots against, in playfield pixels (each range either way round).
struct PokeArea {
    int32_t x1 = 0, x2 = 0;
    int32_t y1 = 0, y2 = 0;
};

// The cursor shape the editor wants over the playfield, and the last wanted one that was not 1.
struct PlayfieldCursorState {
    int32_t wanted = 0;
    int32_t remembered = 0;
};

struct PushNode {
    PushNode* next = nullptr;
    Part* part = nullptr;
    int32_t key = 0;
};

struct LoopSoundRow {
    uint32_t id = 0;
    int32_t keepAlive = 0;
};

// State of one CollidePart call and the two sweeps it makes.
struct CollisionContext {
    Part* mover = nullptr;
    Part* other = nullptr;
    Part* previous = nullptr;
    uint16_t previousAngle = 0;
    int32_t previousQuadrant = 0;
    int32_t dx = 0, dy = 0;
    uint16_t motionAngle = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the mover's swept rectangle
    int32_t centreX = 0, centreY = 0;
    bool hit = false;
    // The mover's bounds were updated at (boundsX, boundsY) just before: only its place changes
    // from there, and its pairs' answers are kept and met again.
    bool boundsFresh = false;
    int32_t boundsX = 0, boundsY = 0;
    PairAnswers* answers = nullptr;  // the world's, fetched once for the call
};

// A part a light beam can meet and its box, gathered once per traced path.
struct BeamTarget {
    Part* part = nullptr;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A piece of the world only physics/ knows the type of: it makes it and gives its deleter.
template <typename T>
using PhysicsOwned = std::unique_ptr<T, void (*)(T*)>;

// Every piece of the simulation's state, in one place with one reset.
struct SimWorld {
    // A world draws its parts' chances from a generator of its own, or from `shared` (the game's
    // world draws from the program's global generator, which the game stirs between runs).
    explicit SimWorld(GKRandomAdditive* shared = nullptr);
    ~SimWorld();
    SimWorld(const SimWorld&) = delete;
    SimWorld& operator=(const SimWorld&) = delete;

    // List heads: a head acts as a node whose next is the list's first part.
    Part fixedList;
    Part movingList;
    Part binList;

    std::vector<std::unique_ptr<Part[]>> poolBlocks;
    Part* freeParts = nullptr;
    int32_t poolSize = 0;  // records in every pool block

    std::vector<PushNode> pushNodes;
    PushNode* pushFree = nullptr;
    PushNode* pushHead = nullptr;
    int32_t seesawPassDepth = 0;  // seesaws passing one pull on from rope to rope, nested

    // The part-type table: id -> record index; the records start as the program's static data.
    uint8_t recordOf[kPartTypeCount] = {};
    std::vector<PartTypeRecord> records;
    std::vector<std::vector<OutlinePoint>> outlineStore;  // points of each record's own table
    std::vector<OutlineTable> outlineTables;              // each record's own table
    KogAnim* partAnims[kPartTypeCount] = {};
    GKFont* letterFont = nullptr;              // the letter block's, loaded by its type-wide set-up
    PartTypeState typeStates[kPartTypeCount];  // key frames and idle countdowns per type id
    GKArray<LoopSoundRow> loopSounds;

    std::vector<Part*> loadTable;         // the level reader's index -> part table
    std::vector<BeamTarget> beamTargets;  // scratch of the beam trace, kept to spare allocations

    int32_t mappedAir = 33;
    int32_t mappedGravity = 272;

    Part* pickHover = nullptr;
    bool pickFixedPartsOnly = false;
    int32_t attachFilter = 0;
    int32_t editAction = 0;
    int32_t runState = 4096;
    bool trialFlip = false;
    PokeArea pokeArea;
    PlayfieldCursorState playfieldCursor;
    CollisionContext collision;
    // The collision grid and the pair answers: physics/ makes them at their first use and hands
    // over their deleter, the world holds them without their types. The world counts what they
    // depend on, each change of the part lists and each load or unload of an outline table; they
    // catch up on those counts at their next call (nothing reads them in between).
    PhysicsOwned<CollisionGrid> grid{nullptr, nullptr};
    PhysicsOwned<PairAnswers> pairAnswers{nullptr, nullptr};
    uint32_t listChanges = 0;
    uint32_t outlineLoads = 0;
    int64_t segmentTests = 0;    // edge crossings tested, for the benchmarks
    int64_t keptCollisions = 0;  // first collisions taken again, for the benchmarks
    GoalTable goals;

    SimContext context;
    SimHooks hooks;
    DrawState draw;

    GKRandomAdditive ownRandom;
    GKRandomAdditive* random = &ownRandom;  // the generator the parts draw from
};

constexpr int32_t kEditActionCarry = 9;  // editAction while a part is carried

constexpr int32_t kRunStateStopped = 4096;
constexpr int32_t kRunStateRunning = 8192;
constexpr int32_t kRunStateSolved = 512;

// The game's world: the one its screens, the tools and most tests play in. The simulation itself
// works only on the world it is handed.
SimWorld& Sim();
// Puts the world back to its start: parts, pool, push queue, loaded types, animations, loop sounds
// and context. The hooks (the game fills them once) and the generator are kept.
void ResetSimWorld(SimWorld& world);
