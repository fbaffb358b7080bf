#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The words of "solve.gkt" frame lines: one per variant column, "a,b" naming the sequences whose
// starts bound a state (from sequence a's first frame up to the frame before sequence b's).
struct SolveWord {
    bool valid = false;      // "a,b" read
    bool stop = false;       // the word begins with "!" or the at-sign: a state search ends there
    int32_t a = 0, b = 0;    // sequence ids
    bool explosion = false;  // "E": the state ends in the shared explosion
    bool delay = false;      // "%": the goal editor's preview waits a second before the range
};

constexpr uint32_t kSolveTextBase = 6000;
constexpr char kSolveAt = 64;  // marks a single-state type, and is skipped in front of a word

// The types whose states may end in the shared explosion (the animation of type 41).
bool IsSharedExplosionType(int32_t type);
// The space-separated words of a line (none for null).
std::vector<std::string> SolveLineWords(const char* line);
// One word as the state lookup reads it: a leading at-sign skipped, then "a,b" and any marks.
SolveWord ParseSolveWord(std::string_view word);
