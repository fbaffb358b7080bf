/*
 * Names each part-type id that owns a record, groups those ids into runs, lists the extra ids that
 * borrow the tiled scenery's record, and repeats every name in ascending id order. PartTypes.cpp
 * reads the runs in HasOwnPartRecord and the shared list in PartRecordOwner, so which record an id
 * uses follows directly from these arrays. Adding or renumbering a type means changing its
 * constant, the run that covers it and the named list together. Otherwise the three disagree, and
 * an id left outside every run quietly falls back to the plain scenery record.
 */
#pragma once
#include <cstdint>

// The name of every part-type id that has a record of its own. Code outside the families names a
// type by these, never by its number; the table test holds this list to the static type table.
// Looks of one behaviour (walls, rolling balls, stretchable parts, ropes, tiled scenery) are told
// apart by a letter.

constexpr int32_t kRollingBallA = 0;
constexpr int32_t kWallA = 1;
constexpr int32_t kStretchA = 2;
constexpr int32_t kSeesaw = 3;
constexpr int32_t kBag = 4;
constexpr int32_t kConveyor = 5;
constexpr int32_t kCreatureWheel = 6;
constexpr int32_t kPulley = 7;
constexpr int32_t kBelt = 8;
// Lettered ids such as this one each have a record of their own, since every id from 0 to 110
// falls in the first run. The letter separates looks, not record sharing.
constexpr int32_t kRollingBallB = 9;
constexpr int32_t kRopeA = 10;
constexpr int32_t kLiftCarrier = 11;
constexpr int32_t kHoppingCreature = 12;
constexpr int32_t kFlinger = 13;
constexpr int32_t kLargeGear = 14;
constexpr int32_t kPopper = 15;
constexpr int32_t kPuffer = 16;
constexpr int32_t kBasket = 17;
constexpr int32_t kDispenser = 18;
constexpr int32_t kFusedCharge = 19;
constexpr int32_t kShot = 20;
constexpr int32_t kLeverHost = 21;
constexpr int32_t kPlunger = 22;
constexpr int32_t kHangingCreature = 23;
constexpr int32_t kBlower = 24;
constexpr int32_t kTriggerPlate = 25;
constexpr int32_t kSeatWheel = 26;
constexpr int32_t kGun = 27;
constexpr int32_t kFastBallA = 28;
constexpr int32_t kLoopStarter = 29;
constexpr int32_t kHeatLamp = 30;
constexpr int32_t kTreadmillCreature = 31;
constexpr int32_t kFlyer = 32;
constexpr int32_t kSmallWalker = 33;
constexpr int32_t kLoopFromOneGuest = 34;
constexpr int32_t kSpringPunch = 35;
constexpr int32_t kSmallRocket = 36;
constexpr int32_t kIdleCutter = 37;
constexpr int32_t kWatcherHost = 38;
constexpr int32_t kSpringPad = 39;
constexpr int32_t kTimedMotor = 40;
constexpr int32_t kExplosion = 41;
constexpr int32_t kFleeingCreature = 42;
constexpr int32_t kIdleBall = 43;
constexpr int32_t kFastBallB = 44;
constexpr int32_t kBurner = 45;
constexpr int32_t kWallB = 46;
constexpr int32_t kTurnableBlock = 47;
constexpr int32_t kWallC = 48;
constexpr int32_t kRopeEnd = 49;
constexpr int32_t kSwitchedMotor = 50;
constexpr int32_t kSuctionHead = 51;
constexpr int32_t kFood = 52;
constexpr int32_t kSpike = 53;
constexpr int32_t kCreature = 54;
constexpr int32_t kDoubleCharge = 55;
constexpr int32_t kWallD = 56;
constexpr int32_t kElbowPipe = 57;
constexpr int32_t kCreatureTrap = 58;
constexpr int32_t kSquashBall = 59;
constexpr int32_t kWallE = 60;
constexpr int32_t kKickingAnimal = 61;
constexpr int32_t kJet = 62;
constexpr int32_t kDriftingBall = 63;
constexpr int32_t kBumper = 64;
constexpr int32_t kFourTimes = 65;
constexpr int32_t kFleeingCatcher = 66;
constexpr int32_t kOneShotGuest = 67;
constexpr int32_t kRollingBallC = 68;
constexpr int32_t kLiftColumn = 69;
constexpr int32_t kRocket = 70;
constexpr int32_t kTwoLayerScenery = 71;
constexpr int32_t kDroppedPiece = 72;
constexpr int32_t kWeightPress = 73;
constexpr int32_t kImpactCharge = 74;
constexpr int32_t kDropper = 75;
constexpr int32_t kRopeB = 76;
constexpr int32_t kCutter = 77;
constexpr int32_t kStriker = 78;
constexpr int32_t kBalloon = 79;
constexpr int32_t kFirework = 80;
constexpr int32_t kTimedLauncher = 81;
constexpr int32_t kWallF = 82;
constexpr int32_t kWallG = 83;
constexpr int32_t kWallH = 84;
constexpr int32_t kWallI = 85;
constexpr int32_t kSmallGear = 86;
constexpr int32_t kProgBall = 87;
constexpr int32_t kOneWayPipe = 88;
constexpr int32_t kKicker = 89;
constexpr int32_t kRopeWinder = 90;
constexpr int32_t kRedLamp = 91;
constexpr int32_t kGreenLamp = 92;
constexpr int32_t kBlueLamp = 93;
constexpr int32_t kMirror = 94;
constexpr int32_t kColourMixer = 95;
constexpr int32_t kColourFilter = 96;
constexpr int32_t kStraightPipe = 97;
constexpr int32_t kCrossPipe = 98;
constexpr int32_t kStretchB = 99;
constexpr int32_t kStretchC = 100;
constexpr int32_t kStretchD = 101;
constexpr int32_t kStretchE = 102;
constexpr int32_t kSolidA = 103;
constexpr int32_t kSolidB = 104;
constexpr int32_t kSolidC = 105;
constexpr int32_t kSolidD = 106;
constexpr int32_t kLoopGuest = 107;
constexpr int32_t kSupplyCarrier = 108;
constexpr int32_t kWalker = 109;
// This is the last id of the first own-record run and also the fallback owner. PartRecordOwner
// maps every id outside the runs and outside kSharedTiledSceneryIds to it, and PartType maps ids
// below 0 or at or above kPartTypeCount to it too.
constexpr int32_t kPlainScenery = 110;
// Ids 111 to 115 have no name and no own record. For example, HasOwnPartRecord(113) is false, so
// PartRecordOwner(113) returns kPlainScenery.
constexpr int32_t kSpringboard = 116;
constexpr int32_t kEightWayPusher = 117;
constexpr int32_t kThickWall = 118;
constexpr int32_t kEightWayCatcher = 119;
constexpr int32_t kAlwaysOnHost = 120;
// This is the owner of the record that every id in kSharedTiledSceneryIds borrows.
constexpr int32_t kTiledScenery = 121;
constexpr int32_t kTiledSceneryB = 122;
constexpr int32_t kTiledSceneryC = 123;
constexpr int32_t kTiledSceneryD = 124;
constexpr int32_t kWallJ = 125;
constexpr int32_t kStretchF = 126;
// This ends the second run. Ids 128 to 135 are unnamed and share 110's record.
constexpr int32_t kColourBlock = 127;
constexpr int32_t kLetterBlock = 136;
constexpr int32_t kCountdownRam = 137;
constexpr int32_t kFlame = 138;
// This ends the third run. Ids 140 to 147 are unnamed and share 110's record.
constexpr int32_t kSeesawB = 139;
// This is the highest named id and forms a run of one. Every higher id not in
// kSharedTiledSceneryIds shares 110's record.
constexpr int32_t kGlowPart = 148;

