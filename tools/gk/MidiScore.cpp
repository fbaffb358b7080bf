/*
 * Turns a text score into a format-1 Standard MIDI File held in memory. BuildMidiFromScore splits
 * the text into numbered word lines. A Builder then walks them, recursing into each repeat body,
 * and appends timed note-on and note-off events to the last declared Track, whose `now` cursor
 * advances with every note, chord and rest. TrackChunk sorts and serialises each track behind an
 * MThd header. The first bad line stops the walk and fills the caller's ScoreError with its line
 * number and a message.
 */
#include "tools/gk/MidiScore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace gk {
namespace {

// Ticks per beat, written into the header's division field; every beat length is multiplied by it,
// so half a beat is 240 ticks.
constexpr uint32_t kDivision = 480;

struct Event {
    uint32_t tick;
    int order;  // note-offs before note-ons at one tick
    std::vector<uint8_t> bytes;
};

struct Track {
    std::string name;
    uint8_t program = 0, channel = 0, velocity = 100;
    // The track's position in ticks, where its next note, chord or rest begins; each track starts
    // from 0 on its own.
    uint32_t now = 0;
    std::vector<Event> events;
};

// number keeps the source line even though blank and comment-only lines are dropped, so errors
// still name the right line.
struct Line {
    int number;
    std::vector<std::string> words;
};

bool Fail(ScoreError& error, int line, const std::string& message) {
    error = {line, message};
    return false;
}

bool ParseInt(const std::string& w, int low, int high, int& out) {
    char* end = nullptr;
    long v = std::strtol(w.c_str(), &end, 10);
    // w.empty() is tested because strtol on "" leaves end at the terminator, which would pass as
    // 0; a trailing character, as in "12x", fails the *end test.
    if (w.empty() || *end || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Beats as ticks: "1", "0.5", "1/3".
bool ParseBeats(const std::string& w, uint32_t& ticks) {
    double beats;
    char* end = nullptr;
    size_t slash = w.find('/');
    if (slash != std::string::npos) {
        const std::string top = w.substr(0, slash), bottom = w.substr(slash + 1);
        double a = std::strtod(top.c_str(), &end);
        if (top.empty() || *end) return false;
        double b = std::strtod(bottom.c_str(), &end);
        if (bottom.empty() || *end || b <= 0) return false;
        beats = a / b;
    } else {
        beats = std::strtod(w.c_str(), &end);
        if (w.empty() || *end) return false;
    }
    // Written negated so that a NaN (strtod accepts "nan") is refused too; 10000 beats is at most
    // 4,800,000 ticks.
    if (!(beats > 0 && beats <= 10000)) return false;
    // Rounded to the nearest tick, so 1/3 beat gives 160 ticks; a length under half a tick, such
    // as 0.001 beat, rounds to 0 and is refused.
    ticks = static_cast<uint32_t>(std::lround(beats * kDivision));
    return ticks > 0;
}

// "C4" = 60, "A4" = 69, "F#3", "Bb2", or a number.
bool ParsePitch(const std::string& w, int& pitch) {
    if (!w.empty() && std::isdigit(static_cast<unsigned char>(w[0]))) return ParseInt(w, 0, 127, pitch);
    // Semitones above C for each letter, indexed by letter minus 'A'; the octave adds 12 * (octave
    // + 1), so C4 = 0 + 60 = 60 and Bb2 = 11 - 1 + 36 = 46.
    static const int steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (w.empty()) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    if (letter < 'A' || letter > 'G') return false;
    int p = steps[letter - 'A'];
    size_t i = 1;
    if (i < w.size() && (w[i] == '#' || w[i] == 'b')) p += w[i++] == '#' ? 1 : -1;
    int octave;
    if (!ParseInt(w.substr(i), -1, 9, octave)) return false;
    pitch = p + 12 * (octave + 1);
    // The range test catches names that land outside 0..127, such as Cb-1 = -1 or B#9 = 132; G9 =
    // 127 is the highest name.
    return pitch >= 0 && pitch <= 127;
}

void AddNote(Track& t, int pitch, uint32_t length, uint8_t velocity) {
    // The note-off sits length ticks later with order 0, so where one pitch ends and the next
    // starts at the same tick, the off sorts first. t.now is not moved here, which lets a chord
    // start several notes together.
    const uint8_t status = t.channel;
    t.events.push_back(
        {t.now, 1, {static_cast<uint8_t>(0x90 | status), static_cast<uint8_t>(pitch), velocity}});
    t.events.push_back(
        {t.now + length, 0, {static_cast<uint8_t>(0x80 | status), static_cast<uint8_t>(pitch), 0}});
}

// Variable-length quantity: 7-bit groups, most significant first, with 0x80 on every byte but the
// last; 480 becomes 0x83 0x60 and 0 a single 0x00, and five bytes cover any 32-bit value.
void PutVarLen(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v);
    while (n--) out.push_back(static_cast<uint8_t>(bytes[n] | (n ? 0x80 : 0)));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// Sorts t.events in place. At delta 0 it writes the optional name meta event, the tempo (first
// track only) and a program change; then it writes the events as deltas from the previous one,
// then the end-of-track meta, and it wraps the body in an MTrk header with its length.
std::vector<uint8_t> TrackChunk(Track& t, uint32_t tempo, bool first) {
    std::vector<uint8_t> body;
    auto meta = [&](uint8_t type, const std::vector<uint8_t>& data) {
        body.push_back(0);
        body.insert(body.end(), {0xFF, type});
        PutVarLen(body, static_cast<uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
    };
    if (!t.name.empty()) meta(0x03, std::vector<uint8_t>(t.name.begin(), t.name.end()));
    if (first) {
        // Microseconds per beat in three big-endian bytes: tempo 120 gives 500000.
        const uint32_t us = 60000000 / tempo;
        meta(0x51, {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
    }
    body.insert(body.end(), {0, static_cast<uint8_t>(0xC0 | t.channel), t.program});
    std::stable_sort(t.events.begin(), t.events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    uint32_t at = 0;
    for (const Event& e : t.events) {
        PutVarLen(body, e.tick - at);
        at = e.tick;
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    body.insert(body.end(), {0, 0xFF, 0x2F, 0});
    std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
    PutU32(chunk, static_cast<uint32_t>(body.size()));
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

struct Builder {
    std::vector<Track> tracks;
    uint32_t tempo = 120;
    ScoreError* error;

    // On an "end" it returns true with i left on that line, so the enclosing repeat can rewind i
    // to its body for the next pass, and the continue below steps past the end after the last
    // pass; depth counts enclosing repeats, and a repeat met at depth 9 or more is refused.
    bool Run(const std::vector<Line>& lines, size_t& i, int depth, bool inRepeat) {
        for (; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const std::vector<std::string>& w = l.words;
            const std::string& verb = w[0];
            if (verb == "end") {
                if (!inRepeat) return Fail(*error, l.number, "\"end\" without \"repeat\"");
                return true;
            }
            if (verb == "repeat") {
                int times;
                if (w.size() != 2 || !ParseInt(w[1], 1, 1000, times))
                    return Fail(*error, l.number, "repeat COUNT (1-1000)");
                if (depth > 8) return Fail(*error, l.number, "repeats nested too deep");
                const size_t body = i + 1;
                for (int k = 0; k < times; ++k) {
                    i = body;
                    if (!Run(lines, i, depth + 1, true)) return false;
                    // An inner walk that ran off the last line without an end returns true with i
                    // at lines.size(), which is how an unclosed repeat is caught.
                    if (i >= lines.size()) return Fail(*error, l.number, "\"repeat\" without \"end\"");
                }
                continue;
            }
            if (!Statement(l)) return false;
        }
        return true;  // inside a repeat the caller reports the missing end
    }

    // Handles one line that is neither repeat nor end; tempo and track work before any track
    // exists, and every other statement acts on the last track declared.
    bool Statement(const Line& l) {
        const std::vector<std::string>& w = l.words;
        const std::string& verb = w[0];
        int v;
        if (verb == "tempo") {
            if (w.size() != 2 || !ParseInt(w[1], 10, 400, v))
                return Fail(*error, l.number, "tempo BPM (10-400)");
            tempo = static_cast<uint32_t>(v);
            return true;
        }
        if (verb == "track") {
            if (tracks.size() >= 16) return Fail(*error, l.number, "at most 16 tracks");
            Track t;
            // By default each track has a channel of its own, skipping 9 (drums).
            const size_t n = tracks.size();
            // Track n defaults to channel n below 9 and n + 1 from then on, so the fourth track (n
            // = 3) gets 3 and the tenth (n = 9) gets 10.
            t.channel = static_cast<uint8_t>(n < 9 ? n : std::min<size_t>(n + 1, 15));
            for (size_t k = 1; k < w.size(); ++k) {
                if (w[k] == "program" && k + 1 < w.size() && ParseInt(w[k + 1], 0, 127, v)) {
                    t.program = static_cast<uint8_t>(v);
                    ++k;
                } else if (w[k] == "channel" && k + 1 < w.size() && ParseInt(w[k + 1], 0, 15, v)) {
                    t.channel = static_cast<uint8_t>(v);
                    ++k;
                } else if (k == 1) {
                    t.name = w[k];
                } else {
                    return Fail(*error, l.number, "track NAME [program 0-127] [channel 0-15]");
                }
            }
            tracks.push_back(t);
            return true;
        }
        if (tracks.empty()) return Fail(*error, l.number, "\"" + verb + "\" before the first track");
        Track& t = tracks.back();
        uint32_t ticks;
        if (verb == "velocity") {
            if (w.size() != 2 || !ParseInt(w[1], 1, 127, v)) return Fail(*error, l.number, "velocity 1-127");
            t.velocity = static_cast<uint8_t>(v);
            return true;
        }
        if (verb == "rest") {
            if (w.size() != 2 || !ParseBeats(w[1], ticks)) return Fail(*error, l.number, "rest BEATS");
            t.now += ticks;
            return true;
        }
        if (verb == "note" || verb == "chord") {
            // For chord the last word is the length and every word between is a pitch; a note has
            // exactly one pitch, and an optional fourth word overrides the track velocity for that
            // note only.
            size_t last = w.size() - 1;
            uint8_t velocity = t.velocity;
            if (verb == "note" && w.size() == 4) {
                if (!ParseInt(w[3], 1, 127, v)) return Fail(*error, l.number, "velocity 1-127");
                velocity = static_cast<uint8_t>(v);
                last = 2;
            }
            if (w.size() < 3 || (verb == "note" && last != 2))
                return Fail(*error, l.number, verb + " PITCH... BEATS");
            if (!ParseBeats(w[last], ticks)) return Fail(*error, l.number, "bad length \"" + w[last] + "\"");
            for (size_t k = 1; k < last; ++k) {
                int pitch;
                if (!ParsePitch(w[k], pitch)) return Fail(*error, l.number, "bad pitch \"" + w[k] + "\"");
                AddNote(t, pitch, ticks, velocity);
            }
            // The cursor moves once per line, after all of a chord's notes have started at the
            // same tick.
            t.now += ticks;
            if (t.now > 100000000) return Fail(*error, l.number, "the track is too long");
            return true;
        }
        return Fail(*error, l.number, "unknown statement \"" + verb + "\"");
    }
};

}  // namespace

bool BuildMidiFromScore(const std::string& text, std::vector<uint8_t>& smf, ScoreError& error) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    // Everything from the first '#' on a line is dropped and the rest split on whitespace; lines
    // left empty are skipped but still counted.
    for (int number = 1; std::getline(in, raw); ++number) {
        raw = raw.substr(0, raw.find('#'));
        std::istringstream words(raw);
        Line l{number, {}};
        for (std::string w; words >> w;) l.words.push_back(w);
        if (!l.words.empty()) lines.push_back(l);
    }
    Builder b;
    b.error = &error;
    size_t i = 0;
    if (!b.Run(lines, i, 0, false)) return false;
    if (b.tracks.empty()) return Fail(error, 0, "no tracks");
    // Header chunk: length 6, format 1, the track count in two bytes (at most 16, so the high byte
    // is 0), then the division 480 as 0x01 0xE0.
    smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    smf.push_back(0);
    smf.push_back(static_cast<uint8_t>(b.tracks.size()));
    smf.push_back(static_cast<uint8_t>(kDivision >> 8));
    smf.push_back(static_cast<uint8_t>(kDivision & 0xFF));
    for (size_t k = 0; k < b.tracks.size(); ++k) {
        // Only the first track carries the tempo, so the last tempo statement anywhere in the
        // score sets the speed of the whole file.
        std::vector<uint8_t> chunk = TrackChunk(b.tracks[k], b.tempo, k == 0);
        smf.insert(smf.end(), chunk.begin(), chunk.end());
    }
    return true;
}

}  // namespace gk
