/*
 * Copies the format in one pass into a string, stopping once the room of limit minus one is
 * filled.
 */
#include "game/TextFormat.h"

std::string FormatText(const char* format, std::initializer_list<const char*> args, size_t limit) {
    std::string out;
    if (!format || limit == 0) return out;
    const size_t room = limit - 1;
    auto next = args.begin();
    for (const char* p = format; *p && out.size() < room; ++p) {
        if (p[0] == '%' && p[1] == 's' && next != args.end()) {
            out.append(*next ? *next : "");
            ++next;
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    // One appended argument can overshoot the room, and this cuts it back.
    if (out.size() > room) out.resize(room);
    return out;
}
