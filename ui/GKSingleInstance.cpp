#include "ui/GKSingleInstance.h"

#include "platform/SingleInstance.h"
#include "ui/GKWindow.h"

int GKSingleInstance(const char* name) {
    const char* claimed = name ? name : "Gearkit";
    if (name) GKWindowClassName = name;
    // A claim that cannot be checked at all lets this copy run, so a broken runtime folder
    // never keeps the game from starting.
    return platform::ClaimSingleInstance(claimed) == platform::InstanceClaim::AnotherRuns ? 1 : 0;
}
