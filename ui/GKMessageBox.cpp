#include "ui/GKMessageBox.h"

#include <cstdarg>
#include <cstdio>

#include "platform/MessageBox.h"
#include "ui/GKWindow.h"

// Formats a printf-style text into 1024 bytes, cutting anything longer; a null format or caption
// shows as empty.
int GKMessageBox(uint32_t flags, const char* caption, const char* format, ...) {
    char text[1024];
    text[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    return platform::ShowMessageBox(GKMainWindow, text, caption ? caption : "", flags);
}
