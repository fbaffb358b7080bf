#pragma once
#include "simulation/world/Part.h"
#include "simulation/world/PartTypeIds.h"
#include "tests/simulation/SimTestFixture.h"

// A small machine to lay a belt and a rope on: a ball knocks the hamster wheel, whose belt turns
// the gear; a second ball lands in the basket, which hangs on a rope from the seesaw's end over
// the pulley. The belt and the rope are the test's to lay.
struct BeltAndRopeMachine {
    Part* wheel = nullptr;
    Part* gear = nullptr;
    Part* seesaw = nullptr;
    Part* pulley = nullptr;
    Part* basket = nullptr;
    bool Placed() const { return wheel && gear && seesaw && pulley && basket; }
};

inline BeltAndRopeMachine PlaceBeltAndRopeMachine() {
    BeltAndRopeMachine m;
    m.wheel = PlaceTestPart(kCreatureWheel, 100, 240);
    m.gear = PlaceTestPart(kLargeGear, 200, 240);
    PlaceTestPart(kRollingBallA, 120, 180);
    m.seesaw = PlaceTestPart(kSeesaw, 300, 200);
    m.pulley = PlaceTestPart(kPulley, 400, 64);
    m.basket = PlaceTestPart(kBasket, 440, 200);
    PlaceTestPart(kRollingBallA, 450, 120);
    return m;
}
