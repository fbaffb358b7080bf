/*
 * Builds the handler table for nine part types whose behaviour is written in other files. Each row
 * ties a type id to the collide, tick, shape, flip and draw functions the world calls for that
 * type. Each row also points at a needs record that states how many frames, sequences, outline
 * frames, variants and edges the type's animation data must provide. Nothing here runs per frame:
 * PunchFamily only hands the table out, and the needs records set down the frame layout that the
 * handlers index into.
 */
#include "simulation/parts/Punches.h"

#include "simulation/parts/FireParts.h"
#include "simulation/parts/Looks.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pushers.h"
#include "simulation/parts/SmallCreatures.h"
#include "simulation/parts/Triggers.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"

namespace {

// clang-format off
constexpr int32_t kPunchStarts[] = {6};
// The sequence ids the rocket's animation must hold. kSmallRocketOrder lists them in three groups,
// each closed by 0, which matches the three orientations named in the rocket's edgeRoles.
constexpr int32_t kSmallRocketSequences[] = {2, 12, 25, 17, 18, 21, 9, 14, 23, 8, 15, 24};
constexpr int32_t kSmallRocketOrder[] = {2, 17, 9, 8, 12, 0, 12, 18, 14, 15, 25, 0, 25, 21, 23, 24, 0};
constexpr int32_t kPadSequences[] = {4};
constexpr int32_t kBurnerSequences[] = {2};
constexpr PartTypeNeeds kTriggerPlateNeeds{.frames = 3, .outlineFrames = 1, .variants = 0x8, .edges = 1,
                                           .edgeRoles = "frames 0-2, it runs to 2 and stays; edge 0 the plate's top"};
constexpr PartTypeNeeds kHeatLampNeeds{.frames = 1, .outlineFrames = 1,
                                       .edgeRoles = "front at x + 18, y + 6 .. 16 (mirrored x - 1)"};
constexpr PartTypeNeeds kFlyerNeeds{.frames = 2, .outlineFrames = 1,
                                    .edgeRoles = "frame 0 resting, 1 .. last the flying loop; outline only at rest"};
constexpr PartTypeNeeds kSmallWalkerNeeds{.frames = 2, .outlineFrames = 1, .variants = 0x8,
                                          .edgeRoles = "every frame the walk loop"};
// PunchEndFrame in Pushers takes the first sequence start from frame 3 on, so the start at 6 fixes
// where the strike stops. SpringPunchTick strikes on frames 4 and 5 and then holds at 6.
// SpringPunchShape switches to outline 1 only at that end frame, which is why two outline frames
// are needed.
constexpr PartTypeNeeds kPunchNeeds{.frames = 7, .sequenceStarts = kPunchStarts, .outlineFrames = 2, .variants = 0x8,
                                    .edgeRoles = "frame 0 resting, strikes at frames 4 and 5, the last frame E is the "
                                                 "first sequence start from 3, at 6; outline 1 at E"};
constexpr PartTypeNeeds kSmallRocketNeeds{.sequences = kSmallRocketSequences, .order = kSmallRocketOrder,
                                          .outlineFrames = 3,
                                          .edgeRoles = "per orientation d (0 up, 1 right, 2 left) base, idle end, "
                                                       "thrust, loop, end; outline d"};
// SpringPadTick runs the pad from the pressed frame 0 up to the first frame of sequence 4 and
// stops there, so sequence 4 must exist.
constexpr PartTypeNeeds kSpringPadNeeds{.sequences = kPadSequences, .outlineFrames = 1, .edges = 1,
                                        .edgeRoles = "frame 0 pressed, running up to seq 4 at rest; edge 0 the top"};
constexpr PartTypeNeeds kBurnerNeeds{.sequences = kBurnerSequences, .frames = 7, .outlineFrames = 1, .variants = 0x8,
                                     .edgeRoles = "frame 0 unlit, idle below seq 2, burning from seq 2; frames 4 "
                                                  "and 6 alternate without full animations"};
constexpr PartTypeNeeds kTurnableBlockNeeds{.frames = 4, .outlineFrames = 4,
                                            .edgeRoles = "frames 0-3 the four orientations, outline by frame"};
// The trigger plate and the spring punch share MirrorFlipBounded. The walker is the only row that
// carries kTraitHearsOwnTouches. The burner and the turnable block have no Collide handler in
// their rows.
constexpr PartTypeHandlers kPunches[] = {
    {.type = kTriggerPlate, .Collide = TriggerPlateCollide, .Tick = TriggerPlateTick, .RefreshShape = TriggerPlateShape,
     .Flip = MirrorFlipBounded, .needs = &kTriggerPlateNeeds},
    {.type = kHeatLamp, .Tick = HeatLampTick, .Flip = HeatLampFlip, .Draw = HeatLampDraw, .needs = &kHeatLampNeeds},
    {.type = kFlyer, .Collide = FlyerCollide, .Tick = FlyerTick, .RefreshShape = FlyerShape, .needs = &kFlyerNeeds},
    {.type = kSmallWalker, .Collide = SmallWalkerCollide, .Tick = SmallWalkerTick, .RefreshShape = SmallWalkerShape,
     .needs = &kSmallWalkerNeeds, .traits = kTraitHearsOwnTouches},
    {.type = kSpringPunch, .Collide = SpringPunchCollide, .Tick = SpringPunchTick, .RefreshShape = SpringPunchShape,
     .Flip = MirrorFlipBounded, .needs = &kPunchNeeds},
    {.type = kSmallRocket, .Tick = SmallRocketTick, .RefreshShape = SmallRocketShape, .Flip = SmallRocketFlip,
     .needs = &kSmallRocketNeeds},
    {.type = kSpringPad, .Collide = SpringPadCollide, .Tick = SpringPadTick, .RefreshShape = SpringPadShape,
     .needs = &kSpringPadNeeds},
    {.type = kBurner, .Tick = BurnerTick, .RefreshShape = BurnerShape, .needs = &kBurnerNeeds},
    {.type = kTurnableBlock, .RefreshShape = TurnableBlockShape, .Flip = TurnableBlockFlip,
     .needs = &kTurnableBlockNeeds},
};
// clang-format on

}  // namespace

// The table is a namespace-scope constant, so what is returned refers to storage that lasts for
// the whole run.
PartFamily PunchFamily() { return kPunches; }
