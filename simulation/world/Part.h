#pragma once
#include <cstdint>

#include "simulation/world/FixMath.h"

// The part record and the per-type record. A part is plain data; its type's handlers give it its
// behaviour. Flag words are masks of the named bits below (level files store them masked).

constexpr int32_t kPartTypeCount = 281;

// runFlags
constexpr uint32_t kRunResting = 0x1;
constexpr uint32_t kRunTouchingFixed = 0x2;
constexpr uint32_t kRunTouchingMoving = 0x4;
constexpr uint32_t kRunContactResolved = 0x8;
constexpr uint32_t kRunMadeInRun = 0x10;
constexpr uint32_t kRunCarrierSlide = 0x20;
constexpr uint32_t kRunMoved = 0x40;
constexpr uint32_t kRunMayMirrorY = 0x200;
constexpr uint32_t kRunMayMirrorX = 0x400;
constexpr uint32_t kRunInBin = 0x800;
constexpr uint32_t kRunInMoving = 0x1000;
constexpr uint32_t kRunInFixed = 0x2000;
constexpr uint32_t kRunBelongsFixed = 0x4000;
constexpr uint32_t kRunPlacedByPuzzle = 0x8000;
constexpr uint32_t kRunListBits = kRunInBin | kRunInMoving | kRunInFixed;

// shapeFlags
constexpr uint32_t kShapeWheel = 0x1;
constexpr uint32_t kShapeHasBelt = 0x2;
constexpr uint32_t kShapeAnchor = 0x4;
constexpr uint32_t kShapeSecondAnchor = 0x8;
constexpr uint32_t kShapeMirrorX = 0x10;
constexpr uint32_t kShapeMirrorY = 0x20;
constexpr uint32_t kShapeTicked = 0x40;
constexpr uint32_t kShapeResizeX = 0x80;
constexpr uint32_t kShapeResizeY = 0x100;
constexpr uint32_t kShapeEarlyTick = 0x800;
constexpr uint32_t kShapeCornerContact = 0x1000;
constexpr uint32_t kShapeHidden = 0x2000;
constexpr uint32_t kShapeCountsFixed = 0x8000;
constexpr uint32_t kShapeFlipBits = kShapeMirrorX | kShapeMirrorY;

// playFlags
constexpr uint32_t kPlayGuest = 0x1;
constexpr uint32_t kPlayHost = 0x2;
constexpr uint32_t kPlaySensorLive = 0x4;
constexpr uint32_t kPlayKeptInField = 0x8;
constexpr uint32_t kPlayRiding = 0x10;
constexpr uint32_t kPlayInLayers = 0x20;
constexpr uint32_t kPlayLocked = 0x40;
constexpr uint32_t kPlayFixedPickOnly = 0x80;
constexpr uint32_t kPlayBuilderMark = 0x100;
constexpr uint32_t kPlayGravityReversed = 0x800;
constexpr uint32_t kPlayScenery = 0x1000;
constexpr uint32_t kPlayJoiningWall = 0x2000;
constexpr uint32_t kPlayOutOfPlay = 0x4000;

// FlipCode
constexpr int32_t kFlipX = 1;
constexpr int32_t kFlipY = 2;
constexpr int32_t kFlipTurn = 15;

// One outline point: x, y inside the image from its top-left, and the direction of the edge that
// leaves the point (an Angle16 in the low 16 bits).
struct OutlinePoint {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t direction = 0;
};

// A type's outlines: variants x frames frames of pointsPerFrame points each, stored one after
// another; frame k + v F is frame k's variant v (as loaded, left-right, top-bottom, both ways).
struct OutlineTable {
    int32_t frames = 0;    // F
    int32_t variants = 0;  // V
    int32_t pointsPerFrame = 0;
    OutlinePoint* points = nullptr;  // variants * frames * pointsPerFrame
    int32_t FrameCount() const { return frames * variants; }
    OutlinePoint* Frame(int32_t k) {
        return k >= 0 && k < FrameCount() ? points + k * pointsPerFrame : nullptr;
    }
};

struct Part;
struct RopeLink;
struct BeltLink;

// The programmable ball's own physical properties.
struct PartPropertyBlock {
    int32_t density = 0;
    int32_t elasticity = 0;
    int32_t friction = 0;
    int32_t gravityStep = 0;
};

// The most segments of a light beam's path; a path of the most segments has one point more.
constexpr int32_t kBeamSegments = 16;
constexpr int32_t kBeamPoints = kBeamSegments + 1;

// A light emitter's laid-out path: point 0 is where the beam leaves it, segment k runs from point
// k to point k + 1.
struct LightPointBlock {
    IntPoint points[kBeamPoints] = {};
};

// A neighbour slot: a part (pulley chain, meshed gear) or, in the first slot of types 87 and
// 91-95, the part's property or point block.
struct PartLink {
    enum class Kind : uint8_t { Empty, Part, Properties, Points };
    Kind kind = Kind::Empty;
    union {
        Part* part = nullptr;
        PartPropertyBlock* properties;
        LightPointBlock* points;
    };
    Part* AsPart() const { return kind == Kind::Part ? part : nullptr; }
};

