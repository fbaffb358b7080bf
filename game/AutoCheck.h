#pragma once
#include <cstdint>

#include "platform/Window.h"
#include "ui/GKHotspot.h"

struct Part;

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

// Whether a pass of the checker's moves picks the part up and drops it back: pass 1 takes the
// hosts (of the fixed list), passes 2 (the fixed list) and 3 (the moving list) the parts that are
// neither scenery, hosts, belts nor ropes.
bool AutoCheckTakes(const Part* p, int32_t pass);
// The part a click at this point of the playfield's view takes into the hand (the pick, and no
// edit handle there), or null. It moves the latched mouse there.
Part* AutoCheckPickAt(int32_t x, int32_t y);
// Where the checker points the mouse to pick the part up, in the playfield's view: the centre of
// its box, or the point of its box nearest the centre at which the pick takes it (a ramp's slope
// misses the centre, a wheel's belt is taken at its axle); failing that the nearest at which the
// pick takes another part, else the centre; clamped into the playfield's view.
platform::Point AutoCheckAimPoint(Part* p);

// The checker's phase (0 load, 1 first run, 2 move the parts, 3 order check and second run,
// 4 finish, 5 done) and switch (1 settings not read, 0 off, -1 on), for tests.
int32_t AutoCheckPhase();
int32_t AutoCheckSwitch();

// The checker back to its start, off the hotspot list (tests).
void ResetAutoCheckForTest();
