// The goal-state table "solve.gkt": written from the part sources' "name" and "states", and
// checked against the part animations it names.
#include "tools/gk/PartSolve.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/GKFormat.h"
#include "core/GKText.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/parts/PartTypeNeeds.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/Part.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/Command.h"
#include "tools/gk/LevelTool.h"
#include "tools/gk/PartSource.h"

namespace {

using gk::JsonSource;
using nlohmann::json;

// Each state takes two table lines, a words line and a name line, so a section holds at most six
// lines after its name.
constexpr size_t kMaxStates = 3;
// A line beginning with this mark opens a new section, which is why names and words may not begin
// with it.
constexpr char kSectionMark = '!';

// The frames one state holds in one variant column: first up to the frame before end.
struct StateSpan {
    // end is exclusive. For a word "3,5" where sequence 3 starts at frame 10 and sequence 5 at
    // frame 14, first is 10 and end is 14, so the span covers frames 10 to 13. state and column
    // count from 0.
    size_t state, column;
    int32_t first, end;
};

// Two states of a column that share frames: the editor shows one for the other, and a goal on
// either is met by both.
void CheckSpansApart(const std::vector<StateSpan>& spans, const std::string& at,
                     std::vector<std::string>& out) {
    // Each pair is tested once. Spans in different columns, spans of the same state, and disjoint
    // spans (one ends at or before the other starts) pass. Spans 10-14 and 12-20 report frames 12
    // to 13, with state and column numbers shown from 1.
    for (size_t i = 0; i < spans.size(); ++i)
        for (size_t j = i + 1; j < spans.size(); ++j) {
            const StateSpan& x = spans[i];
            const StateSpan& y = spans[j];
            if (x.column != y.column || x.state == y.state || x.first >= y.end || y.first >= x.end) continue;
            out.push_back(at + GKFormat("states %zu and %zu share frames %d to %d in column %zu", x.state + 1,
                                        y.state + 1, std::max(x.first, y.first), std::min(x.end, y.end) - 1,
                                        x.column + 1));
        }
}

// The frames a part of the type shows as it comes from the bin, after each mirror its type allows
// and after each quarter turn.
std::set<int32_t> FramesFromTheBin(int32_t type) {
    // Each allowed mirror starts from a freshly made part, so the turns made under one mirror do
    // not carry into the next. The set drops frames seen more than once.
    const PartTypeRecord& record = PartType(Sim(), type);
    std::set<int32_t> frames;
    for (int32_t code : {0, kFlipX, kFlipY}) {
        if ((code == kFlipX && !(record.initRunFlags & kRunMayMirrorX)) ||
            (code == kFlipY && !(record.initRunFlags & kRunMayMirrorY)))
            continue;
        Part made;
        gk::MakePart(made, type);
        if (code != 0 && record.Flip) record.Flip(Sim(), &made, code);
        frames.insert(made.frame);
        // A type without a Flip function adds only the frame it is made with. Otherwise
        // kMaxTurnTrials quarter turns are applied in a row, and each frame reached is recorded.
        for (int32_t k = 0; record.Flip && k < kMaxTurnTrials; ++k) {
            record.Flip(Sim(), &made, kFlipTurn);
            frames.insert(made.frame);
        }
        // The part's blocks are released on every pass, before the next part is made.
        ReleasePartBlocks(&made);
    }
    return frames;
}

// A frame the part can be placed at that no state holds: the goal editor finds no column for it.
void CheckBinFramesHeld(const std::vector<StateSpan>& spans, int32_t type, const std::string& at,
                        std::vector<std::string>& out) {
    // A frame counts as held when any state's span in any column covers it.
    for (int32_t frame : FramesFromTheBin(type)) {
        bool held = false;
        for (const StateSpan& s : spans) held = held || (frame >= s.first && frame < s.end);
        if (!held)
            out.push_back(at + GKFormat("no state holds frame %d, which the part shows from the bin", frame));
    }
}

// A name line: 8-bit text that does not open a section.
bool ReadName(const JsonSource& source, const json& node, std::string& out) {
    const std::string* utf8 = JsonSource::Text(node);
    if (!utf8) return !source.Error(node, "expected a name");
    // Converting back and comparing catches characters the Windows-1252 conversion could not keep;
    // an empty name passes.
    out = platform::Utf8ToCp1252(*utf8);
    if (platform::Cp1252ToUtf8(out) != *utf8)
        return !source.Error(node, "a character that Windows-1252 cannot hold");
    if (!out.empty() && out[0] == kSectionMark)
        return !source.Error(node, "a name that begins with '!' reads as a new section");
    return true;
}

// Reads the non-empty word list of one state, one word per variant column, appending each word to
// out.
bool ReadWords(const JsonSource& source, const json& list, std::vector<std::string>& out) {
    if (!list.is_array() || list.empty())
        return !source.Error(JsonSource::Where(list), "expected one \"a,b\" word per variant column");
    for (const json& node : list) {
        const std::string* word = JsonSource::Text(node);
        if (!word) return !source.Error(node, "expected a word \"a,b\"");
        // A space is refused because AppendSection joins a state's words with spaces into one
        // line.
        if (word->find(' ') != std::string::npos || !ParseSolveWord(*word).valid ||
            (*word)[0] == kSectionMark)
            return !source.Error(node, "\"" + *word + "\" is not a word \"a,b\" (two sequence ids)");
        out.push_back(*word);
    }
    return true;
}

// The section's lines, each ended by CR LF.
bool AppendSection(const gk::SolveSection& s, std::string& out) {
    // Type 12 named "Gear", with one state "Up" whose words are "1,2" and "3,4", gives the lines
    // "!12", "Gear", "1,2 3,4" and "Up". Once an encode fails, fine stays false and the later
    // encodes are skipped.
    bool fine = GKTextEncodeString(GKFormat("%c%d", kSectionMark, s.type), 0, out) &&
                GKTextEncodeString(s.name, 0, out);
    for (const gk::SolveState& state : s.states) {
        std::string line;
        for (const std::string& w : state.words) line += (line.empty() ? "" : " ") + w;
        fine = fine && GKTextEncodeString(line, 0, out) && GKTextEncodeString(state.name, 0, out);
    }
    return fine;
}

}  // namespace

