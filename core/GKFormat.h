#pragma once
#include <cstdint>

#include "core/GKArray.h"

// printf-style formatting. The result stays valid for the next 32 calls: the formatter keeps its
// last 32 results in a ring and frees the oldest when a 33rd arrives. Null format gives "".
const char* GKFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The ring of recent results, oldest first (for tests and diagnostics).
const GKArray<char*>& GKFormatRing();
// Frees every result held by the ring (tests; also runs at program exit).
void GKFormatReset();
