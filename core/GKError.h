#pragma once
#include <cstdint>

#include "platform/LastError.h"

// The check hook: returns `failed` unchanged; callers skip the guarded operation when it is true.
// In a diagnostic build (FANGLERATORS_DEBUG set) a failed check's message goes to stderr.
bool GKCheck(bool failed, const char* message);

// The diagnostic sink: printf-style. Silent unless FANGLERATORS_DEBUG is set, then stderr.
void GKReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
