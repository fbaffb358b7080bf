#pragma once
#include <cstdint>

// The string resources of a program module, compiled into the program: the stand-in for the
// string resources a module file would carry. Texts are stored as written in the resources:
// "\n" (backslash, n) stands for a line break.
struct GKTextModule {
    const char* name;            // the module's file name, "Fanglerators.exe"
    const char* const* strings;  // string i is resource id i
    uint32_t count;
};

// The compiled-in module that `name` (a path, compared by its file name ignoring case) names, or
// null. The running program's own path names the program module.
const GKTextModule* GKFindTextModule(const char* name);
