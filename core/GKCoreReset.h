#pragma once

// Puts the core layer back to its start, in its shutdown order: the input state and its hooks,
// the cursor, the directory listing, the format ring, the resource list, the text modules, the string lists,
// the file sources, the profile, the game clock, the random generator and GKLastError. Results returned
// through static buffers are left as they are: the next call overwrites them.
void GKResetCore();