// The runs of ids with a record of their own, first to last; every other id shares one.
struct PartIdRun {
    // Both ends are inclusive: HasOwnPartRecord tests type >= first && type <= last, so
    // {kGlowPart, kGlowPart} covers exactly id 148.
    int32_t first, last;
};
// A new id placed in a gap needs its run widened or a new entry here; otherwise HasOwnPartRecord
// is false for it and it gets 110's record. The four runs cover 111 + 12 + 4 + 1 = 128 ids, the
// same count as kNamedPartTypes.
constexpr PartIdRun kOwnRecordRuns[] = {{kRollingBallA, kPlainScenery},
                                        {kSpringboard, kColourBlock},
                                        {kLetterBlock, kSeesawB},
                                        {kGlowPart, kGlowPart}};

// Ids without a record of their own that share the tiled scenery's.
constexpr int32_t kSharedTiledSceneryIds[] = {203, 205, 271, 280};

// Every name above, in id order.
constexpr int32_t kNamedPartTypes[] = {
    kRollingBallA,
    kWallA,
    kStretchA,
    kSeesaw,
    kBag,
    kConveyor,
    kCreatureWheel,
    kPulley,
    kBelt,
    kRollingBallB,
    kRopeA,
    kLiftCarrier,
    kHoppingCreature,
    kFlinger,
    kLargeGear,
    kPopper,
    kPuffer,
    kBasket,
    kDispenser,
    kFusedCharge,
    kShot,
    kLeverHost,
    kPlunger,
    kHangingCreature,
    kBlower,
    kTriggerPlate,
    kSeatWheel,
    kGun,
    kFastBallA,
    kLoopStarter,
    kHeatLamp,
    kTreadmillCreature,
    kFlyer,
    kSmallWalker,
    kLoopFromOneGuest,
    kSpringPunch,
    kSmallRocket,
    kIdleCutter,
    kWatcherHost,
    kSpringPad,
    kTimedMotor,
    kExplosion,
    kFleeingCreature,
    kIdleBall,
    kFastBallB,
    kBurner,
    kWallB,
    kTurnableBlock,
    kWallC,
    kRopeEnd,
    kSwitchedMotor,
    kSuctionHead,
    kFood,
    kSpike,
    kCreature,
    kDoubleCharge,
    kWallD,
    kElbowPipe,
    kCreatureTrap,
    kSquashBall,
    kWallE,
    kKickingAnimal,
    kJet,
    kDriftingBall,
    kBumper,
    kFourTimes,
    kFleeingCatcher,
    kOneShotGuest,
    kRollingBallC,
    kLiftColumn,
    kRocket,
    kTwoLayerScenery,
    kDroppedPiece,
    kWeightPress,
    kImpactCharge,
    kDropper,
    kRopeB,
    kCutter,
    kStriker,
    kBalloon,
    kFirework,
    kTimedLauncher,
    kWallF,
    kWallG,
    kWallH,
    kWallI,
    kSmallGear,
    kProgBall,
    kOneWayPipe,
    kKicker,
    kRopeWinder,
    kRedLamp,
    kGreenLamp,
    kBlueLamp,
    kMirror,
    kColourMixer,
    kColourFilter,
    kStraightPipe,
    kCrossPipe,
    kStretchB,
    kStretchC,
    kStretchD,
    kStretchE,
    kSolidA,
    kSolidB,
    kSolidC,
    kSolidD,
    kLoopGuest,
    kSupplyCarrier,
    kWalker,
    kPlainScenery,
    kSpringboard,
    kEightWayPusher,
    kThickWall,
    kEightWayCatcher,
    kAlwaysOnHost,
    kTiledScenery,
    kTiledSceneryB,
    kTiledSceneryC,
    kTiledSceneryD,
    kWallJ,
    kStretchF,
    kColourBlock,
    kLetterBlock,
    kCountdownRam,
    kFlame,
    kSeesawB,
    kGlowPart,
};
