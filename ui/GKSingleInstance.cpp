#include "ui/GKSingleInstance.h"

#include <set>
#include <string>

#include "platform/SingleInstance.h"
#include "ui/GKWindow.h"

namespace {

// The names this copy claimed: asking for one again finds no other copy.
std::set<std::string>& Held() {
    static std::set<std::string> held;
    return held;
}

const char* ClaimedName(const char* name) { return name ? name : "Gearkit"; }

}  // namespace

int GKSingleInstance(const char* name) {
    const char* claimed = ClaimedName(name);
    if (name) GKWindowClassName = name;
    if (Held().count(claimed)) return 0;
    // A claim that cannot be checked at all lets this copy run, so a broken runtime folder
    // never keeps the game from starting.
    const platform::InstanceClaim claim = platform::ClaimSingleInstance(claimed);
    if (claim == platform::InstanceClaim::First) Held().insert(claimed);
    return claim == platform::InstanceClaim::AnotherRuns ? 1 : 0;
}

void GKReleaseSingleInstance(const char* name) {
    const char* claimed = ClaimedName(name);
    if (!Held().erase(claimed)) return;
    platform::ReleaseSingleInstance(claimed);
}

void GKResetSingleInstanceForTest() { Held().clear(); }
