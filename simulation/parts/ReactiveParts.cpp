/*
 * Builds the handler table for nine part types whose behaviour is written in other files. Each row
 * ties a type id to its collide, tick, shape, flip, draw and set-up functions, and points at a
 * needs record giving the frames, sequences, outline frames, sounds and edges that the handlers
 * index into. ReactiveFamily only hands the table out; nothing here runs per frame.
 */
#include "simulation/parts/ReactiveParts.h"

#include "simulation/parts/FireParts.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pushers.h"
#include "simulation/parts/SmallCreatures.h"
#include "simulation/parts/Triggers.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"

namespace {

// clang-format off
constexpr int32_t kHopperSequences[] = {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
// Rest, the three idles, startle, hop and end, for the plain variant and then the fed one.
constexpr int32_t kHopperOrder[] = {1, 8, 7, 6, 4, 5, 9, 0, 9, 11, 12, 13, 14, 10, 0};
// RamKeys in Pushers reads these three sequences: 35 marks the stroke, 19 the first strike minus
// one, and 20 the end.
constexpr int32_t kRamSequences[] = {35, 19, 20};
constexpr int32_t kRamOrder[] = {35, 19, 20, 0};
// The display steps +1, +1, then +3 until the stroke begins.
constexpr SequenceStride kRamStrides[] = {{.id = 35, .first = 2, .step = 3}};
// RamCollide plays the start sound and RamTick plays the count sound, so both must be present.
constexpr int32_t kRamSounds[] = {kRamCountSound, kRamStartSound};
constexpr int32_t kFlameSequences[] = {2};
constexpr int32_t kLetterSounds[] = {kLetterSound};
constexpr PartTypeNeeds kSpringboardNeeds{.frames = 3, .outlineFrames = 1, .variants = 0x8, .edges = 3,
                                          .edgeRoles = "edge 0 the lip"};
// The 56 frames are 8 orientations of kPusherFrames (7) each, and the outline index is frame / 7.
constexpr PartTypeNeeds kPusherNeeds{.frames = 56, .outlineFrames = 8, .edges = 3,
                                     .edgeRoles = "frames 7o to 7o + 6 in orientation o; outline o"};
constexpr PartTypeNeeds kCatcherNeeds{.frames = 16, .outlineFrames = 8, .edges = 3,
                                      .edgeRoles = "outline o for frames o and o + 8; edge 0 the mouth"};
constexpr PartTypeNeeds kHopperNeeds{.sequences = kHopperSequences, .order = kHopperOrder, .outlineFrames = 1,
                                     .variants = 0x8, .edges = 3};
constexpr PartTypeNeeds kLetterNeeds{.frames = 2, .outlineFrames = 1, .edges = 3, .sounds = kLetterSounds,
                                     .edgeRoles = "edge 0 the top"};
// Nine edges are needed because RamCollide tests edge 8 as well as edge 0.
constexpr PartTypeNeeds kRamNeeds{.sequences = kRamSequences, .order = kRamOrder, .strides = kRamStrides,
                                  .outlineFrames = 2, .variants = 0x8, .edges = 9, .sounds = kRamSounds,
                                  .edgeRoles = "outline 0 idle, 1 active; edge 0, or edge 8 touched at angle 0"};
constexpr PartTypeNeeds kFlameNeeds{.sequences = kFlameSequences, .frames = 6, .outlineFrames = 1};
constexpr PartTypeNeeds kPopperNeeds{.laterStarts = 2, .outlineFrames = 1};
constexpr PartTypeNeeds kPufferNeeds{.frames = 3, .outlineFrames = 3, .variants = 0x8, .edges = 3,
                                     .edgeRoles = "outline f for frame f; edges 0 and 2 start it"};
// The puffer's only search is kPuffSearch.
constexpr TypeSearch kPufferSearches[] = {kPuffSearch};
// The springboard, hopper and puffer share MirrorFlipAndBounds. The letter block is the only row
// with a SetUp and kTraitKeepsValue. The flame has no Collide handler in its row.
constexpr PartTypeHandlers kReactiveParts[] = {
    {.type = kSpringboard, .Collide = SpringboardCollide, .Tick = SpringboardTick, .RefreshShape = SpringboardShape,
     .Flip = MirrorFlipAndBounds, .needs = &kSpringboardNeeds},
    {.type = kEightWayPusher, .Collide = PusherCollide, .Tick = PusherTick, .RefreshShape = PusherShape,
     .Flip = PusherFlip, .needs = &kPusherNeeds},
    {.type = kEightWayCatcher, .Collide = CatcherCollide, .RefreshShape = CatcherShape, .Flip = CatcherFlip,
     .needs = &kCatcherNeeds},
    {.type = kHoppingCreature, .Collide = HopperCollide, .Tick = HopperTick, .RefreshShape = HopperShape,
     .Flip = MirrorFlipAndBounds, .needs = &kHopperNeeds},
    {.type = kLetterBlock, .Collide = LetterCollide, .RefreshShape = LetterShape, .Draw = LetterDraw,
     .SetUp = LetterSetUp, .needs = &kLetterNeeds, .traits = kTraitKeepsValue},
    {.type = kCountdownRam, .Collide = RamCollide, .Tick = RamTick, .RefreshShape = RamShape, .needs = &kRamNeeds},
    {.type = kFlame, .Tick = FlameTick, .RefreshShape = FlameShape, .needs = &kFlameNeeds},
    {.type = kPopper, .Collide = PopperCollide, .Tick = PopperTick, .RefreshShape = PopperShape,
     .needs = &kPopperNeeds},
    {.type = kPuffer, .Collide = PufferCollide, .Tick = PufferTick, .RefreshShape = PufferShape,
     .Flip = MirrorFlipAndBounds, .needs = &kPufferNeeds, .searches = kPufferSearches},
};
// clang-format on

}  // namespace

// The table is a namespace-scope constant, so the returned family refers to storage that lasts for
// the whole run.
PartFamily ReactiveFamily() { return kReactiveParts; }
