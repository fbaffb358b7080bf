/*
 * Reads a part's goal states from the solve text. Each type has a section: a '!' line, its name,
 * then for each state a frame line of words and a name line. A word names two animation sequences,
 * and the frames from the first one's start to the frame before the second one's start are the
 * range of that state in one variant, the word's column. GetPartState and GetPartSubtype search
 * those ranges for a frame, SetPartState moves a part to a range's first frame, and the bounds
 * functions unite the frame rects of ranges.
 */
#include "simulation/run/SolveLookup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/GKError.h"
#include "core/GKText.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

constexpr char kSectionMark = '!';
constexpr int32_t kMaxStates = 3;

// The line `offset` lines after the type's "!" line (1 the name, 2n the frame line of state n,
// 2n + 1 its name), or null past the section.
const char* SectionLine(const Part* part, int32_t offset) {
    // A section of 0 means the type has none.
    const uint32_t section = FindPartSection(part);
    if (!section) return nullptr;
    for (int32_t k = 1; k <= offset; ++k) {
        const char* line = GKText::GetString(section + uint32_t(k));
        // Another '!' line or the end of the text closes the section, so an offset past it gives
        // null.
        if (!line || line[0] == kSectionMark) return nullptr;
        if (k == offset) return line;
    }
    return nullptr;
}

SolveWord WordOf(const Part* part, int32_t state, int32_t column) {
    std::vector<std::string> words = SolveLineWords(SectionLine(part, 2 * state));
    // A column past the line's words gives an invalid word.
    return column >= 0 && size_t(column) < words.size() ? ParseSolveWord(words[size_t(column)]) : SolveWord{};
}

SolveWord WordAt(const Part* part, const SolvePosition& at) { return WordOf(part, at.state, at.column); }

int32_t LastFrame(SimWorld& world, const Part* part) {
    const KogAnim* anim = part ? PartAnim(world, part->type) : nullptr;
    // The fallback is the animation's last frame, or 0 when the part has no frames.
    return anim && anim->FrameCount() > 0 ? anim->FrameCount() - 1 : 0;
}

// The range of a word: from sequence a's first frame up to the frame before sequence b's.
bool RangeOf(SimWorld& world, const Part* part, const SolveWord& w, int32_t& first, int32_t& last) {
    const KogAnim* anim = part && w.valid ? PartAnim(world, part->type) : nullptr;
    if (!anim) return false;
    first = anim->GetSequenceStart(w.a);
    // If a starts at frame 10 and b at 16, the range is 10 to 15. When b starts at or before a,
    // the range is empty and false is returned.
    last = anim->GetSequenceStart(w.b) - 1;
    return last >= first;
}

GKRect Union(const GKRect& a, const GKRect& b) {
    const int32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    // Right and bottom are one past the edge, so the union covers both rects whole.
    const int32_t right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

}  // namespace

uint32_t FindPartSection(const Part* part) {
    if (!part) return 0;
    const uint32_t nameLine = GKText::FindSection(kSolveTextBase, kSectionMark, part->type + 1);
    // The found line is the name; the section is the '!' line before it, the line SectionLine
    // counts offsets from.
    return nameLine ? nameLine - 1 : 0;
}

const char* GetPartName(const Part* part) {
    const char* name = SectionLine(part, 1);
    if (GKCheck(!name, "Invalide part in GetPartName()")) return "";
    return name;
}

int32_t GetNumStates(const Part* part) {
    const char* first = SectionLine(part, 2);
    // A first frame line starting with kSolveAt makes the part a one-state part.
    if (first && first[0] == kSolveAt) return 1;
    int32_t n = 0;
    while (n < kMaxStates && SectionLine(part, 2 * (n + 1) + 1)) ++n;
    if (GKCheck(n < 1, "There is an error in the solve.gkt file or the GetNumStates function!")) return 1;
    return n;
}

const char* GetStateName(const Part* part, int32_t n) {
    const char* name = n >= 1 && n <= GetNumStates(part) ? SectionLine(part, 2 * n + 1) : nullptr;
    if (GKCheck(!name, "Invalide part state in GetStateName")) return "";
    return name;
}

int32_t GetFirstAnimationFrame(SimWorld& world, const Part* part, const SolvePosition& at, int32_t) {
    int32_t first = 0, last = 0;
    // Without a range the last frame is returned, with no error raised, unlike the other two
    // lookups.
    return RangeOf(world, part, WordAt(part, at), first, last) ? first : LastFrame(world, part);
}

