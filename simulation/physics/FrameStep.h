#pragma once

struct SimWorld;

// The parts' share of a running machine's frame: the tick passes in their fixed order, gravity,
// motion, carriers and contacts. SimulateFrame (run/MachineRun.h) runs it, then the light beams'
// pass (parts/Beams.h), then the redraw marks of what moved.
void StepParts(SimWorld& world);
