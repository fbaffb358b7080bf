#pragma once
#include <cstdint>

// The message pump, called once per frame: it serves the window messages and does not return
// before its deadline, so it sets the frame period. While the program is inactive or minimised
// it stops all sound and waits for a message.

// On return, the clock reading when the pump returned; 0 before the first pump.
extern uint32_t GKLastPumpTime;
// A cursor shape to apply again when the pump returns (0: none); cleared once applied.
extern int32_t GKPumpCursorRestore;

// ms >= 0: return once the queue is empty and ms have passed from now. ms < 0: a fixed period of
// -ms from the previous pump's return. True while GKMainWindow exists and no WM_QUIT was seen.
bool GKPumpMessages(int32_t ms, bool pauseWhenInactive);

void GKResetPumpForTest();
