#pragma once
#include <cstdint>
#include <vector>

#include "simulation/world/Part.h"

struct SimWorld;

// The answers of a pair's two edge walks, remembered by everything the walks read: the two outline
// frames (a type's shared table, which holds still while the types stay loaded), where the mover
// stood relative to the other part, its motion and the motion's angle, the sizes the swept test
// and the contact side read, and the previous contact's angle that decides a resting hit. A pair
// met again in the same relation gets the same answer: a miss, or the place the hits left the
// mover in and the contact they recorded. In a machine at rest most pairs meet the same way frame
// after frame.

struct PairKey {
    const OutlinePoint* moverOutline = nullptr;
    const OutlinePoint* otherOutline = nullptr;
    int32_t x = 0, y = 0;    // the mover's start relative to the other part
    int32_t dx = 0, dy = 0;  // its motion
    int32_t moverW = 0, moverH = 0, otherW = 0, otherH = 0;
    int32_t moverPoints = 0, otherPoints = 0;
    uint16_t motionAngle = 0;
    uint16_t previousAngle = 0;  // 0 when there is no previous contact
    bool previous = false;
};

struct PairAnswer {
    PairKey key;
    bool known = false;
    bool hit = false;
    bool corner = false;       // the last hit was the other's corner on the mover's edge
    uint8_t sides = 0;         // contactSide bits the hits set: 1 the first, 2 the second
    int32_t toX = 0, toY = 0;  // where the hits left the mover relative to its start
    uint16_t contactAngle = 0;
    int32_t contactEdge = 0;
    uint16_t motionAngle = 0;  // the motion's angle the hits left
};

// The corners' box of an outline frame.
struct OutlineBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The box of a frame of a type's shared outline table, kept beside the answers.
struct KeptBox {
    const OutlinePoint* points = nullptr;
    int32_t count = 0;
    OutlineBox box;
};

struct PairAnswers {
    std::vector<PairAnswer> slots;  // filed by a hash of the key; a newer answer takes the slot
    std::vector<KeptBox> boxes;     // filed by the frame's address
};

// The slot the key's answer is kept in: it holds that answer when it is known with the same key
// (SameKey); a new answer for the key is kept by writing it there, in place of the slot's.
PairAnswer& PairAnswerSlot(SimWorld& world, const PairKey& key);
bool SameKey(const PairKey& a, const PairKey& b);
// The box of the shared outline frame's `count` points, worked out at its first asking.
OutlineBox SharedOutlineBox(SimWorld& world, const OutlinePoint* points, int32_t count);
// The box of any outline frame's `count` points.
OutlineBox BoxOf(const OutlinePoint* points, int32_t count);
// Outline tables were loaded or unloaded: every kept answer and box is forgotten.
void ForgetPairAnswers(SimWorld& world);