// The name is read whenever it is present, but only a type with states must have one. A source
// without "states" yields a section holding just the type and its name.
bool gk::ReadSolveSource(const JsonSource& source, const json& root, SolveSection& section) {
    if (!root.is_object() || !root.contains("type")) return !source.Error("no \"type\"");
    if (!ReadInt(source, root["type"], 0, kPartTypeCount - 1, section.type)) return false;
    if (root.contains("name") && !ReadName(source, root["name"], section.name)) return false;
    if (!root.contains("states")) return true;
    const json& states = root["states"];
    if (!states.is_array() || states.size() > kMaxStates)
        return !source.Error(JsonSource::Where(states), "expected a list of at most three states");
    if (!root.contains("name"))
        return !source.Error(JsonSource::Where(states), "a type with states needs its \"name\"");
    for (const json& node : states) {
        if (!source.OnlyKeys(node, {"name", "words"})) return false;
        if (!node.contains("name") || !node.contains("words"))
            return !source.Error(JsonSource::Where(node), "a state needs its \"name\" and its \"words\"");
        SolveState state;
        if (!ReadName(source, node["name"], state.name) || !ReadWords(source, node["words"], state.words))
            return false;
        section.states.push_back(std::move(state));
    }
    return true;
}

// Every source is read even after a failure, so one run reports every fault. A second source for a
// type already claimed is refused under the later path, and nothing is written if anything failed.
int gk::BuildSolveTable(const std::string& outPath, const std::vector<std::string>& sources) {
    std::map<int32_t, SolveSection> sections;
    std::map<int32_t, std::string> from;
    int failures = 0;
    for (const std::string& path : sources) {
        JsonSource source;
        SolveSection s;
        if (!source.Load(path) || !ReadSolveSource(source, source.Root(), s)) {
            ++failures;
            continue;
        }
        if (from.count(s.type)) {
            failures += source.Error(GKFormat("type %d is named by %s too", s.type, from[s.type].c_str()));
            continue;
        }
        from[s.type] = path;
        sections[s.type] = std::move(s);
    }
    if (failures) return 1;
    std::string bytes;
    // One section is written for every type id in order, empty ones holding only the marker and an
    // empty name line, so CheckSolveTable can find type t's section as the (t + 1)th.
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        SolveSection empty;
        empty.type = type;
        auto found = sections.find(type);
        if (!AppendSection(found != sections.end() ? found->second : empty, bytes))
            return gk::ToolError(from[type], "a text that no table line can hold");
    }
    if (!platform::WriteFileAtomic(outPath, bytes.data(), bytes.size()))
        return gk::ToolError(outPath, "cannot write the file");
    return 0;
}

