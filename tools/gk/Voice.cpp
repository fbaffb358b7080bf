// gk voice: the professor's spoken lines. `build` voices every line of the row files and
// puzzles given into a folder of waves (only lines whose text or voice changed are voiced
// again), `table` writes the row files' text tables, `say` voices one text, `envelope` shows the
// loudness envelope the game takes from a line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "core/GKMemory.h"
#include "game/VoiceEnvelope.h"
#include "platform/Files.h"
#include "sound/GKSoundWave.h"
#include "tools/gk/Command.h"
#include "tools/gk/Image.h"
#include "tools/gk/VoiceRows.h"
#include "tools/gk/VoiceSynth.h"

namespace {

namespace fs = std::filesystem;
using gk::JsonSource;

// How many synthesis runs `build` starts at a time unless --jobs (1 to 16) is given.
constexpr int kDefaultJobs = 3;
constexpr int kLookAheadMs = 300;  // the game's loudness looks this far ahead
// The mouth shown once the look-ahead runs past the end of the envelope.
constexpr int kClosedMouth = 5;

// 64-bit FNV-1a: each byte is XORed into the hash, which is then multiplied by the FNV prime. It
// is used only to notice changed lines.
uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

// What a line's wave was made from: voicing it again gives the same wave.
std::string LineStamp(const gk::VoiceSettings& s, const std::string& text) {
    // 16 hex digits and the NUL fit in 24 bytes.
    char hex[24];
    // The fields are joined with '\n' so that different settings cannot run together: speed 1 with
    // pitch 50 and speed 15 with pitch 0 would both read "150" without a separator.
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(Fnv1a(s.voice + '\n' + std::to_string(s.speed) + '\n' +
                                                        std::to_string(s.pitch) + '\n' + text)));
    return hex;
}

// The stamps of the folder's last build, "FILE STAMP" per line, kept beside the folder.
std::map<std::string, std::string> ReadStamps(const std::string& path) {
    std::map<std::string, std::string> stamps;
    // A missing stamp file gives an empty map, so every line is voiced.
    std::ifstream in(path);
    std::string file, stamp;
    while (in >> file >> stamp) stamps[file] = stamp;
    return stamps;
}

// Reads every source, even after a failure, so all problems are reported. A source whose root
// object has "layout" is a row file; any other source is a puzzle. Afterwards, no two lines may
// write the same wave file.
bool CollectLines(const std::vector<std::string>& sources, std::vector<gk::VoiceLine>& lines) {
    bool fine = true;
    for (const std::string& path : sources) {
        JsonSource source;
        if (!source.Load(path)) {
            fine = false;
            continue;
        }
        const bool rows = source.Root().is_object() && source.Root().contains("layout");
        fine = (rows ? gk::ReadRowLines(source, lines) : gk::ReadLevelLines(source, lines)) && fine;
    }
    // Pointers into `lines` stay valid because nothing is added to it after this point.
    std::map<std::string, const gk::VoiceLine*> seen;
    for (const gk::VoiceLine& line : lines) {
        auto [at, added] = seen.emplace(line.file, &line);
        if (!added) {
            std::fprintf(stderr, "gk: %s: %s is also said at %s\n", line.source.c_str(), line.file.c_str(),
                         at->second->source.c_str());
            fine = false;
        }
    }
    return fine;
}

// The first argument is VOICE.json, the last is the output folder, and everything between them is
// a source. For example, Voice.json ProfDialog.json Fngl0000.json Voice has two sources.
int BuildVoice(const std::vector<std::string>& args, int jobs) {
    if (args.size() < 3) return gk::ToolError("gk voice build", "needs VOICE.json, sources and OUT_DIR");
    JsonSource voiceSource;
    gk::VoiceSettings settings;
    if (!voiceSource.Load(args.front()) || !gk::ReadVoiceSettings(voiceSource, settings)) return 1;
    const fs::path outDir = args.back();
    std::vector<gk::VoiceLine> lines;
    if (!CollectLines({args.begin() + 1, args.end() - 1}, lines)) return 1;
    std::error_code ec;
    // A failure to create the folder is left for synthesis and writing to report.
    fs::create_directories(outDir, ec);
    // The stamps sit beside the folder: "Voice" gives "Voice.stamps".
    const std::string stampPath = outDir.string() + ".stamps";
    const auto old = ReadStamps(stampPath);
    std::vector<gk::SpeechJob> work;
    std::set<std::string> wanted;
    std::ostringstream stamps;
    for (const gk::VoiceLine& line : lines) {
        const std::string stamp = LineStamp(settings, line.text);
        const fs::path out = outDir / line.file;
        wanted.insert(line.file);
        stamps << line.file << ' ' << stamp << '\n';
        auto was = old.find(line.file);
        // A line is voiced again when it has no old stamp, its stamp changed, or its wave is gone.
        if (was == old.end() || was->second != stamp || !fs::exists(out))
            work.push_back({line.text, out.string()});
    }
    // The stamps go first as empty: a build stopped half way voices its lines again next time.
    fs::remove(stampPath, ec);
    if (!gk::SynthesiseLines(settings, work, jobs)) return 1;
    // Once synthesis has succeeded, every file in the folder that no current line names is
    // removed, including the waves of dropped lines.
    for (const auto& entry : fs::directory_iterator(outDir, ec))
        if (!wanted.count(entry.path().filename().string())) fs::remove(entry.path(), ec);
    const std::string text = stamps.str();
    // The new stamps are written only after all waves exist, so they describe exactly what the
    // folder holds.
    if (!platform::WriteFileAtomic(stampPath, text.data(), text.size()))
        return gk::ToolError(stampPath, "cannot write the file");
    std::printf("%s: %zu lines, %zu voiced\n", outDir.string().c_str(), lines.size(), work.size());
    return 0;
}

