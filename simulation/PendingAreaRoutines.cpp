#include "simulation/PartPoke.h"

// Stand-ins for the area routines of families not built yet: nothing happens and the answer is no.
// A family that lands defines its routine in its own file and drops the stand-in here.

bool SizeBoxType42(const Part*) { return false; }