std::vector<std::string> gk::CheckSolveTable() {
    std::vector<std::string> out;
    if (!GKText::Load(kSolveTextBase, "solve.gkt", 0)) return out;
    for (int32_t type = 0; type < kPartTypeCount; ++type) {
        // Sections are found by their count, not by the number after the mark. A 0 is treated as
        // the table running out of sections, and type is then the number of sections found.
        uint32_t nameLine = GKText::FindSection(kSolveTextBase, kSectionMark, type + 1);
        if (nameLine == 0) {
            out.push_back(GKFormat("%d sections, %d wanted (one per type id)", type, kPartTypeCount));
            break;
        }
        std::string at = GKFormat("type %d: ", type);
        std::vector<const char*> lines;  // frame line, name line, ...
        // The lines after nameLine, up to the next section mark or the end of the text, are taken
        // as pairs of a words line and a state name line.
        for (uint32_t id = nameLine + 1;; ++id) {
            const char* line = GKText::GetString(id);
            if (!line || line[0] == kSectionMark) break;
            lines.push_back(line);
        }
        if (lines.size() % 2) out.push_back(at + "a frame line without its state's name line");
        if (lines.size() > 2 * kMaxStates) out.push_back(at + "more than three states");
        const KogAnim* anim = PartAnim(Sim(), type);
        // With no lines the loop below does nothing, so anim is dereferenced only when it is
        // non-null.
        if (!lines.empty() && !anim) {
            out.push_back(at + "states, but no animation");
            continue;
        }
        size_t columns = 0;
        std::vector<StateSpan> spans;
        for (size_t i = 0; i < lines.size(); i += 2) {
            std::string state = at + GKFormat("state %zu: ", i / 2 + 1);
            std::vector<std::string> words = SolveLineWords(lines[i]);
            // The first state fixes the column count that each later state is compared with.
            if (i == 0) columns = words.size();
            if (words.size() != columns)
                out.push_back(state +
                              GKFormat("%zu words, but the first state has %zu", words.size(), columns));
            for (size_t column = 0; column < words.size(); ++column) {
                const std::string& word = words[column];
                SolveWord w = ParseSolveWord(word);
                if (!w.valid) {
                    out.push_back(state + "\"" + word + "\" is not a word \"a,b\"");
                    continue;
                }
                bool listedA = AnimationListsSequence(*anim, w.a);
                // A second sequence equal to kAnimWholeSequence is accepted without being looked
                // up in the animation.
                bool listedB = w.b == kAnimWholeSequence || AnimationListsSequence(*anim, w.b);
                for (auto [id, listed] : {std::pair{w.a, listedA}, std::pair{w.b, listedB}})
                    if (!listed) out.push_back(state + GKFormat("the animation lists no sequence %d", id));
                // A span is kept only when both sequences are listed and a starts before b, so
                // every recorded span holds at least one frame.
                if (listedA && listedB && anim->GetSequenceStart(w.a) >= anim->GetSequenceStart(w.b))
                    out.push_back(state + "\"" + word + "\" holds no frame: sequence " + std::to_string(w.a) +
                                  " does not start before " + std::to_string(w.b));
                else if (listedA && listedB)
                    spans.push_back(
                        {i / 2, column, anim->GetSequenceStart(w.a), anim->GetSequenceStart(w.b)});
            }
        }
        CheckSpansApart(spans, at, out);
        // Types without any valid span, including those without states, are not asked to hold
        // their bin frames.
        if (!spans.empty()) CheckBinFramesHeld(spans, type, at, out);
    }
    GKText::Unload(kSolveTextBase);
    return out;
}
