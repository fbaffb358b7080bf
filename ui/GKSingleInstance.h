#pragma once

// One running copy per name. A null name means "Gearkit"; any other name also becomes the class
// name of the next parent window. Returns 1 when another copy runs (it has been asked to raise
// its window), else 0.
int GKSingleInstance(const char* name);
