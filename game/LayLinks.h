#pragma once
#include <cstdint>

// Laying belts and ropes with the mouse: a carried belt (type 8) goes on a first and a second wheel;
// a carried rope (types 10 and 76) runs from a first anchor over pulleys to a last anchor.
void DropBelt();
void DropRope();

// Drag-line colours: the connection can be made, or not.
constexpr int32_t kDragLineCanJoin = 136;
constexpr int32_t kDragLineCannotJoin = 135;
