#pragma once

// Running the machine on the playfield and putting the playfield back afterwards. Everything
// runs on the current back-end, so tools can run a level headless through the same calls.

// The Run button: runs the machine once, then does what the game mode does after a run (the
// builder's solved message, the solved dialog with its replays). Ends Stopped, the playfield as
// it was before the run.
void RunMachine();
// Prepares the machine and runs the run loop at 30 frames a second until the run state is no
// longer Running; the loop mode, the hint markers' hiding and PuzzleModified are as before.
void RunUntilStopped();
// Every part to its start state, walls joined, the cursor, selection and run counters reset.
void PrepareRun();
// The playfield back as it was before the run: hint markers, machine, wall joins, snapshots and
// a whole redraw. The run state is left alone.
void ResetRun();
