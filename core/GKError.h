#pragma once
#include <cstdint>

// The library-wide last-error code, set by failing library operations and read by callers.
enum GKErrorCode : int32_t {
    GKErrNone = 0,
    GKErrNotFound = 1,
    GKErrBadFormat = 2,
    GKErrWrite = 4,
    GKErrStringListFull = 5,
    GKErrStringListClash = 6,
    GKErrSoundMemory = 8,
    GKErrBitmapIndex = 10,
    GKErrButtonType = 11,
    GKErrInterfaceVersion = 12,
    GKErrSoundIdsOwned = 13,
    GKErrSoundDevice = 14,
    GKErrSoundNoOwner = 15,
};

// One per thread, as the system's own last error is: a failure on the sound service thread or the
// audio callback never overwrites the code the game is about to read.
extern thread_local int32_t GKLastError;

// The check hook: returns `failed` unchanged; callers skip the guarded operation when it is true.
// In a diagnostic build (FANGLERATORS_DEBUG set) a failed check's message goes to stderr.
bool GKCheck(bool failed, const char* message);

// The diagnostic sink: printf-style. Silent unless FANGLERATORS_DEBUG is set, then stderr.
void GKReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));
