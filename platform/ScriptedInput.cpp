/*
 * Keeps a script as a deque of timed input steps and a deque of message-box answers, replayed
 * through one process-wide object. Step times are offsets from the script's start until Start adds
 * the clock reading to each of them once; after that TakeDue and NextDue compare them with clock
 * readings directly. Load replaces everything and leaves the script unstarted, while Append starts
 * it first and then adds steps after whatever is still waiting. Answers are handed out by
 * TakeAnswer in the order they were loaded, appended or queued.
 */
#include "platform/ScriptedInput.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/Files.h"
#include "platform/InputScript.h"
#include "platform/LastError.h"

namespace platform {

// The text is parsed into a local script first, so a parse failure leaves the loaded steps and
// answers as they were.
bool ScriptedInput::Load(const std::string& text) {
    InputScript script;
    if (!ParseInputScript(text, script)) return false;
    steps_.clear();
    for (ScriptStep& s : script.steps) steps_.push_back({s.atMs, std::move(s.event)});
    answers_.assign(script.answers.begin(), script.answers.end());
    // Clearing the flag lets the next Start shift these offsets; without it, Start would return
    // early and a step at 500 would fall due at clock 500 instead of 500 after the start.
    started_ = false;
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return GKFail(GKErrNotFound, "cannot read the input script " + path);
    return Load(std::string(bytes.begin(), bytes.end()));
}

bool ScriptedInput::Append(std::string_view text, uint64_t nowMs) {
    InputScript script;
    if (!ParseInputScript(text, script)) return false;
    // Starting first turns any waiting steps into clock times, so the maximum below compares like
    // with like.
    if (!started_) Start(nowMs);
    uint64_t base = nowMs;
    // Example: now 1000, the last waiting step at 1800, a new step at offset 200 gives 2000; with
    // nothing waiting it gives 1200.
    if (!steps_.empty()) base = std::max(base, steps_.back().atMs);
    for (ScriptStep& s : script.steps) steps_.push_back({base + s.atMs, std::move(s.event)});
    answers_.insert(answers_.end(), script.answers.begin(), script.answers.end());
    return true;
}

void ScriptedInput::QueueAnswer(int answer) { answers_.push_back(answer); }

void ScriptedInput::Start(uint64_t nowMs) {
    if (started_) return;
    for (Step& s : steps_) s.atMs += nowMs;
    started_ = true;
}

void ScriptedInput::TakeDue(uint64_t nowMs, std::vector<InputEvent>& out) {
    // Stops at the first step not yet due, so steps are handed out strictly in the order they are
    // stored.
    while (started_ && !steps_.empty() && steps_.front().atMs <= nowMs) {
        out.push_back(std::move(steps_.front().event));
        steps_.pop_front();
    }
}

uint64_t ScriptedInput::NextDue() const {
    if (!started_ || steps_.empty()) return std::numeric_limits<uint64_t>::max();
    return steps_.front().atMs;
}

bool ScriptedInput::TakeAnswer(int& answer) {
    if (answers_.empty()) return false;
    answer = answers_.front();
    answers_.pop_front();
    return true;
}

void ScriptedInput::StartFromEnvironment(uint64_t nowMs) {
    if (environmentRead_) return;
    // Set before anything else, so a missing variable or an unreadable file is not tried again on
    // later calls.
    environmentRead_ = true;
    const char* path = std::getenv(kInputScriptVariable);
    if (!path || !*path) return;
    const GKLastErrorKept kept;
    if (!LoadFile(path)) {
        std::fprintf(stderr, "%s\n", GKLastErrorText().c_str());
        return;
    }
    Start(nowMs);
    // A check driving the program from outside waits for this line before it looks.
    std::fprintf(stderr, "input script started: %s\n", path);
}

// Assigning a fresh object also clears environmentRead_, so the variable is read again afterwards.
void ScriptedInput::Clear() { *this = ScriptedInput(); }

ScriptedInput& ProcessScriptedInput() {
    static ScriptedInput script;
    return script;
}

}  // namespace platform