// Writes the table of each row file that has one into the folder, under the name it gives.
int Tables(const std::vector<std::string>& args) {
    if (args.size() < 2) return gk::ToolError("gk voice table", "needs row files and OUT_DIR");
    const fs::path outDir = args.back();
    std::error_code ec;
    fs::create_directories(outDir, ec);
    int written = 0;
    bool fine = true;
    // Every argument except the last is a row file.
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        JsonSource source;
        if (!source.Load(args[i])) {
            fine = false;
            continue;
        }
        std::string name, bytes;
        if (!gk::RowTableName(source, name)) {
            fine = false;
            continue;
        }
        // An empty name means the row file has no table, as with the lines layout, so it is
        // skipped without error.
        if (name.empty()) continue;
        if (!gk::BuildRowTable(source, bytes)) {
            fine = false;
            continue;
        }
        const std::string out = (outDir / name).string();
        if (!platform::WriteFileAtomic(out, bytes.data(), bytes.size())) {
            gk::ToolError(out, "cannot write the file");
            fine = false;
        }
        ++written;
    }
    if (fine) std::printf("%s: %d tables\n", outDir.string().c_str(), written);
    return fine ? 0 : 1;
}

// Without --voice, the default VoiceSettings are used.
int Say(const std::string& text, const std::string& out, const std::string& voicePath) {
    gk::VoiceSettings settings;
    JsonSource voiceSource;
    if (!voicePath.empty() && (!voiceSource.Load(voicePath) || !gk::ReadVoiceSettings(voiceSource, settings)))
        return 1;
    return gk::SynthesiseLines(settings, {{text, out}}, 1) ? 0 : 1;
}

int Envelope(const std::string& wavePath, const std::string& out) {
    std::vector<uint8_t> bytes;
    if (!gk::ReadInput(wavePath, bytes)) return 1;
    // The wave is read into a memory image that begins with its header; the envelope is made from
    // the header and data together.
    uint8_t* image = GKSound::ReadWaveImage(bytes.data(), bytes.size(), false);
    if (!image) return gk::ToolError(wavePath, "not a wave the game plays");
    GKWaveHeader header;
    GKWaveReadHeader(image, kWaveHeaderSize, header);
    std::vector<uint8_t> raw;
    const std::vector<uint8_t> envelope = MakeVoiceEnvelope(image, kWaveHeaderSize + header.dataSize, &raw);
    // The envelope and raw values are vectors of their own, so the image can be freed here.
    GKFree(image);
    if (envelope.empty()) return gk::ToolError(wavePath, "no envelope (a byte rate under 1000 or no data)");
    // The mouth the game shows at each millisecond of the line.
    auto mouth = [&](size_t ms) {
        // The mouth is indexed kLookAheadMs ahead, in the way the comment on that constant
        // describes.
        const size_t at = ms + kLookAheadMs;
        // Maps loudness 0-255 onto mouths 9 down to 1: 0 gives 9, 128 gives 9 - 1024/255 = 5, and
        // 255 gives 1.
        return at < envelope.size() ? 9 - envelope[at] * 8 / 255 : kClosedMouth;
    };
    if (fs::path(out).extension() == ".png") {
        gkimage::Image picture;
        // One column per millisecond, capped at 20000 columns; 256 rows hold one value 0-255 each,
        // on a white background.
        picture.width = int(std::min<size_t>(envelope.size(), 20000));
        picture.height = 256;
        picture.rgba.assign(size_t(picture.width) * 256 * 4, 255);
        auto plot = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
            // Rows are flipped so that 0 is at the bottom, and y is clamped into the picture.
            uint8_t* p = &picture.rgba[(size_t(255 - std::clamp(y, 0, 255)) * picture.width + x) * 4];
            p[0] = r, p[1] = g, p[2] = b;
        };
        for (int x = 0; x < picture.width; ++x) {
            // Raw loudness is drawn in grey, the envelope in blue and the mouth in red; the mouth
            // is scaled by 28, so mouth 9 is drawn at 252.
            plot(x, raw[size_t(x)], 170, 170, 170);
            plot(x, envelope[size_t(x)], 20, 60, 200);
            plot(x, mouth(size_t(x)) * 28, 200, 40, 40);
        }
        if (!gkimage::WritePng(out, picture)) return gk::ToolError(out, "cannot write the file");
        return 0;
    }
    std::ostringstream csv;
    // Otherwise the output is a CSV with one row per millisecond of the envelope.
    csv << "ms,raw,envelope,mouth\n";
    for (size_t i = 0; i < envelope.size(); ++i)
        csv << i << ',' << int(raw[i]) << ',' << int(envelope[i]) << ',' << mouth(i) << '\n';
    const std::string text = csv.str();
    if (!platform::WriteFileAtomic(out, text.data(), text.size()))
        return gk::ToolError(out, "cannot write the file");
    return 0;
}

