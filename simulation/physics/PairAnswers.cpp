/*
 * Owns the world's store of kept pair answers and walk views. PairAnswersOf creates the store on
 * first use and wipes it whenever the world's outline-load count has changed since its last
 * catch-up. ForgetPairAnswers wipes it on demand.
 */
#include "simulation/physics/PairAnswers.h"

#include <algorithm>
#include <memory>

#include "simulation/world/SimWorld.h"

namespace {

void Forget(PairAnswers& kept) {
    // Default entries have known false and null frame pointers, so no lookup matches them until
    // they are refilled.
    kept.slots.assign(kPairAnswerSlots, PairAnswer{});
    kept.views.assign(kWalkViews, WalkViewPair{});
    kept.nextWay.assign(kViewSets, 0);
    kept.own.assign(kOwnWalkViews, WalkViewPair{});
    kept.ownNextWay.assign(kOwnViewSets, 0);
}

}  // namespace

PairAnswers& PairAnswersOf(SimWorld& world) {
    if (!world.pairAnswers) {
        world.pairAnswers = {new PairAnswers, [](PairAnswers* a) { delete a; }};
        // The sizes are the header's slot and set counts, which the hash lookups index into
        // directly.
        world.pairAnswers->slots.resize(kPairAnswerSlots);
        world.pairAnswers->views.resize(kWalkViews);
        world.pairAnswers->nextWay.resize(kViewSets);
        world.pairAnswers->own.resize(kOwnWalkViews);
        world.pairAnswers->ownNextWay.resize(kOwnViewSets);
        world.pairAnswers->outlineLoads = world.outlineLoads;
    }
    PairAnswers& kept = *world.pairAnswers;
    // An outline table loaded or unloaded since: every kept answer and view is forgotten.
    if (kept.outlineLoads != world.outlineLoads) {
        kept.outlineLoads = world.outlineLoads;
        Forget(kept);
    }
    return kept;
}

void ForgetPairAnswers(SimWorld& world) {
    if (world.pairAnswers) Forget(*world.pairAnswers);
}
