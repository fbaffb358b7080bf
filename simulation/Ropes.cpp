/*
 * PropagateRopePull here leaves the part as it is and answers 0.
 */
#include "simulation/Ropes.h"

int32_t PropagateRopePull(Part*) { return 0; }