// Shown by `gk voice --help`.
constexpr const char* kVoiceSource = R"(The professor's rows are JSON files (// and /* */ comments allowed):

    {
      "table": "ProfDialog.gkt",   // the table `table` writes (a plain name); absent for lines only
      "layout": "help",            // help, pages, list or lines
      "category": 1,               // the speech category of the rows' voices (0-12)
      "title": "Help",             // help: the '!' line that opens the section
      "rows": [{"key": 25000, "voice": 1, "text": "Click a button to hear what it does."}]
    }

help: "!" + title, then "KEY    VVVV text" per row (key in 6 characters, voice in 4 digits).
pages: "sections" of {"title", "rows"}; each row "VVVV" (when voiced), "!NNN" per icon (at most
4), then its text, which may not begin with a digit, blank or '!'; a closing "#" ends the table.
list: keys 0, 1, 2... in order, each row's text; a voice, when given, is its key + 1. lines: only
voiced, no table. The text of a row is what is shown and what is said. Puzzle sources
"FnglCCLL.json" give their goal text (category 0, number CC x 100 + LL) and hint texts (category
2 + slot). VOICE.json is {"voice": "en-gb", "speed": 150, "pitch": 50} for espeak-ng.

    gk voice build Voice.json ProfDialog.json Fngl0000.json Voice
    gk voice table ProfDialog.json TypeSolved.json Tables
    gk voice envelope Voice/Help0001.wav Help0001.csv
)";

void RegisterVoice(gk::Command root) {
    gk::Command voice =
        gk::AddFormat(root, "voice", "The professor's spoken lines (.wav) and his text tables", kVoiceSource);

    gk::Command build = voice.Sub("build", "Voice every line of the sources into OUT_DIR");
    auto args = std::make_shared<std::vector<std::string>>();
    // The default stands unless --jobs is given, and Range limits it to 1 to 16.
    auto jobs = std::make_shared<int>(kDefaultJobs);
    build.Option("ARGS", *args, "VOICE.json SOURCES... OUT_DIR").Required();
    build.Option("--jobs", *jobs, "espeak-ng runs at a time").Range(1, 16);
    build.Action([args, jobs] { return BuildVoice(*args, *jobs); });

    gk::Command table = voice.Sub("table", "Write the text tables of row files into OUT_DIR");
    auto tableArgs = std::make_shared<std::vector<std::string>>();
    table.Option("ARGS", *tableArgs, "ROWS... OUT_DIR").Required();
    table.Action([tableArgs] { return Tables(*tableArgs); });

    gk::Command say = voice.Sub("say", "Voice one text as a shipped line");
    auto text = std::make_shared<std::string>();
    auto sayOut = std::make_shared<std::string>();
    auto sayVoice = std::make_shared<std::string>();
    say.Option("TEXT", *text, "What to say").Required();
    say.Option("OUT", *sayOut, "Wave to write").Required();
    say.Option("--voice", *sayVoice, "VOICE.json");
    say.Action([text, sayOut, sayVoice] { return Say(*text, *sayOut, *sayVoice); });

    gk::Command envelope = voice.Sub("envelope", "The game's loudness envelope of a line");
    auto wave = std::make_shared<std::string>();
    auto envOut = std::make_shared<std::string>();
    envelope.Option("FILE", *wave, "Wave").Required();
    envelope.Option("OUT", *envOut, "OUT.csv or OUT.png").Required();
    envelope.Action([wave, envOut] { return Envelope(*wave, *envOut); });
}

// Constructed at static initialisation, it hands RegisterVoice to the tool's command set.
gk::FormatRegistrar voiceRegistrar(RegisterVoice);

}  // namespace
