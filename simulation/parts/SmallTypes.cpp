/*
 * Builds the handler table for ten small part types. Each row ties a type id to collide, tick,
 * shape, flip and draw handlers defined in other files. It also ties the type to its PartTypeNeeds
 * contract, which states the frames, outlines, edges, sequences and sounds its art must supply,
 * and to any type searches and traits. The constants above the table are used only by those
 * contracts and rows. SmallTypeFamily hands out the whole table as one family.
 */
#include "simulation/parts/SmallTypes.h"

#include "simulation/parts/FireParts.h"
#include "simulation/parts/Looks.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/parts/Pushers.h"
#include "simulation/parts/Triggers.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartFile.h"
#include "simulation/world/PartTypeIds.h"

namespace {

// clang-format off
constexpr int32_t kSpikeOrder[] = {6, 8, 11, 13, 0};
constexpr int32_t kJetSequences[] = {kJetCharging, kJetBlowing};
// Each order list ends in a 0, unlike the sequence lists. The jet's order names its two sequences
// in the same order as kJetSequences.
constexpr int32_t kJetOrder[] = {kJetCharging, kJetBlowing, 0};
constexpr int32_t kPressSequences[] = {kPressDown};
constexpr int32_t kStrikerSequences[] = {kStrikerBurning};
constexpr int32_t kFireworkSequences[] = {6, 7, 8, 10, 11, 12, 14, 15, 16, 17, 18};
// Each of the firework's eleven sequences appears here once more, in a different order, before the
// closing 0.
constexpr int32_t kFireworkOrder[] = {10, 11, 6, 12, 14, 15, 7, 16, 17, 18, 8, 0};
// The lift column's one sound id is its own type id offset by kPartLoopSoundBase.
constexpr int32_t kLiftSounds[] = {kPartLoopSoundBase + kLiftColumn};
// One outline per orientation. The edge count runs up to kSpikePointEdge, so every outline has the
// point edge that SpikeCollide tests.
constexpr PartTypeNeeds kSpikeNeeds{.sequences = kSpikeRuns, .order = kSpikeOrder, .outlineFrames = 4,
                                    .edges = kSpikePointEdge + 1,
                                    .edgeRoles = "outline o for orientation o; edge 2 ends at the point"};
constexpr PartTypeNeeds kSquashNeeds{.frames = 3, .outlineFrames = 1,
                                     .edgeRoles = "frame 1 squashed from the side, 2 from above or below"};
constexpr PartTypeNeeds kJetNeeds{.sequences = kJetSequences, .order = kJetOrder, .outlineFrames = 1,
                                  .variants = kPartVariantX,
                                  .edgeRoles = "charging from sequence 3, blowing from sequence 4 to the end"};
constexpr PartTypeNeeds kBumperNeeds{.frames = kBumperLastFrame + 1, .outlineFrames = 1};
constexpr PartTypeNeeds kFourTimesNeeds{.frames = 2, .outlineFrames = 1};
constexpr PartTypeNeeds kLiftNeeds{.frames = 3, .sounds = kLiftSounds,
                                   .edgeRoles = "frame 0 idle, frames 1 to the end the lifting loop"};
// Twice kBackLayerFrames frames, but outlines only for the back half. The front-layer frames
// follow the back ones and need none.
constexpr PartTypeNeeds kTwoLayerNeeds{.frames = 2 * kBackLayerFrames, .outlineFrames = kBackLayerFrames,
                                       .edgeRoles = "looks 0-4 behind, frames 5-9 their front layer"};
constexpr PartTypeNeeds kPressNeeds{.sequences = kPressSequences, .outlineFrames = 2, .variants = kPartVariantX,
                                    .edges = 1, .edgeRoles = "outline 0 open, 1 pressing; edge 0 the plate"};
constexpr PartTypeNeeds kStrikerNeeds{.sequences = kStrikerSequences, .frames = kStrikerFlameB + 1,
                                      .outlineFrames = 2, .edges = 4,
                                      .edgeRoles = "outline 0 unlit, 1 lit; edges 0 and 3 strike it; 28, 30 burn"};
constexpr PartTypeNeeds kFireworkNeeds{.sequences = kFireworkSequences, .order = kFireworkOrder, .outlineFrames = 1,
                                       .edgeRoles = "three looks from sequences 12 and 16: flight, loop, burst"};
// Each searches array holds the one TypeSearch its single type runs.
constexpr TypeSearch kFireworkSearches[] = {kFireworkBurstSearch};
constexpr TypeSearch kPressSearches[] = {kPressSearch};
constexpr TypeSearch kJetSearches[] = {kJetSearch};
// Members a row leaves out keep their default initialisers. So, for example, the lift column has
// no collide or shape handler, and the two-layer scenery only reshapes and draws.
constexpr PartTypeHandlers kSmallTypes[] = {
    {.type = kSpike, .Collide = SpikeCollide, .RefreshShape = SpikeShape, .Flip = SpikeFlip, .needs = &kSpikeNeeds},
    {.type = kSquashBall, .Collide = SquashCollide, .Tick = SquashTick, .RefreshShape = SquashShape,
     .needs = &kSquashNeeds, .traits = kTraitHearsOwnTouches},
    {.type = kJet, .Tick = JetTick, .RefreshShape = JetShape, .Flip = JetFlip, .needs = &kJetNeeds,
     .searches = kJetSearches, .traits = kTraitTicksInOwnPass},
    {.type = kBumper, .Collide = BumperCollide, .Tick = BumperTick, .needs = &kBumperNeeds},
    {.type = kFourTimes, .Collide = FourTimesCollide, .Tick = FourTimesTick, .needs = &kFourTimesNeeds},
    {.type = kLiftColumn, .Tick = LiftColumnTick, .needs = &kLiftNeeds},
    {.type = kTwoLayerScenery, .RefreshShape = TwoLayerShape, .Draw = TwoLayerDraw, .needs = &kTwoLayerNeeds,
     .traits = kTraitDrawnInFront},
    {.type = kWeightPress, .Collide = PressCollide, .Tick = PressTick, .RefreshShape = PressShape,
     .Flip = PressFlip, .needs = &kPressNeeds, .searches = kPressSearches},
    {.type = kStriker, .Collide = StrikerCollide, .Tick = StrikerTick, .RefreshShape = StrikerShape,
     .needs = &kStrikerNeeds},
    {.type = kFirework, .Tick = FireworkTick, .RefreshShape = FireworkShape, .needs = &kFireworkNeeds,
     .searches = kFireworkSearches},
};
// clang-format on

}  // namespace

// Returns all ten rows as one family.
PartFamily SmallTypeFamily() { return kSmallTypes; }
