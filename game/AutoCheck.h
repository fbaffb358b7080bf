#pragma once
#include <cstdint>

#include "ui/GKHotspot.h"

// The batch checker: when the settings ask for it, the game clicks itself through the start
// screens into the builder and checks each built-in puzzle of a range. It loads the puzzle with
// every part in place and runs it; picks up and drops every movable part at its own spot; checks
// that the parts kept their order; runs it again. Everything goes to a text log. The checker is a
// hotspot with a message every frame; all its work happens in HandleMessage.
class AutoCheck : public GKHotspot {
public:
    static constexpr uint32_t kId = 999876543;
    static constexpr uint32_t kPriority = 999876543;

    AutoCheck();
    uint32_t HandleMessage(uint32_t message) override;
};

// Adds the checker's hotspot to the list (start-up, before the first screen). Without the
// AutoCheck setting it takes itself off at its first message and writes nothing.
void AutoCheckStep();

// The checker's phase (0 load, 1 first run, 2 move the parts, 3 order check and second run,
// 4 finish, 5 done) and switch (1 settings not read, 0 off, -1 on), for tests.
int32_t AutoCheckPhase();
int32_t AutoCheckSwitch();

// The checker back to its start, off the hotspot list (tests).
void ResetAutoCheckForTest();
