// gk wave: wave files of the sound effects and speech (canonical PCM and "GKW1" compressed).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKMemory.h"
#include "platform/Files.h"
#include "sound/GKSoundDeviceWaveVoice.h"
#include "sound/GKSoundWave.h"
#include "tools/gk/Command.h"
#include "tools/gk/Playback.h"
#include "tools/gk/WaveFile.h"
#include "tools/gk/WaveSynth.h"

namespace gk {
namespace {

// A GKAlloc block as a byte vector.
std::vector<uint8_t> Take(uint8_t* block, size_t size) {
    // Copies the block and then frees it, so callers only ever handle the vector.
    std::vector<uint8_t> out(block, block + size);
    GKFree(block);
    return out;
}

// kind comes from the raw bytes, and the PCM comes from ParseAnyWave, which decodes GKW1 and
// narrows wide samples.
int Info(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadInput(path, bytes)) return 1;
    const GKWaveKind kind = GKWaveKindOf(bytes.data(), bytes.size());
    PcmWave wave;
    if (!ParseAnyWave(bytes, wave)) return ToolError(path, GKLastErrorText());
    // The file counts as canonical when the library's own reader accepts the bytes as they stand;
    // otherwise the printed note suggests normalise.
    uint8_t* image = GKSound::ReadWaveImage(bytes.data(), bytes.size(), false);
    const bool canonical = image != nullptr;
    GKFree(image);
    // A 24-bit, 32-bit or float RIFF source shows as 16 bits here, because ParseAnyWave has
    // already converted it.
    const uint32_t frameBytes = uint32_t(wave.channels) * wave.bits / 8;
    // Stereo 16-bit gives 4-byte frames, so 88200 bytes at 22050 Hz are 22050 frames, or 1.000 s.
    const double seconds = double(wave.data.size()) / frameBytes / wave.rate;
    std::printf("%s: %s, %u Hz, %u bits, %s, %zu bytes of PCM, %.3f s%s\n", path.c_str(),
                kind == GKWaveKind::Compressed ? "GKW1 compressed wave" : "RIFF wave", wave.rate, wave.bits,
                wave.channels == 1 ? "mono" : "stereo", wave.data.size(), seconds,
                canonical ? "" : " (not the canonical layout: use gk wave normalise)");
    return 0;
}

// Any accepted layout, GKW1 included, is rewritten with the 44-byte header, and wide samples
// arrive already narrowed to 16 bits.
int Normalise(const std::string& in, const std::string& out) {
    PcmWave wave;
    if (!ReadAnyWave(in, wave)) return ToolError(in, GKLastErrorText());
    if (!WriteBytes(out, CanonicalImage(wave))) return ToolError(out, GKLastErrorText());
    return 0;
}

// The input is first rebuilt as a canonical image, so the compressor always sees the 44-byte
// layout, whatever layout the file had.
int Compress(const std::string& in, const std::string& out) {
    PcmWave wave;
    if (!ReadAnyWave(in, wave)) return ToolError(in, GKLastErrorText());
    std::vector<uint8_t> image = CanonicalImage(wave);
    size_t size = 0;
    uint8_t* packed = GKSound::Compress(image.data(), image.size(), &size);
    if (!packed) return ToolError(in, "cannot be compressed");
    if (!WriteBytes(out, Take(packed, size))) return ToolError(out, GKLastErrorText());
    return 0;
}

// A plain RIFF file is refused even though ParseAnyWave would accept it, so decompress never
// copies an uncompressed wave.
int Decompress(const std::string& in, const std::string& out) {
    std::vector<uint8_t> bytes;
    if (!ReadInput(in, bytes)) return 1;
    if (GKWaveKindOf(bytes.data(), bytes.size()) != GKWaveKind::Compressed)
        return ToolError(in, "not a GKW1 file");
    PcmWave wave;
    if (!ParseAnyWave(bytes, wave)) return ToolError(in, GKLastErrorText());
    if (!WriteBytes(out, CanonicalImage(wave))) return ToolError(out, GKLastErrorText());
    return 0;
}

// The description file is read as bytes and handed to the synthesiser as text; with compressed
// set, the image goes through the same compressor as Compress.
int Synth(const std::string& specPath, const std::string& out, bool compressed) {
    std::vector<uint8_t> text;
    if (!ReadInput(specPath, text)) return 1;
    PcmWave wave;
    if (!SynthesiseWave(std::string(text.begin(), text.end()), wave))
        return ToolError(specPath, GKLastErrorText());
    std::vector<uint8_t> image = CanonicalImage(wave);
    if (compressed) {
        size_t size = 0;
        uint8_t* packed = GKSound::Compress(image.data(), image.size(), &size);
        if (!packed) return ToolError(specPath, "cannot be compressed");
        // Take frees the compressor's block after copying it.
        image = Take(packed, size);
    }
    if (!WriteBytes(out, image)) return ToolError(out, GKLastErrorText());
    return 0;
}

int Play(const std::string& path, const std::string& out) {
    // The wave player's own path: the file read as the library reads it, "GKW1" decoded.
    if (!Readable(path)) return 1;
    // The image returned here is owned by this function until the GKFree below.
    uint8_t* image = GKSound::ReadWave(path.c_str(), false);
    if (!image) return ToolError(path, "not a wave the library can play (try gk wave normalise)");
    auto voice = std::make_shared<GKSoundDeviceWaveVoice>();
    Playback playback;
    // The callbacks copy the voice's shared pointer and the raw image pointer, so the voice lives
    // as long as playback holds them.
    playback.start = [=] { return voice->Play(image, false); };
    playback.isPlaying = [=] { return voice->IsPlaying(); };
    playback.stop = [=] { voice->Close(); };
    int code = RunPlayback(path, playback, out, 600);
    // The start callback hands image to the voice, so image is freed only after RunPlayback has
    // returned.
    GKFree(image);
    return code;
}

// What the commands read, shown by `gk wave --help`.
constexpr const char* kWaveSource =
    R"(`info`, `normalise` and `compress` read PCM wave files of any layout. `synth` makes a sound
effect from a JSON description: tones (sine, square, saw, triangle, with a pitch glide to "to")
and noise (white, or darkened by "cutoff" Hz), each with an attack-decay-sustain-release
envelope, mixed and limited to full scale:

