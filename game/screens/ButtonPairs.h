#pragma once
#include <cstdint>

// Buttons that come in pairs: while the mouse is over one (and no press is under way) the other
// is highlighted too (flag 0x400 and its highlighted frame). Pairing installs the message
// callback on both buttons of the current interface.
void PairButtonsForHighlight(uint32_t first, uint32_t second);
