// The part states of the goals, from "solve.gkt": per part type a section of frame lines, one word
// "a,b" per variant column (the frames from sequence a's start up to sequence b's).
#include <cstdlib>
#include <string>
#include <vector>

#include "core/GKText.h"
#include "simulation/run/Goals.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

// The word of the column on the frame line `offset` lines after the type's name line.
SolveWord WordAt(uint32_t nameLine, int32_t offset, size_t column) {
    // A missing line, or one with too few words, gives an invalid word.
    std::vector<std::string> words = SolveLineWords(GKText::GetString(nameLine + uint32_t(offset)));
    return column < words.size() ? ParseSolveWord(words[column]) : SolveWord{};
}

void Derive(SimWorld& world, Part* part, PuzzleGoal& row, GoalTable& t) {
    KogAnim* anim = PartAnim(world, part->type);
    // This is 0 when the table has no section for the type, and then nothing is changed.
    uint32_t nameLine = GKText::FindSection(kSolveTextBase, '!', part->type + 1);
    if (!anim || nameLine == 0) return;
    const char* first = GKText::GetString(nameLine + 1);
    if (!first) return;
    // A leading at-sign on the first frame line marks a single-state type.
    t.singleState = first[0] == kSolveAt;
    std::vector<std::string> columns = SolveLineWords(first);
    size_t own = columns.size();
    // The own column is the first one whose sequence a starts on the part's current frame.
    for (size_t c = 0; c < columns.size() && own == columns.size(); ++c) {
        SolveWord w = ParseSolveWord(columns[c]);
        if (w.valid && anim->GetSequenceStart(w.a) == part->frame) own = c;
    }
    if (own == columns.size()) return;
    // The state (line offset 1 or 3) whose first frame is the row's low state, in any column.
    auto stateOfLow = [&]() {
        for (size_t c = 0; c < columns.size(); ++c) {
            for (int32_t offset : {1, 3}) {
                SolveWord w = WordAt(nameLine, offset, c);
                // A word beginning with '!' or the at-sign ends the whole search with 0.
                if (w.stop) return 0;
                if (w.valid && anim->GetSequenceStart(w.a) == row.lowState) return offset;
            }
        }
        return 0;
    };
    int32_t found = stateOfLow();
    // When nothing matches, stateLine keeps the offset that an earlier lookup found.
    if (found) t.stateLine = found;
    if (!t.stateLine) return;
    SolveWord w = WordAt(nameLine, t.stateLine, own);
    if (!w.valid) return;
    row.lowState = anim->GetSequenceStart(w.a);
    // The range runs up to the frame before sequence b: starts at 10 and 18 give frames 10 to 17.
    row.highState = anim->GetSequenceStart(w.b) - 1;
    t.explosionMark = IsSharedExplosionType(part->type) && w.explosion;
}

}  // namespace

bool IsSharedExplosionType(int32_t type) {
    return type == kFusedCharge || type == kDoubleCharge || type == kRocket || type == kImpactCharge;
}

std::vector<std::string> SolveLineWords(const char* line) {
    std::vector<std::string> words;
    std::string w;
    // Null reads as an empty line; only spaces separate words, and runs of them give no empty
    // words.
    for (const char* c = line ? line : "";; ++c) {
        if (*c == ' ' || *c == '\0') {
            if (!w.empty()) words.push_back(w);
            w.clear();
            if (*c == '\0') break;
        } else {
            w += *c;
        }
    }
    return words;
}

SolveWord ParseSolveWord(std::string_view word) {
    SolveWord s;
    if (word.empty()) return s;
    s.stop = word[0] == '!' || word[0] == kSolveAt;
    // Only a leading at-sign is skipped, so a '!' word fails the number read and stays invalid,
    // with stop set.
    std::string text(word.substr(word[0] == kSolveAt ? 1 : 0));
    const char* p = text.c_str();
    char* end = nullptr;
    s.a = static_cast<int32_t>(std::strtol(p, &end, 10));
    // No digits, or no comma right after a, leaves the word invalid and unmarked; "@3,7E" gives
    // stop, a 3, b 7, valid and explosion.
    if (end == p || *end != ',') return s;
    const char* q = end + 1;
    s.b = static_cast<int32_t>(std::strtol(q, &end, 10));
    s.valid = end != q;
    s.explosion = word.find('E') != std::string_view::npos;
    s.delay = word.find('%') != std::string_view::npos;
    return s;
}

void LoadSolveStates(SimWorld& world, Part* part) {
    if (!part || !GKText::Load(kSolveTextBase, "solve.gkt", 0)) return;
    GoalTable& t = world.goals;
    // editPart is restored afterwards, while editRow keeps the row found, 1-based with 0 for none.
    Part* saved = t.editPart;
    t.editPart = part;
    t.editRow = FindGoalRow(world, part);
    if (t.editRow) Derive(world, part, t.rows[t.editRow - 1], t);
    t.editPart = saved;
    // Derive has read the table by now, so each lookup loads it again.
    GKText::Unload(kSolveTextBase);
}
