#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputEvent.h"

// The text form of scripted input (scenario tests, and checks driving the real window), one command a line
// ('#' starts a comment):
//   move X Y                 the pointer moves to (X, Y) in the window's client coordinates
//   press|release|click B [X Y]   B is left, right or middle; X Y move the pointer first
//   wheel N                  N notches, positive away from the user
//   keydown|keyup|key K      K is a number (13, 0x0D) or a name (enter, escape, ctrl, a, f1, ...)
//   text T                   the rest of the line, UTF-8
//   wait MS                  later commands come MS milliseconds after the earlier ones
//   focus | blur | minimise | restore | close     what happens to the window
//   terminate                the system asks the program to end (a termination signal)
//   answer A                 the next message box answers A (ok, cancel, yes, no, ... or a number)
//   mount DEVICE PATH TYPE   a file system is mounted (the test back-end's fake mount table)
//   unmount PATH             the file system mounted at PATH goes away
// A second press of the same button within 500 ms and 2 pixels is a double click; a keydown of
// a key already down is an auto-repeat.
namespace platform {

struct ScriptStep {
    uint64_t atMs = 0;  // after the start of the script
    InputEvent event;
};

struct InputScript {
    std::vector<ScriptStep> steps;
    std::vector<int> answers;
};

// False when a command is not understood: GKLastError GKErrBadFormat, GKLastErrorText naming the
// line.
[[nodiscard]] bool ParseInputScript(std::string_view text, InputScript& out);

}  // namespace platform
