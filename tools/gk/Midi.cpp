// gk midi: the music's Standard MIDI Files, written from text scores.
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Mci.h"
#include "tools/gk/Command.h"
#include "tools/gk/MidiScore.h"
#include "tools/gk/Playback.h"

namespace gk {
namespace {

// Returns 0 once the file is written and 1 when the score cannot be read; otherwise it returns
// what ToolError gives. A score error is reported against the score's path with the line from
// ScoreError, and out is written only after the whole score has built.
int BuildMidi(const std::string& scorePath, const std::string& out) {
    std::vector<uint8_t> text;
    if (!ReadInput(scorePath, text)) return 1;
    std::vector<uint8_t> smf;
    ScoreError error;
    if (!BuildMidiFromScore(std::string(text.begin(), text.end()), smf, error))
        return ToolError(scorePath, error.line, error.message);
    if (!platform::WriteFileAtomic(out, smf.data(), smf.size()))
        return ToolError(out, "cannot write the file");
    return 0;
}

// Plays through the same media-control sequencer the MIDI music device uses.
int Play(const std::string& path, const std::string& out, double seconds) {
    if (!Readable(path)) return 1;
    const std::string full = platform::AbsolutePath(path);
    // The full path goes between double quotes in the media-control command below, so a quote
    // inside it would end the name early; such paths are refused instead.
    if (full.find('"') != std::string::npos)
        return ToolError(path, "a path with a double quote cannot be played");
    Playback playback;
    // All three callbacks reach the device by the one alias gkTool, so start must have opened it
    // for isPlaying and stop to act on it; start gives false if either the open or the play
    // command fails.
    playback.start = [full] {
        if (platform::MciSendString("open \"sequencer!" + full + "\" alias gkTool", nullptr) !=
            platform::kMciOk)
            return false;
        return platform::MciSendString("play gkTool from 0", nullptr) == platform::kMciOk;
    };
    playback.isPlaying = [] {
        std::string mode;
        // A failing status query counts as not playing, the same as any mode other than "playing".
        return platform::MciSendString("status gkTool mode", &mode) == platform::kMciOk && mode == "playing";
    };
    playback.stop = [] {
        // The results are ignored: stop and close are sent even when start failed part way, and
        // MciShutdown follows in every case.
        platform::MciSendString("stop gkTool", nullptr);
        platform::MciSendString("close gkTool", nullptr);
        platform::MciShutdown();
    };
    return RunPlayback(path, playback, out, seconds);
}

// What the commands read, shown by `gk midi --help`.
constexpr const char* kMidiSource =
    R"(`build` writes a Standard MIDI File from a text score, one statement a line; '#' starts a
comment; beats may be decimals or fractions ("0.5", "1/3"):

    tempo 120                          # beats per minute (first track only)
    track Lead program 73 channel 0    # program 0-127, channel 0-15 (9: drums)
    velocity 90                        # loudness of the track's notes, 1-127
    repeat 2
      note C4 1
      note E4 1/2 100                  # C..B with # or b, octave -1..9, or 0-127
      chord C4 E4 G4 2
      rest 0.5
    end

Each track starts at beat 0; a track without a channel gets one of its own, skipping 9.

    gk midi build theme.txt theme.mid
)";

void RegisterMidi(gk::Command root) {
    gk::Command midi = AddFormat(root, "midi", "Standard MIDI Files of the music", kMidiSource);
    // The option values live in shared objects, so the action lambdas, which copy the pointers,
    // still reach them after this function returns; build and play use the same in and out
    // strings.
    auto in = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    // The play time limit is 600 seconds when --seconds is not given.
    auto seconds = std::make_shared<double>(600);

    gk::Command build = midi.Sub("build", "Write a Standard MIDI File from a text score");
    build.Option("SCORE", *in, "Text score (tempo, track, note, chord, rest, repeat)").Required();
    build.Option("OUT", *out, "MIDI file to write").Required();
    build.Action([in, out] { return BuildMidi(*in, *out); });

    gk::Command play = midi.Sub("play", "Play a MIDI file through the General MIDI synthesiser");
    play.Option("FILE", *in, "MIDI file").Required();
    play.Option("--out", *out, "Write what is mixed to this WAV file instead of the audio device");
    play.Option("--seconds", *seconds, "Stop after this many seconds");
    play.Action([in, out, seconds] { return Play(*in, *out, *seconds); });
}

FormatRegistrar midiRegistrar(RegisterMidi);

}  // namespace
}  // namespace gk
