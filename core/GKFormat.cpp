/*
 * Formats printf-style text into a heap buffer sized exactly by a measuring pass, and keeps the
 * last 32 results alive in a ring that frees the oldest.
 */
#include "core/GKFormat.h"

#include <cstdarg>
#include <cstdio>

#include "core/GKMemory.h"

namespace {

constexpr int32_t kRingSize = 32;

// The ring owns its strings; the element hook frees each one as the array drops it.
struct FormatRing {
    GKArray<char*> strings{5, GKArrayZeroSlots};
    FormatRing() {
        // Runs on each slot the array adds or drops; only drops (created 0) free the string.
        strings.elementHook = [](char** s, int created) {
            if (!created) GKFree(*s);
        };
    }
};

FormatRing& Ring() {
    static FormatRing ring;
    return ring;
}

}  // namespace

const char* GKFormat(const char* format, ...) {
    char* text = nullptr;
    if (format) {
        va_list args, again;
        va_start(args, format);
        // A second argument list is needed because the measuring pass consumes the first.
        va_copy(again, args);
        int length = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (length >= 0) {
            text = static_cast<char*>(GKAlloc(static_cast<size_t>(length) + 1, 0));
            if (text) std::vsnprintf(text, static_cast<size_t>(length) + 1, format, again);
        }
        va_end(again);
    } else {
        text = static_cast<char*>(GKAlloc(1, GKAllocZero));
    }
    if (!text) return "";
    GKArray<char*>& ring = Ring().strings;
    // At 32 held, slot 0 is dropped and freed through the hook, so the 33rd call frees the 1st
    // result.
    if (ring.count >= kRingSize) ring.Remove(0);
    if (!ring.Append(text)) {
        GKFree(text);
        return "";
    }
    return text;
}

const GKArray<char*>& GKFormatRing() { return Ring().strings; }

void GKFormatReset() { Ring().strings.Clear(); }
