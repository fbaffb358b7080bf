#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputEvent.h"

// Input from a script (the text form of platform/InputScript.h), replayed through the message
// queue's intake on every back-end: the steps come due on the program's clock, and message
// boxes take the scripted answers in order instead of asking. Tests append scripts directly; a
// check driving the real program names a script file in the variable below.
namespace platform {

// The variable that names the script file, read when the first top-level window opens.
inline constexpr const char* kInputScriptVariable = "FANGLERATORS_INPUT_SCRIPT";

class ScriptedInput {
public:
    // Replaces what is loaded. False when the text does not parse (GKErrBadFormat) or the file
    // cannot be read (GKErrNotFound), the reason in GKLastErrorText; nothing changes then.
    [[nodiscard]] bool Load(const std::string& text);
    [[nodiscard]] bool LoadFile(const std::string& path);
    // Adds a script whose times count from `nowMs`, or from the last step still waiting when
    // that is later; starts the script when it had not started. False as Load.
    [[nodiscard]] bool Append(std::string_view text, uint64_t nowMs);
    void QueueAnswer(int answer);

    // The loaded steps' times count from `nowMs`.
    void Start(uint64_t nowMs);
    // Appends the steps due at `nowMs`.
    void TakeDue(uint64_t nowMs, std::vector<InputEvent>& out);
    // When the next step comes due; UINT64_MAX when none is left or the script has not started.
    uint64_t NextDue() const;
    bool StepsPending() const { return !steps_.empty(); }
    // The next scripted message-box answer; false when none is left.
    bool TakeAnswer(int& answer);

    // Loads and starts the script the variable names, the first time only; a script that
    // cannot be read is reported on stderr and ignored (the last error stays the caller's).
    void StartFromEnvironment(uint64_t nowMs);

    // Back to nothing loaded, the variable not yet read.
    void Clear();

private:
    struct Step {
        uint64_t atMs;  // from the start before Start, on the clock after it
        InputEvent event;
    };
    std::deque<Step> steps_;
    std::deque<int> answers_;
    bool started_ = false;
    bool environmentRead_ = false;
};

// The process's scripted input, which the message queue and message boxes replay.
ScriptedInput& ProcessScriptedInput();

}  // namespace platform
