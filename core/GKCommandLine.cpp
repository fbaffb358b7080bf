/*
 * Builds GKArgv, a null-terminated array of argument pointers held in a single allocation. It
 * either splits a command line or copies an already split list. Both paths go through Store, which
 * frees the previous array first.
 */
#include "core/GKCommandLine.h"

#include <string>
#include <vector>

#include "core/GKMemory.h"

char** GKArgv = nullptr;

namespace {

std::vector<std::string> Split(const char* s) {
    std::vector<std::string> args;
    while (*s) {
        if (*s == ' ') {
            ++s;
            continue;
        }
        std::string arg;
        while (*s && *s != ' ') {
            if (*s == '"') {
                for (++s; *s && *s != '"'; ++s) arg += *s;
                // An unclosed quote runs to the end of the string and leaves nothing to skip.
                if (*s) ++s;  // the closing quote
            } else {
                arg += *s++;
            }
        }
        // A bare "" token produces an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

// One zero-filled block: count + 1 pointer slots, then the NUL-terminated texts.
int32_t Store(const std::vector<std::string>& args) {
    GKFreeArgv();
    if (args.empty()) return 0;
    // Example: for the arguments "ab" and "c" with 8-byte pointers, this is 3 slots of 24 bytes,
    // plus 3 and 2 text bytes, 29 in all.
    size_t slots = (args.size() + 1) * sizeof(char*);
    size_t bytes = slots;
    for (const std::string& a : args) bytes += a.size() + 1;
    char* block = static_cast<char*>(GKAlloc(bytes, GKAllocZero));
    if (!block) return 0;
    char** pointers = reinterpret_cast<char**>(block);
    char* text = block + slots;
    for (size_t i = 0; i < args.size(); ++i) {
        pointers[i] = text;
        // copy writes no terminator; the zero-filled block supplies each NUL and the final null
        // pointer.
        args[i].copy(text, args[i].size());
        text += args[i].size() + 1;
    }
    GKArgv = pointers;
    return static_cast<int32_t>(args.size());
}

}  // namespace

int32_t GKSplitCommandLine(const char* commandLine) { return Store(Split(commandLine ? commandLine : "")); }

int32_t GKSetArgv(int32_t count, const char* const* args) {
    std::vector<std::string> list;
    // A null entry becomes an empty argument. A null array or a non-positive count yields no
    // arguments and a null GKArgv.
    for (int32_t i = 0; args && i < count; ++i) list.emplace_back(args[i] ? args[i] : "");
    return Store(list);
}

void GKFreeArgv() {
    GKFree(GKArgv);
    GKArgv = nullptr;
}
