#pragma once

struct SimWorld;

// One frame of a running machine: the tick passes in their fixed order, gravity, motion, carriers,
// contacts and the redraw marks. The snapshot of the previous positions is the caller's, after the
// frame (see MachineRun).
void SimulateFrame(SimWorld& world);
