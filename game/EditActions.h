#pragma once

// Editing operations on the selected part.

// The selected part goes back to the parts bin: a belt is taken off its wheels, a rope off both
// ends, any other part (a 22 or 55 with its partner) leaves its goal row and what was joined to
// it. EditAction becomes 0.
void RemovePartToBin();
