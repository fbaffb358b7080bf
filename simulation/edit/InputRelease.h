#pragma once

struct SimWorld;

// Runs the current loop's pump with 20 until no mouse button and no modifier key (Ctrl, Alt,
// Shift, right Alt) is down.
void WaitForInputRelease(SimWorld& world);
