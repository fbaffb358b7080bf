/*
 * Holds the builder's fixed listing order of part type ids and the rules that sort types into the
 * parts-bin categories. The bin's builder layout walks the order table from front to back, and
 * FirstInDisplayOrder scans it the same way. InPartsBinCategory mixes fixed lists of type ids with
 * tests on each type's initial play and shape flags, read from the current simulation's type
 * table. CategoryOfKey and CategoryOfTab turn a key or tab into a category number that
 * InPartsBinCategory accepts. HolidayAllows keeps a few types out unless their holiday flag is
 * set.
 */
#include "game/PartDisplayOrder.h"

#include <algorithm>

#include "game/Holidays.h"
#include "simulation/parts/PartFamilies.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {

// clang-format off
constexpr int32_t kDisplayOrder[] = {
    0, 9, 68, 43, 59, 63, 87, 28, 44, 1, 125, 83, 84, 48, 85, 56, 60, 82, 46, 47, 97, 98, 57, 88, 106,
    105, 104, 103, 102, 126, 101, 2, 100, 99, 118, 119, 117, 73, 53, 4, 79, 109, 139, 3, 10, 76, 7, 23,
    77, 37, 27, 17, 108, 11, 25, 29, 30, 138, 45, 78, 75, 18, 19, 36, 80, 70, 74, 22, 67, 107, 62, 24,
    51, 81, 137, 50, 26, 120, 21, 38, 96, 91, 92, 93, 95, 94, 148, 6, 31, 5, 8, 14, 86, 40, 89, 90, 16,
    69, 39, 64, 116, 13, 35, 58, 66, 52, 42, 12, 15, 61, 54, 71, 136, 32, 33, 34, 65, 127, 121, 122,
    123, 124, 203, 205, 271, 280, 110, 141, 111, 142, 112, 140, 113, 114, 143, 115, 128, 144, 145, 129,
    146, 147, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167,
    133, 134, 135, 130, 131, 132, 203, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180,
    181, 182, 183, 184, 185, 186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200,
    201, 202, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221,
    222, 223, 224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237, 238, 239, 240, 241,
    242, 243, 244, 245, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255, 256, 257, 258, 259, 260, 261,
    262, 263, 264, 265, 266, 267, 271, 268, 269, 270, 272, 273, 274, 275, 276, 277, 278, 279, 280,
};
// clang-format on

constexpr uint32_t kInitScenery = 0x1000;
// Scenery that carries this bit as well as kInitScenery is held back from the scenery category
// unless the game options carry kOptionAllScenery.
constexpr uint32_t kInitScreenedScenery = 0x80;
constexpr uint32_t kOptionAllScenery = 0x4;

// True when any of the given bits is set. The flags come from the live Sim() on every call, so the
// answer follows whichever world is current.
bool HasPlay(int32_t type, uint32_t bits) { return PartType(Sim(), type).initPlayFlags & bits; }
bool HasShape(int32_t type, uint32_t bits) { return PartType(Sim(), type).initShapeFlags & bits; }

}  // namespace

std::span<const int32_t> PartDisplayOrder() { return kDisplayOrder; }

// A linear scan from the front. When an id is listed twice, only its first place counts. When
// typeA equals typeB, or neither id is listed, typeA comes back.
int32_t FirstInDisplayOrder(int32_t typeA, int32_t typeB) {
    for (int32_t t : kDisplayOrder) {
        if (t == typeA) return typeA;
        if (t == typeB) return typeB;
    }
    return typeA;
}