int32_t GetLastAnimationFrame(SimWorld& world, const Part* part, const SolvePosition& at, int32_t plain) {
    int32_t first = 0, last = 0;
    if (RangeOf(world, part, WordAt(part, at), first, last)) return last;
    GKCheck(true, plain ? "Last frame of current animation not found in GetLastAnimationFrame"
                        : "Special Last frame of current animation not found in GetLastAnimationFrame");
    return LastFrame(world, part);
}

int32_t GetLoopAnimationFrame(SimWorld& world, const Part* part, const SolvePosition& at) {
    int32_t first = 0, last = 0;
    if (RangeOf(world, part, WordAt(part, at), first, last)) return first;
    GKCheck(true, "Loop Back frame of current animation not found in GetLoopAnimationFrame");
    return LastFrame(world, part);
}

int32_t GetPartState(SimWorld& world, const Part* part, int32_t frame) {
    if (!part) return 1;
    if (frame < 0) frame = part->frame;
    const int32_t states = GetNumStates(part);
    // Columns are tried in order and, within a column, states from 1 up; the first range holding
    // the frame wins. A column in which no state has a valid word ends the search with state 1.
    for (int32_t column = 0;; ++column) {
        bool any = false;
        for (int32_t s = 1; s <= states; ++s) {
            const SolveWord w = WordOf(part, s, column);
            int32_t first = 0, last = 0;
            any = any || w.valid;
            if (RangeOf(world, part, w, first, last) && frame >= first && frame <= last) return s;
        }
        if (!any) return 1;
    }
}

int32_t GetPartSubtype(SimWorld& world, const Part* part, SolvePosition& at) {
    const int32_t states = part ? GetNumStates(part) : 0;
    for (int32_t column = 0; part; ++column) {
        bool any = false;
        for (int32_t s = 1; s <= states; ++s) {
            const SolveWord w = WordOf(part, s, column);
            int32_t first = 0, last = 0;
            any = any || w.valid;
            if (RangeOf(world, part, w, first, last) && part->frame >= first && part->frame <= last)
                return at.column = column;
        }
        if (!any) break;
    }
    GKCheck(true, "Could not determine part's subtype in GetPartSubtype()");
    return at.column = 0;
}

void SetPartState(SimWorld& world, Part* part, SolvePosition& at, int32_t state, int32_t subtype) {
    if (!part) return;
    const int32_t column = subtype < 0 ? at.column : subtype;
    int32_t first = 0, last = 0;
    // Without a valid range the part and `at` stay unchanged.
    if (GKCheck(!RangeOf(world, part, WordOf(part, state, column), first, last),
                "Invalid Subtype. Error setting part's new state in SetPartState()"))
        return;
    at.column = column;
    at.state = state;
    // A new state starts at the first frame of its range.
    part->frame = first;
}

bool DoesPartAnimationDelay(const Part* part, const SolvePosition& at) {
    const SolveWord w = WordAt(part, at);
    if (GKCheck(!w.valid, "Error in DoesPartAnimationDelay()")) return false;
    return w.delay;
}

bool HasSharedAnimation(const Part* part, const SolvePosition& at) {
    return part && IsSharedExplosionType(part->type) && WordAt(part, at).explosion;
}

KogAnim* SharedExplosionAnim(SimWorld& world) { return PartAnim(world, kExplosion); }

GKRect GetAnimationBounds(const KogAnim* anim, int32_t first, int32_t last) {
    GKRect bounds{};
    bool any = false;
    // Frames without a rect are skipped; if none has one, the result is an empty rect at 0, 0.
    for (int32_t f = first; anim && f <= last; ++f) {
        GKRect r{};
        if (!anim->GetFrameRect(f, &r)) continue;
        bounds = any ? Union(bounds, r) : r;
        any = true;
    }
    return bounds;
}

GKRect GetPartStatesBounds(SimWorld& world, const Part* part, const SolvePosition& at) {
    GKRect bounds{};
    bool any = false;
    const KogAnim* anim = part ? PartAnim(world, part->type) : nullptr;
    // Only the current column is used, so the bounds cover every state of one variant.
    for (int32_t s = 1; anim && s <= GetNumStates(part); ++s) {
        int32_t first = 0, last = 0;
        if (!RangeOf(world, part, WordOf(part, s, at.column), first, last)) continue;
        const GKRect r = GetAnimationBounds(anim, first, last);
        bounds = any ? Union(bounds, r) : r;
        any = true;
    }
    return bounds;
}
