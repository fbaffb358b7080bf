#pragma once
#include <cstdint>

// The program's arguments, without the program name: a null-terminated array of pointers into one
// block that also holds the texts. Null while there are none.
extern char** GKArgv;

// Splits a command line into GKArgv and returns the argument count (0, with GKArgv null, when there
// is none or memory ran out). Only spaces separate; a double quote opens a group that runs to the
// next double quote or the end and may sit inside an argument ("b c"d is the argument b cd). The
// quotes are dropped. The previous GKArgv is freed first.
int32_t GKSplitCommandLine(const char* commandLine);

// Builds GKArgv from arguments the process received already split (the same block layout), so no
// quoting is lost on the way. Returns the count.
int32_t GKSetArgv(int32_t count, const char* const* args);

// Frees GKArgv (tests; program exit).
void GKFreeArgv();