// Points a part without a type outline table keeps of its own (walls 4, the straight pipe 8).
constexpr int32_t kOwnOutlinePoints = 8;

struct Part {
    Part* next = nullptr;
    Part* prev = nullptr;  // the list head for the first part of a list
    int32_t type = 0;
    uint32_t runFlags = 0;
    uint32_t shapeFlags = 0;
    uint32_t playFlags = 0;
    int32_t frame = 0;
    int32_t prevFrame = 0;
    int32_t olderFrame = 0;
    int32_t activation = 0;
    int32_t redrawCode = 0;
    Fix9 fixX = 0, fixY = 0;
    int32_t x = 0, y = 0;
    int32_t prevX = 0, prevY = 0;
    int32_t boxX = 0, boxY = 0;
    int32_t prevBoxX = 0, prevBoxY = 0;
    Fix9 vx = 0, vy = 0;
    int32_t mass = 0;
    int32_t momentum = 0;
    int32_t imageW = 0, imageH = 0;
    int32_t boxW = 0, boxH = 0;
    int32_t prevBoxW = 0, prevBoxH = 0;
    int32_t extentX = 0, extentY = 0, extentW = 0, extentH = 0;
    int32_t width = 0, height = 0;
    BeltLink* belt = nullptr;
    int8_t wheelCentreX = 0, wheelCentreY = 0;
    int32_t wheelRadius = 0;
    PartLink link[2];
    PartLink startLink[2];
    Part* seat[2] = {};
    RopeLink* rope[2] = {};
    int8_t anchorX[2] = {}, anchorY[2] = {};
    int8_t sensorX = 0, sensorY = 0;
    Part* layerNext[2] = {};
    Part* chainNext = nullptr;
    int32_t overlapX = 0, overlapY = 0;
    uint8_t seatIndex = 0;
    uint8_t layer = 0;
    int32_t pointsPerFrame = 0;
    OutlinePoint* outline = nullptr;  // into the type's table or into ownOutline
    Part* contact = nullptr;
    uint8_t contactSide[2] = {};
    uint16_t contactAngle = 0;
    int32_t contactEdge = 0;
    int32_t startX = 0, startY = 0;
    // The size before the run first changed it (a blasted wall); 0 while it has not. The machine
    // reset gives it back.
    int32_t startW = 0, startH = 0;
    int32_t startFrame = 0;
    int32_t startActivation = 0;
    uint32_t startShapeFlags = 0;
    int32_t value = 0, prevValue = 0;
    int32_t value2 = 0, prevValue2 = 0;
    int32_t gridSlot = -1;  // its place in the collision grid's walk (-1: never filed)
    // Storage of an outline of the part's own, so that no part needs the heap during a run.
    OutlinePoint ownOutline[kOwnOutlinePoints] = {};
};

// Is the part hidden (the shape flag 0x2000)?
inline bool IsHidden(const Part* part) { return part->shapeFlags & kShapeHidden; }
// Is the part in play: neither hidden nor put out of play?
inline bool InPlay(const Part* part) { return !IsHidden(part) && !(part->playFlags & kPlayOutOfPlay); }
// Is the part mirrored left-right?
inline bool IsMirrored(const Part* part) { return part->shapeFlags & kShapeMirrorX; }

// Handler slots, in order. The world the part is in comes first, then the part.
struct SimWorld;
using PartCollideFn = int32_t (*)(SimWorld& world, Part* mover);
using PartTickFn = void (*)(SimWorld& world, Part* part);
using PartRefreshShapeFn = void (*)(SimWorld& world, Part* part);
using PartFlipFn = void (*)(SimWorld& world, Part* part, int32_t code);
using PartResizedFn = void (*)(SimWorld& world, Part* part);
using PartPulledFn = int32_t (*)(SimWorld& world, Part* sender, Part* receiver, int32_t anchor,
                                 uint32_t direction, int32_t mass, int32_t momentum);
using PartDrawFn = void (*)(SimWorld& world, Part* part, int32_t layer);
using PartSetUpFn = int32_t (*)(SimWorld& world, Part* part);  // part may be null: the type-wide set-up

constexpr uint8_t kNoLayer = 255;

struct PartTypeRecord {
    PartCollideFn Collide = nullptr;
    PartTickFn Tick = nullptr;
    PartRefreshShapeFn RefreshShape = nullptr;
    PartFlipFn Flip = nullptr;
    PartResizedFn Resized = nullptr;
    PartPulledFn Pulled = nullptr;
    PartDrawFn Draw = nullptr;
    PartSetUpFn SetUp = nullptr;
    uint8_t layer[2] = {7, kNoLayer};
    int32_t pointsPerFrame = 0;
    uint32_t initRunFlags = 0, initShapeFlags = 0, initPlayFlags = 0;
    int32_t defaultW = 0, defaultH = 0;
    int32_t maxW = 0, maxH = 0;
    int32_t minW = 0, minH = 0;
    int32_t density = 0;
    int32_t mass = 0;
    int32_t elasticity = 0;
    int32_t friction = 0;
    int32_t gravityStep = 0;
    int32_t terminalSpeed = 0;
    int32_t imageW = 0, imageH = 0;
    OutlineTable* outlines = nullptr;
};