// Categories 0 and any number without a case, including negative ones, fall to the default. A type
// can pass several categories; kWallB, for example, is listed under both 5 and 10.
bool InPartsBinCategory(int32_t type, int32_t category, uint32_t gameOptions) {
    switch (category) {
        case 1:
            // For example, a type with both 0x1000 and 0x80 set is hidden when gameOptions is 0
            // and shown when it is 0x4. A type with only 0x1000 is always shown here.
            return HasPlay(type, kInitScenery) &&
                   (!HasPlay(type, kInitScreenedScenery) || (gameOptions & kOptionAllScenery));
        case 2:
            return type == kBelt || HasShape(type, 0x1);
        case 3:
            return IsTypeOneOf(type, {kRopeA, kIdleCutter, kRopeB, kCutter}) || HasShape(type, 0x4);
        case 4:
            return IsTypeOneOf(type, {kRollingBallA, kRollingBallB, kFastBallA, kIdleBall, kFastBallB,
                                      kSquashBall, kDriftingBall, kRollingBallC, kProgBall});
        case 5:
            return IsTypeOneOf(type, {kWallA,    kStretchA,  kWallB,      kTurnableBlock, kWallC,
                                      kWallD,    kElbowPipe, kWallE,      kWallF,         kWallG,
                                      kWallH,    kWallI,     kOneWayPipe, kStraightPipe,  kCrossPipe,
                                      kStretchB, kStretchC,  kStretchD,   kStretchE,      kSolidA,
                                      kSolidB,   kSolidC,    kSolidD,     kWallJ,         kStretchF});
        case 6:
            // Either of the two lowest play bits is enough.
            return HasPlay(type, 0x1 | 0x2);
        case 7:
            return IsTypeOneOf(type, {kPlunger, kTriggerPlate, kLoopStarter, kHeatLamp, kImpactCharge,
                                      kDropper, kStriker}) ||
                   HasPlay(type, 0x4);
        case 8:
            // A range test: every id from kRedLamp through kColourFilter counts, so the order of
            // those ids decides what is in this category.
            return (type >= kRedLamp && type <= kColourFilter) || type == kGlowPart;
        case 9:
            // kColourBlock is left out even when it carries the flag.
            return HasPlay(type, 0x400) && type != kColourBlock;
        case 10:
            return IsTypeOneOf(type,
                               {kWallB, kTurnableBlock, kElbowPipe, kOneWayPipe, kStraightPipe, kCrossPipe});
        case 11:
            return HasTrait(type, kTraitStretches);
        case 12:
            return IsTypeOneOf(
                type, {kCreatureWheel, kHoppingCreature, kPopper, kTreadmillCreature, kFleeingCreature, kFood,
                       kCreature, kCreatureTrap, kKickingAnimal, kFleeingCatcher});
        case 13:
            return IsTypeOneOf(
                type, {kPuffer, kFlyer, kSmallWalker, kLoopFromOneGuest, kSpringPunch, kSpringPad, kSpike,
                       kJet, kDriftingBall, kBumper, kFourTimes, kLiftColumn, kTwoLayerScenery, kWeightPress,
                       kWalker, kSpringboard, kEightWayPusher, kThickWall, kEightWayCatcher});
        default:
            // Every type without the scenery flag, so category 0 lists all non-scenery types.
            return !HasPlay(type, kInitScenery);
    }
}

// Only these four ids are gated, each by its own holiday flag; any other id passes.
// PartsBin::AddItem asks this only in the builder modes.
bool HolidayAllows(int32_t type) {
    switch (type) {
        case 32:
            return HolidayHalloween;
        case 33:
            return HolidayValentine;
        case 34:
            return HolidayChristmas;
        case 65:
            return HolidayStPatrick;
        default:
            return true;
    }
}

// A linear lookup that matches exact bytes only, so the caller must upper-case first;
// PartsBin::HandleHotKeys does this. Both 'I' and 'W' give category 5, and no key gives 10 or 11.
int32_t CategoryOfKey(uint8_t key) {
    constexpr struct {
        uint8_t key;
        int32_t category;
    } kKeys[] = {{'A', 0}, {'S', 1}, {'G', 2}, {'R', 3}, {'B', 4},  {'I', 5}, {'W', 5},
                 {'E', 6}, {'F', 7}, {'L', 8}, {'P', 9}, {'C', 12}, {'M', 13}};
    for (const auto& k : kKeys)
        if (k.key == key) return k.category;
    return -1;
}

int32_t CategoryOfTab(int32_t tab) {
    // Tab 9 shows category 12 and tab 10 shows category 9, so tab order is not category order; 10
    // and 11 have no tab. A tab outside 0-11 gives category 0.
    constexpr int32_t kTabs[kCategoryTabCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 13};
    return tab >= 0 && tab < kCategoryTabCount ? kTabs[tab] : 0;
}
