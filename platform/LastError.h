#pragma once
#include <cstdint>
#include <string>

// The library-wide last error: a code set by failing operations and read by callers, and for the
// readers and writers whose callers show one (the tools' messages, a test's failure) a reason
// beside it. It lives at the bottom layer so that the platform's own readers report the same way
// the library's do.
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
// audio callback never overwrites the code the game is about to read. The text is kept per thread
// beside it.
extern thread_local int32_t GKLastError;

// The text the last GKFail gave; empty once the library is reset.
const std::string& GKLastErrorText();

// Sets GKLastError to `code` and the text beside it; false, so a reader returns GKFail(...).
bool GKFail(int32_t code, std::string text);

// GKLastError 0 and no text: the library's reset.
void GKClearLastError();

// Keeps the thread's last error (code and text) across a scope whose failure is ignored, such as
// reading an optional file: the error the caller is about to read stays its own.
class GKLastErrorKept {
public:
    GKLastErrorKept();
    ~GKLastErrorKept();
    GKLastErrorKept(const GKLastErrorKept&) = delete;
    GKLastErrorKept& operator=(const GKLastErrorKept&) = delete;

private:
    int32_t code_;
    std::string text_;
};
