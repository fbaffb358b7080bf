/*
 * Blocks until every mouse button and modifier key is up by calling the current loop's pump;
 * without a pump hook it returns at once.
 */
#include "simulation/edit/InputRelease.h"

#include <cstdint>

#include "core/GKInputState.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr int32_t kReleasePumpRate = 20;

}  // namespace

void WaitForInputRelease(SimWorld& world) {
    auto pump = world.hooks.pumpCurrentLoop;
    if (!pump) return;
    auto down = [] {
        const GKInputStateRecord& in = GKInputState;
        return ((in.left | in.right | in.middle) & GKButtonDown) || (in.modifiers & GKModKeys);
    };
    while (down()) pump(kReleasePumpRate);
}
