#pragma once
#include "simulation/Part.h"

// Is the part on the carrier's rider chain (carriers are types 17 and 108)?
bool IsRider(const Part* carrier, const Part* part);
