#include "simulation/PartPoke.h"

// Stand-ins for the area routines of families not built yet: nothing happens and the answer is no.
// A family that lands defines its routine in its own file and drops the stand-in here.

void PokeType15(Part*, int32_t) {}
void TriggerType12(Part*) {}
bool SizeBoxType12(const Part*) { return false; }
bool SizeBoxType42(const Part*) { return false; }
