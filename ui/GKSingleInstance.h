#pragma once

// One running copy per name. A null name means "Gearkit"; any other name also becomes the class
// name of the next parent window. Returns 1 when another copy runs (it has been asked to raise
// its window), else 0; a name this copy already holds is no other copy.
int GKSingleInstance(const char* name);
// Gives up a name this copy holds (before it starts another copy of the program).
void GKReleaseSingleInstance(const char* name);
// Forgets the names held (tests).
void GKResetSingleInstanceForTest();
