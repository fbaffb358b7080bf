/*
 * Runs espeak-ng for each job and turns its output into the wave format the lines ship in.
 * SynthesiseLines starts up to `parallel` runs at once, each writing a temporary
 * "<out>.espeak.wav", and waits for them oldest first. FinishLine reads that temporary wave,
 * MonoSamples mixes it down and resamples it to 16-bit at 22,050 Hz, and ShippedLine trims it,
 * normalises it and prefixes the header. The temporary file is removed whether the conversion
 * works or not. ReadVoiceSettings fills the VoiceSettings passed to espeak-ng.
 */
#include "tools/gk/VoiceSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "core/GKError.h"
#include "platform/ToolProcess.h"
#include "sound/GKSoundWave.h"
#include "tools/gk/Command.h"
#include "tools/gk/WaveFile.h"

namespace gk {
namespace {

constexpr const char* kSynthesiser = "espeak-ng";
constexpr uint32_t kShippedRate = 22050;
// Shorter lines are padded with silence to 22050 x 300 / 1000 = 6615 samples.
constexpr uint32_t kMinLengthMs = 300;
// 22050 x 20 / 1000 = 441 samples are kept on each side of the trimmed sound.
constexpr uint32_t kMarginMs = 20;
// Quieter than this share of the peak counts as the silence around a line.
constexpr double kSilenceShare = 0.02;

std::vector<std::string> Arguments(const VoiceSettings& s, const std::string& out) {
    return {"-v", s.voice, "-s",     std::to_string(s.speed), "-p", std::to_string(s.pitch),
            "-w", out,     "--stdin"};
}

// 16-bit mono at the shipped rate, from whatever espeak-ng wrote.
bool MonoSamples(const PcmWave& wave, std::vector<int16_t>& mono) {
    // Bytes per frame, e.g. 4 for 16-bit stereo; zero channels, or fewer than 8 bits, give 0 and
    // are refused.
    const size_t width = wave.bits / 8 * wave.channels;
    if (width == 0) return false;
    const size_t frames = wave.data.size() / width;
    std::vector<double> source(frames);
    for (size_t i = 0; i < frames; ++i) {
        double sum = 0;
        for (size_t c = 0; c < wave.channels; ++c) {
            const uint8_t* p = wave.data.data() + i * width + c * (wave.bits / 8);
            // 8-bit unsigned samples are centred and scaled by 256 into the 16-bit range; 16-bit
            // samples are little-endian.
            sum += wave.bits == 8 ? (int(p[0]) - 128) * 256.0 : double(int16_t(p[0] | p[1] << 8));
        }
        source[i] = sum / wave.channels;
    }
    // Frame count scaled by the rate ratio, e.g. 10000 frames at 16000 Hz give 13781; a rate of 0
    // is treated as 1.
    const size_t out = frames * kShippedRate / std::max<uint32_t>(wave.rate, 1);
    mono.resize(out);
    for (size_t i = 0; i < out; ++i) {
        const double at = double(i) * wave.rate / kShippedRate;
        const size_t k = std::min(size_t(at), frames - 1);
        // Linear interpolation: at = 2.25 gives 0.75 x source[2] + 0.25 x source[3]; past the last
        // frame the last value repeats.
        const double f = at - double(k);
        const double next = k + 1 < frames ? source[k + 1] : source[k];
        mono[i] = int16_t(std::clamp(source[k] * (1 - f) + next * f, -32768.0, 32767.0));
    }
    return !mono.empty();
}

bool FinishLine(const SpeechJob& job, const std::string& raw) {
    PcmWave wave;
    std::vector<int16_t> mono;
    const bool read = ReadAnyWave(raw, wave);
    // The temporary wave is removed on both the failing and the succeeding path.
    if (!read || !MonoSamples(wave, mono)) {
        std::filesystem::remove(raw);
        return ToolError(job.out, "espeak-ng wrote no usable wave: " +
                                      (read ? std::string() : GKLastErrorText())) == 0;
    }
    std::filesystem::remove(raw);
    if (!WriteBytes(job.out, ShippedLine(mono, kShippedRate)))
        return ToolError(job.out, GKLastErrorText()) == 0;
    return true;
}

}  // namespace

bool ReadVoiceSettings(const JsonSource& source, VoiceSettings& s) {
    const nlohmann::json& root = source.Root();
    if (!root.is_object() || !source.OnlyKeys(root, {"voice", "speed", "pitch"}))
        return source.Error("the voice is {\"voice\": NAME, \"speed\": WPM, \"pitch\": 0-99}") == 0;
    if (root.contains("voice")) {
        const std::string* v = JsonSource::Text(root["voice"]);
        // The name goes to espeak-ng as an option's value: it may not look like an option itself.
        if (!v || v->empty() || (*v)[0] == '-') return source.Error(root["voice"], "a voice name") == 0;
        s.voice = *v;
    }
    auto number = [&](const char* key, int low, int high, int& value) {
        if (!root.contains(key)) return true;
        const nlohmann::json& n = JsonSource::Value(root[key]);
        if (!n.is_number_integer() || n.get<int64_t>() < low || n.get<int64_t>() > high)
            return source.Error(root[key], std::string(key) + " from " + std::to_string(low) + " to " +
                                               std::to_string(high)) == 0;
        value = n.get<int>();
        return true;
    };
    // Missing keys keep the defaults; pitch is not checked once speed has failed.
    return number("speed", 80, 450, s.speed) && number("pitch", 0, 99, s.pitch);
}

std::vector<uint8_t> ShippedLine(const std::vector<int16_t>& samples, uint32_t rate) {
    double mean = 0;
    for (int16_t v : samples) mean += v;
    mean = samples.empty() ? 0 : mean / double(samples.size());
    double peak = 0;
    // Peak is the largest distance from the mean, so the DC offset does not count toward loudness.
    for (int16_t v : samples) peak = std::max(peak, std::fabs(v - mean));
    size_t begin = 0, end = samples.size();
    if (peak > 0) {
        // Example: a peak of 10000 makes `quiet` 200, so samples within 200 of the mean are
        // trimmed from either end.
        const double quiet = peak * kSilenceShare;
        while (begin < end && std::fabs(samples[begin] - mean) < quiet) ++begin;
        while (end > begin && std::fabs(samples[end - 1] - mean) < quiet) --end;
        const size_t margin = size_t(rate) * kMarginMs / 1000;
        begin = begin > margin ? begin - margin : 0;
        end = std::min(samples.size(), end + margin);
    }
    std::vector<uint8_t> data;
    data.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        // The peak maps to 128 ± 127; with peak 0 (all samples equal, or none) nothing is trimmed
        // and every byte is 128.
        const double v = peak > 0 ? (samples[i] - mean) * 127.0 / peak : 0;
        data.push_back(uint8_t(std::clamp(std::lround(128 + v), 0L, 255L)));
    }
    // Padding uses 128, the silent value for 8-bit unsigned.
    data.resize(std::max<size_t>(data.size(), size_t(rate) * kMinLengthMs / 1000), 128);
    std::vector<uint8_t> image(kWaveHeaderSize + data.size());
    GKWaveWriteHeader(image.data(), false, 1, rate, 8, uint32_t(data.size()));
    std::copy(data.begin(), data.end(), image.begin() + kWaveHeaderSize);
    return image;
}

