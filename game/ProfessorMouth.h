#pragma once
#include <cstdint>

class GKHotspot;

// The message callback of a professor's mouth button, whose frames F .. F + 9 are the mouth's
// shapes (F + 1 wide open .. F + 9 nearly shut, F + 5 closed): the mouth follows the loudness of
// the line being spoken, and one second after the speech ends the button fires its command once
// (GKHR_NOTIFY), which closes the dialogs that wait for the professor to finish.
uint32_t AnimateProfessorMouth(GKHotspot* hotspot, uint32_t message);
// The shape offset for a loudness 0..255: 9 for silence up to 1 for the loudest.
int32_t MouthOffset(int32_t loudness);
// Forgets a line in progress: a dialog that waits for its own line starts afresh (the dialogs
// share one mouth state).
void ResetProfessorMouth();
