#pragma once
#include <cstdint>

// Shows a message box owned by the main window with a printf-formatted text. Returns the box's
// IDOK, IDYES, ... answer, or 0 when no box could be shown.
int GKMessageBox(uint32_t flags, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