bool SynthesiseLines(const VoiceSettings& settings, const std::vector<SpeechJob>& jobs, int parallel) {
    struct Running {
        size_t job;
        std::string raw;
        platform::ToolRun run;
    };
    // Runs are waited for in the order they were started.
    std::deque<Running> running;
    bool fine = true;
    auto finishOldest = [&] {
        Running r = std::move(running.front());
        running.pop_front();
        const int status = platform::WaitTool(r.run);
        if (status != 0) {
            std::filesystem::remove(r.raw);
            ToolError(jobs[r.job].out, "espeak-ng failed (status " + std::to_string(status) + ")");
            fine = false;
            return;
        }
        fine = FinishLine(jobs[r.job], r.raw) && fine;
    };
    for (size_t i = 0; i < jobs.size() && fine; ++i) {
        // When `parallel` runs are going, the oldest is waited for before the next one starts;
        // `parallel` below 1 counts as 1.
        if (int(running.size()) >= std::max(parallel, 1)) finishOldest();
        // A failure stops new runs from starting, but the loop below still waits for every started
        // run.
        if (!fine) break;
        std::string raw = jobs[i].out + ".espeak.wav";
        platform::ToolRun run = platform::StartTool(kSynthesiser, Arguments(settings, raw), jobs[i].text);
        // A zero pid means the program did not start; "not found" adds a hint to install the
        // package.
        if (!run.pid) {
            ToolError(jobs[i].out, std::string(kSynthesiser) + ": " + run.error +
                                       (run.error == "not found" ? " (install the espeak-ng package)" : ""));
            fine = false;
            break;
        }
        running.push_back({i, std::move(raw), run});
    }
    while (!running.empty()) finishOldest();
    return fine;
}

}  // namespace gk
