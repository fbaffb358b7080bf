/*
 * Interprets media-control command strings against one MIDI sequencer that is made on first use.
 * MciSendString splits the command into words, or hands it whole to a test handler. Run then
 * dispatches on the verb, case-insensitively, under the state's mutex. Each open alias is an
 * OpenDevice entry, and at most one of them has hasSong set; only that alias's play, stop and
 * status reach the sequencer. MciShutdown drops every alias and destroys the sequencer.
 */
#include "platform/Mci.h"

#include <cctype>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/AudioOutput.h"
#include "platform/MidiSequencer.h"

namespace platform {
namespace {

// Compares byte by byte without regard to case; the unsigned char cast keeps bytes above 127 valid
// for tolower.
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Splits a command into words; false for an unbalanced quote or a quote inside a word.
bool SplitWords(std::string_view text, std::vector<std::string>& words) {
    // Example: open "sequencer!a b.mid" alias A gives four words, the second keeping its blank; an
    // empty pair "" gives an empty word.
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        if (text[i] == '"') {
            size_t end = text.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            // A closing quote must end the word, so "a"b is refused.
            if (end + 1 < text.size() && !std::isspace(static_cast<unsigned char>(text[end + 1])))
                return false;
            words.emplace_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) {
            if (text[end] == '"') return false;
            ++end;
        }
        words.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return true;
}

// One open sequencer device under an alias.
struct OpenDevice {
    std::string alias;
    // Set only while this alias's song is the one loaded in the sequencer.
    bool hasSong = false;
};

struct MciState {
    std::mutex lock;
    MciHandler handler;
    std::unique_ptr<MidiSequencer> sequencer;
    std::vector<OpenDevice> open;

    OpenDevice* Find(const std::string& alias) {
        for (OpenDevice& d : open)
            if (SameWord(d.alias, alias)) return &d;
        return nullptr;
    }

    void Close(const std::string& alias) {
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (SameWord(it->alias, alias)) {
                // Only the alias holding the song unloads it; closing any other alias leaves the
                // song alone.
                if (it->hasSong && sequencer) sequencer->Unload();
                open.erase(it);
                return;
            }
        }
    }

    // The synthesiser, made on first use and kept until shutdown (loading a soundfont is slow).
    MidiSequencer* Sequencer() {
        if (!sequencer) sequencer = MidiSequencer::Create(OpenAudioOutput());
        return sequencer.get();
    }

    uint32_t Open(const std::vector<std::string>& w) {
        // open DEVICE alias A [wait]
        if (w.size() < 4 || w.size() > 5 || !SameWord(w[2], "alias")) return kMciBadSyntax;
        if (w.size() == 5 && !SameWord(w[4], "wait")) return kMciBadSyntax;
        if (Find(w[3])) return kMciAliasInUse;
        const std::string& device = w[1];
        if (SameWord(device, "cdaudio")) return kMciNoDevice;
        const std::string prefix = "sequencer";
        // The 9 is prefix.size(), and the match ignores case: "SEQUENCER!x.mid" passes this check,
        // "seq" does not.
        if (device.size() < prefix.size() || !SameWord(std::string_view(device).substr(0, 9), prefix))
            return kMciNoDevice;
        std::string path;
        if (device.size() > prefix.size()) {
            // Anything after the prefix must start with '!': "sequencerX" is no device, while
            // "sequencer!song.mid" gives the path song.mid.
            if (device[prefix.size()] != '!') return kMciNoDevice;
            path = device.substr(prefix.size() + 1);
        }
        // The file is checked before Sequencer() is called, so a bad path never creates the
        // synthesiser.
        if (!path.empty() && !MidiSequencer::IsMidiFile(path)) return kMciFileNotFound;
        MidiSequencer* seq = Sequencer();
        if (!seq) return kMciNoDevice;
        if (!path.empty()) {
            // One song plays at a time: a second element device takes the synthesiser over.
            for (OpenDevice& d : open) d.hasSong = false;
            if (!seq->Load(path)) return kMciFileNotFound;
        }
        open.push_back(OpenDevice{w[3], !path.empty()});
        return kMciOk;
    }

    uint32_t Run(const std::vector<std::string>& w, std::string* answer) {
        if (w.empty()) return kMciUnknownCommand;
        const std::string& verb = w[0];
        if (SameWord(verb, "open")) return Open(w);
        if (w.size() < 2) return kMciBadSyntax;
        OpenDevice* device = Find(w[1]);
        if (SameWord(verb, "close")) {
            if (!device) return kMciNotOpen;
            Close(w[1]);
            return kMciOk;
        }
        // An unknown verb reports kMciUnknownCommand even for an alias that was never opened.
        if (!SameWord(verb, "play") && !SameWord(verb, "stop") && !SameWord(verb, "status") &&
            !SameWord(verb, "set") && !SameWord(verb, "info"))
            return kMciUnknownCommand;
        if (!device) return kMciNotOpen;
        if (SameWord(verb, "play")) {
            // play A from 0: the only position a sequencer is asked for.
            if (w.size() != 4 || !SameWord(w[2], "from") || w[3] != "0") return kMciBadParameter;
            // hasSong is only set after Sequencer() made the synthesiser, and shutdown clears the
            // aliases together with it. The short-circuit therefore never touches a null
            // sequencer.
            return device->hasSong && sequencer->PlayFromStart() ? kMciOk : kMciBadParameter;
        }
        if (SameWord(verb, "stop")) {
            if (w.size() != 2) return kMciBadSyntax;
            if (device->hasSong) sequencer->Stop();
            return kMciOk;
        }
        if (SameWord(verb, "status") && w.size() == 3 && SameWord(w[2], "mode")) {
            if (answer) *answer = device->hasSong && sequencer->IsPlaying() ? "playing" : "stopped";
            return kMciOk;
        }
        // Every other form, set and info included, ends here with kMciBadParameter.
        return kMciBadParameter;
    }
};

MciState& State() {
    // A function-local static is built once, on the first call, even when several threads call at
    // once.
    static MciState state;
    return state;
}

}  // namespace

uint32_t MciSendString(std::string_view command, std::string* answer) {
    MciState& s = State();
    MciHandler handler;
    {
        std::lock_guard guard(s.lock);
        // The handler is copied under the lock and called without it. A handler may therefore call
        // MciSendString or SetMciHandlerForTest itself without deadlocking on the mutex.
        handler = s.handler;
    }
    if (answer) answer->clear();
    if (handler) return handler(command, answer);
    std::vector<std::string> words;
    if (!SplitWords(command, words)) return kMciBadSyntax;
    std::lock_guard guard(s.lock);
    return s.Run(words, answer);
}

void MciShutdown() {
    MciState& s = State();
    std::unique_ptr<MidiSequencer> sequencer;
    {
        std::lock_guard guard(s.lock);
        s.open.clear();
        // Moving it out empties s.sequencer, so a later open makes a new synthesiser.
        sequencer = std::move(s.sequencer);
    }
    sequencer.reset();  // outside the lock: it leaves the mixer
}

void SetMciHandlerForTest(MciHandler handler) {
    MciState& s = State();
    std::lock_guard guard(s.lock);
    s.handler = std::move(handler);
}

}  // namespace platform
