/*
 * Holds each thread's error code and text as a pair: GKFail sets both and returns false,
 * GKClearLastError empties both, and GKLastErrorKept puts a saved pair back.
 */
#include "platform/LastError.h"

#include <utility>

thread_local int32_t GKLastError = 0;

namespace {

thread_local std::string lastErrorText;

}  // namespace

const std::string& GKLastErrorText() { return lastErrorText; }

bool GKFail(int32_t code, std::string text) {
    GKLastError = code;
    lastErrorText = std::move(text);
    return false;
}

void GKClearLastError() {
    GKLastError = 0;
    lastErrorText.clear();
}

// Both are copies, so failures inside the scope cannot change what the destructor restores.
GKLastErrorKept::GKLastErrorKept() : code_(GKLastError), text_(lastErrorText) {}

GKLastErrorKept::~GKLastErrorKept() {
    GKLastError = code_;
    lastErrorText = std::move(text_);
}
