#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/InputEvent.h"

// Input from a script (the text form of platform/test/InputScript.h) for the real window, so
// that a check can drive the real program: the steps come due on the real clock, counted from
// Start, and message boxes take the scripted answers in order instead of asking.
namespace platform {

// The variable that names the script file; the real back-end reads scripted input only when it
// is set.
inline constexpr const char* kInputScriptVariable = "FANGLERATORS_INPUT_SCRIPT";

class ScriptedInput {
public:
    // False, with the reason in `error`, when the text does not parse; nothing is kept then.
    bool Load(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // The steps' times count from `nowMs`.
    void Start(uint64_t nowMs);
    // Appends the steps due at `nowMs`.
    void TakeDue(uint64_t nowMs, std::vector<InputEvent>& out);
    // When the next step comes due; UINT64_MAX when none is left or the script has not started.
    uint64_t NextDue() const;
    // The next scripted message-box answer; false when none is left.
    bool TakeAnswer(int& answer);

private:
    struct Step {
        uint64_t atMs;
        InputEvent event;
    };
    std::deque<Step> steps_;
    std::deque<int> answers_;
    uint64_t startMs_ = 0;
    bool started_ = false;
};

}  // namespace platform