    {"rate": 22050, "bits": 16, "channels": 1, "length": 0.5, "seed": 7,
     "parts": [{"kind": "tone", "shape": "sine", "frequency": 660, "to": 330, "start": 0,
                "length": 0.3, "level": 0.7, "attack": 0.005, "decay": 0.05, "sustain": 0.5,
                "release": 0.1, "pan": 0},
               {"kind": "noise", "cutoff": 2000, "start": 0.1, "length": 0.2, "level": 0.3}]}

Everything but "parts" has a default; the sound lasts to the end of its last part unless
"length" says otherwise. One description always gives the same bytes.

    gk wave synth click.json click.wav
    gk wave synth click.json click.wav clack.json clack.wav
)";

// The subcommands share one FILE/IN string and one OUT string; each option writes into that shared
// storage and each action reads it when it runs.
void RegisterWave(gk::Command root) {
    gk::Command wave =
        AddFormat(root, "wave", "Wave files: canonical PCM and GKW1 compressed waves", kWaveSource);
    // Held by shared pointers so the storage outlives this function while the action lambdas keep
    // copies.
    auto in = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    auto packed = std::make_shared<bool>(false);

    gk::Command info = wave.Sub("info", "Describe a wave file");
    info.Option("FILE", *in, "Wave file").Required();
    info.Action([in] { return Info(*in); });

    gk::Command normalise = wave.Sub("normalise", "Rewrite any PCM wave in the canonical 44-byte layout");
    normalise.Option("IN", *in, "Wave file").Required();
    normalise.Option("OUT", *out, "Canonical wave to write").Required();
    normalise.Action([in, out] { return Normalise(*in, *out); });

    gk::Command compress = wave.Sub("compress", "Encode a PCM wave as a GKW1 compressed wave");
    compress.Option("IN", *in, "Wave file").Required();
    compress.Option("OUT", *out, "GKW1 file to write").Required();
    compress.Action([in, out] { return Compress(*in, *out); });

    gk::Command decompress = wave.Sub("decompress", "Decode a GKW1 compressed wave to canonical PCM");
    decompress.Option("IN", *in, "GKW1 file").Required();
    decompress.Option("OUT", *out, "Wave to write").Required();
    decompress.Action([in, out] { return Decompress(*in, *out); });

    gk::Command synth = wave.Sub("synth", "Make a sound effect from a JSON description");
    auto files = std::make_shared<std::vector<std::string>>();
    // Arguments come in source/wave pairs, e.g. click.json click.wav clack.json clack.wav, and the
    // synth action runs once for each pair.
    AddSourcePairs(synth, *files, "JSON description of tones and noise", "wave");
    synth.Flag("--compressed", *packed, "Write GKW1 compressed waves");
    synth.Action([files, packed] {
        return EachSourcePair(*files, [&](const std::string& spec, const std::string& wave) {
            return Synth(spec, wave, *packed);
        });
    });

    gk::Command play = wave.Sub("play", "Play a wave (or GKW1) file through the wave player");
    play.Option("FILE", *in, "Wave file").Required();
    play.Option("--out", *out, "Write what is mixed to this WAV file instead of the audio device");
    play.Action([in, out] { return Play(*in, *out); });
}

// A namespace-scope object: constructing it passes RegisterWave to FormatRegistrar.
FormatRegistrar waveRegistrar(RegisterWave);

}  // namespace
}  // namespace gk
