#include "platform/ScriptedInput.h"

#include <limits>

#include "platform/Files.h"
#include "platform/test/InputScript.h"

namespace platform {

bool ScriptedInput::Load(const std::string& text, std::string& error) {
    test::InputScript script;
    if (!test::ParseInputScript(text, script, error)) return false;
    steps_.clear();
    for (test::ScriptStep& s : script.steps) steps_.push_back({s.atMs, std::move(s.event)});
    answers_.assign(script.answers.begin(), script.answers.end());
    started_ = false;
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        error = "cannot read the input script " + path;
        return false;
    }
    return Load(std::string(bytes.begin(), bytes.end()), error);
}

void ScriptedInput::Start(uint64_t nowMs) {
    startMs_ = nowMs;
    started_ = true;
}

void ScriptedInput::TakeDue(uint64_t nowMs, std::vector<InputEvent>& out) {
    while (started_ && !steps_.empty() && startMs_ + steps_.front().atMs <= nowMs) {
        out.push_back(std::move(steps_.front().event));
        steps_.pop_front();
    }
}

uint64_t ScriptedInput::NextDue() const {
    if (!started_ || steps_.empty()) return std::numeric_limits<uint64_t>::max();
    return startMs_ + steps_.front().atMs;
}

bool ScriptedInput::TakeAnswer(int& answer) {
    if (answers_.empty()) return false;
    answer = answers_.front();
    answers_.pop_front();
    return true;
}

}  // namespace platform
