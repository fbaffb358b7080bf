// gk level check: what a shipped puzzle keeps, from its stored fields and from the level loaded
// into the world.
#include <cctype>
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include <algorithm>
#include <set>
#include <span>

#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKText.h"
#include "game/AutoCheck.h"
#include "game/EditorGrid.h"
#include "game/LevelState.h"
#include "game/MusicManager.h"
#include "game/PartDisplayOrder.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/edit/Picking.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/Outline.h"
#include "simulation/run/Goals.h"
#include "simulation/run/SolveLookup.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "tools/gk/LevelTool.h"

namespace {

constexpr int32_t kFirstMusicTrack = 1000;
constexpr size_t kNameLimit = 35;
constexpr int32_t kHandleStep = 16;

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

std::string PartName(const Part* p) {
    return "part " + std::to_string(PartToIndex(Sim(), p)) + " (type " + std::to_string(p->type) + ")";
}

std::string PartAt(const Part* p) {
    return PartName(p) + " at (" + std::to_string(p->startX) + ", " + std::to_string(p->startY) + ")";
}

// Every part reference a record holds, with what it is.
void CheckReferences(const gk::StoredLevel& level, std::vector<std::string>& faults) {
    const LevelFileData& d = level.data;
    int32_t count = static_cast<int32_t>(d.parts.size());
    auto check = [&](size_t record, const char* what, int32_t ref) {
        if (ref < -1 || ref >= count)
            faults.push_back("record " + std::to_string(record) + ": " + what + " " + std::to_string(ref) +
                             " is outside -1 to " + std::to_string(count - 1));
    };
    for (size_t i = 0; i < d.parts.size(); ++i) {
        const LevelPartRecord& r = d.parts[i];
        if (r.type >= kPartTypeCount)
            faults.push_back("record " + std::to_string(i) + ": type " + std::to_string(r.type) +
                             " does not exist");
        if (r.hasBelt)
            for (int16_t w : r.wheels) check(i, "belt wheel", w);
        for (const LevelRopeField& f : r.anchors)
            if (f.hasRope) {
                check(i, "rope end", f.endA);
                check(i, "rope end", f.endB);
            }
        for (int16_t l : r.links) check(i, "link", l);
        for (int16_t s : r.seats) check(i, "seat", s);
        if (r.type == kPulley) check(i, "rope owner", r.ropeOwner);
    }
    for (size_t g = 0; g < level.goals.size(); ++g) check(g, "goal part", level.goals[g].part);
}

bool Locked(const Part* p) { return p && (p->playFlags & (kPlayLocked | kPlayScenery)); }

// A locked rope or belt stays only when every part it hangs on stays.
void CheckAttachments(const Part* p, std::vector<std::string>& faults) {
    std::vector<const Part*> holders;
    if (IsRopeType(p->type) && p->rope[0] && p->rope[0]->ropePart == p) {
        holders = {p->rope[0]->endA, p->rope[0]->endB};
        for (const Part* pulley : RopePulleys(p->rope[0])) holders.push_back(pulley);
    }
    if (p->type == kBelt && p->belt) holders = {p->belt->wheelA, p->belt->wheelB};
    for (const Part* h : holders)
        if (h && !Locked(h))
            faults.push_back(PartName(p) + " is locked but hangs on unlocked " + PartName(h));
}

std::string Size(int32_t w, int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

void CheckParts(const gk::StoredLevel& level, std::vector<std::string>& faults) {
    std::vector<Part*> parts = gk::LevelParts();
    for (size_t i = 0; i < parts.size(); ++i) {
        const Part* p = parts[i];
        size_t record = static_cast<size_t>(PartToIndex(Sim(), p));
        if (record < level.data.parts.size()) {
            const LevelPartRecord& r = level.data.parts[record];
            if (r.width != p->width || r.height != p->height)
                faults.push_back(PartName(p) + " stores the size " + Size(r.width, r.height) +
                                 " but loads as " + Size(p->width, p->height));
        }
        if ((p->playFlags & kPlayBuilderMark) && Locked(p))
            faults.push_back(PartName(p) + " is marked spare but locked: it never reaches the parts bin");
        if (Locked(p)) CheckAttachments(p, faults);
        for (size_t k = 0; k < i; ++k) {
            const Part* q = parts[k];
            if (q->startX == p->startX && q->startY == p->startY &&
                PartType(Sim(), q->type).mass == PartType(Sim(), p->type).mass)
                faults.push_back(PartName(p) + " starts where " + PartName(q) +
                                 " does with the same mass: their order is not kept");
        }
    }
}

// Whether the handles reach the size from the bin's: in 16-pixel steps, held at the type's limits.
bool HandlesReach(int32_t size, int32_t made, int32_t low, int32_t high) {
    if (size == made) return true;
    if (high <= 0 || low >= high) return false;
    return size >= low && size <= high && (size == low || size == high || (size - made) % kHandleStep == 0);
}

// What a part of the type shows as it comes from the bin, after the mirrors its type allows and
// any turns: the sizes (a turn may swap width and height) and, resized to the part's size, the
// frames.
struct BinShapes {
    std::set<std::pair<int32_t, int32_t>> sizes;
    std::set<int32_t> frames;
};
BinShapes ShapesFromTheBin(const Part* p) {
    const PartTypeRecord& type = PartType(Sim(), p->type);
    BinShapes shapes;
    for (uint32_t mirrors = 0; mirrors < 4; ++mirrors) {
        if (((mirrors & 1) && !(type.initRunFlags & kRunMayMirrorX)) ||
            ((mirrors & 2) && !(type.initRunFlags & kRunMayMirrorY)))
            continue;
        for (bool resized : {false, true}) {
            Part made;
            gk::MakePart(made, p->type);
            if (resized) {
                made.width = p->width;
                made.height = p->height;
                if (type.Resized) type.Resized(Sim(), &made);
            }
            auto note = [&] {
                if (resized)
                    shapes.frames.insert(made.frame);
                else
                    shapes.sizes.insert({made.width, made.height});
            };
            note();
            if (type.Flip) {
                if (mirrors & 1) type.Flip(Sim(), &made, kFlipX);
                if (mirrors & 2) type.Flip(Sim(), &made, kFlipY);
                note();
                for (int32_t k = 0; k < kMaxTurnTrials; ++k) {
                    type.Flip(Sim(), &made, kFlipTurn);
                    note();
                }
            }
            ReleasePartBlocks(&made);
        }
    }
    // A turn may swap the box without the made part showing it (the turn is the part's own).
    if (type.Flip) {
        const Part made = gk::MadePart(p->type);
        shapes.sizes.insert({made.height, made.width});
    }
    return shapes;
}

bool InsideField(int32_t x, int32_t y, int32_t w, int32_t h) {
    const LevelHeader& f = Sim().context.levelHeader;
    return x >= 0 && y >= 0 && x + w <= f.width && y + h <= f.height;
}

// What the player rebuilds from the bin: each free part's size, frame, flips and the pick at it.
void CheckSolution(std::vector<std::string>& faults) {
    int32_t free = 0;
    for (Part* p : gk::LevelParts()) {
        if (Locked(p) || (p->playFlags & kPlayBuilderMark)) continue;
        // The player drops a part inside the playfield; a locked one may stand at its edge.
        if (!InsideField(p->startX, p->startY, p->boxW, p->boxH))
            faults.push_back(PartAt(p) + " is not inside the playfield");
        ++free;
        const PartTypeRecord& type = PartType(Sim(), p->type);
        const BinShapes shapes = ShapesFromTheBin(p);
        // A turn that swaps width and height swaps the limits the handles meet too.
        const Part made = gk::MadePart(p->type);
        const bool reached = std::any_of(shapes.sizes.begin(), shapes.sizes.end(), [&](auto size) {
            const bool turned = size.first != made.width && size.first == made.height;
            return HandlesReach(p->width, size.first, turned ? type.minH : type.minW,
                                turned ? type.maxH : type.maxW) &&
                   HandlesReach(p->height, size.second, turned ? type.minW : type.minH,
                                turned ? type.maxW : type.maxH);
        });
        if (!reached)
            faults.push_back(PartAt(p) + " has the size " + Size(p->width, p->height) +
                             ", which the handles do not reach from " + Size(made.width, made.height));
        // A type whose turns show one frame takes its start frame from elsewhere.
        if (shapes.frames.size() > 1 && !shapes.frames.count(p->startFrame))
            faults.push_back(PartAt(p) + " starts on frame " + std::to_string(p->startFrame) +
                             ", which turning it does not reach");
        for (auto [bit, may, axis] : {std::tuple{kShapeMirrorX, kRunMayMirrorX, "left to right"},
                                      std::tuple{kShapeMirrorY, kRunMayMirrorY, "top to bottom"}})
            if ((p->startShapeFlags & bit) && !(type.initRunFlags & may))
                faults.push_back(PartAt(p) + " is mirrored " + axis + ", which its type does not allow");
    }
    if (free == 0) faults.push_back("the puzzle has no free part: nothing comes from the bin");
}

bool SamePlace(const Part* a, const Part* b) {
    return PartType(Sim(), a->type).mass == PartType(Sim(), b->type).mass && a->startX == b->startX &&
           a->startY == b->startY;
}

// The batch checker's moves, made as it makes them on the puzzle shown solved (the spares in the
// bin): each part a pass takes, in its order, picked up where the checker aims with its locked
// bits cleared, dropped on the editor's grid where it was, and put back in its list in sorted
// order. The pick has to take that part, the drop has to leave it where it was with nothing there
// refusing it, and the list has to keep its order (parts of one mass at one place may swap).
void CheckPickAndDrop(std::vector<std::string>& faults) {
    SimWorld& w = Sim();
    const LevelHeader& field = w.context.levelHeader;
    w.context.ClearSelection();
    // The checker moves the parts in the builder, whose handles the pick meets.
    const int32_t mode = w.context.gameMode;
    w.context.SetGameMode(kModeBuilder);
    // The mouse reaches the whole playfield: its view is as large as it is.
    const GKRect view = w.draw.playfield.Rect();
    w.draw.playfield.Set(w.draw.playfield.Buffer(),
                         {-w.context.scrollX, -w.context.scrollY, field.width, field.height});
    // The spares wait in the bin; they go back to their lists afterwards, which free them with the
    // level.
    std::vector<Part*> spares;
    for (Part* p : gk::LevelParts())
        if (p->playFlags & kPlayBuilderMark) {
            UnlinkPart(w, p);
            spares.push_back(p);
        }
    std::set<const Part*> handled;
    for (int32_t pass = 1; pass <= 3; ++pass) {
        for (;;) {
            Part* p = (pass == 3 ? w.movingList : w.fixedList).next;
            while (p && (handled.count(p) || !AutoCheckTakes(p, pass))) p = p->next;
            if (!p) break;
            handled.insert(p);
            const uint32_t playFlags = p->playFlags, runFlags = p->runFlags;
            p->playFlags &= ~kPlayLocked;
            p->runFlags &= ~kRunPlacedByPuzzle;
            const platform::Point aim = AutoCheckAimPoint(p);
            const Part* picked = AutoCheckPickAt(aim.x, aim.y);
            p->playFlags = playFlags;
            p->runFlags = runFlags;
            if (picked != p)
                faults.push_back(PartAt(p) + ": the checker's pick takes " +
                                 (picked ? PartName(picked) : std::string("nothing")));
            const EditorDropPoint at = EditorDropPlace(p, p->startX, p->startY, field.width, field.height);
            if (at.x != p->startX || at.y != p->startY)
                faults.push_back(PartAt(p) + " is off the editor's grid: a drop there puts it at (" +
                                 std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
            if (PartsOverlap(w, p))
                faults.push_back(PartAt(p) + " overlaps a placed part: it cannot be dropped there");
            // A drop that leaves a belt's wheels out of each other's reach discards the belt.
            if (p->belt && !BeltInReach(w, p->belt))
                faults.push_back(PartAt(p) +
                                 " is too far from its belt's other wheel: a drop there discards the belt");
            const std::vector<Part*> before = gk::LevelParts();
            MovePartToList(w, p);
            const std::vector<Part*> after = gk::LevelParts();
            for (size_t i = 0; i < before.size() && i < after.size(); ++i)
                if (before[i] != after[i] && !SamePlace(before[i], after[i])) {
                    faults.push_back(PartAt(p) + " is not in its list's sorted order: dropped, it moves " +
                                     PartName(before[i]) + " from its place");
                    break;
                }
        }
    }
    for (Part* p : spares)
        InsertPartSorted(w, p, (p->runFlags & kRunBelongsFixed) ? FixedPartList(w) : MovingPartList(w), 0);
    w.context.SetGameMode(mode);
    w.draw.playfield.Set(w.draw.playfield.Buffer(), view);
}

// The name, the text and the hints the player reads.
void CheckTexts(const gk::StoredLevel& level, std::vector<std::string>& faults) {
    if (level.nameLength == 0) faults.push_back("the puzzle has no name");
    if (level.nameLength > kNameLimit)
        faults.push_back("the name has " + std::to_string(level.nameLength) + " characters, more than 35");
    if (level.textLength == 0) faults.push_back("the puzzle has no text");
    if (level.textLength > size_t(gk::kPuzzleTextLimit))
        faults.push_back("the text has " + std::to_string(level.textLength) + " characters, more than 399");
    const HintSet& hints = Level().hints;
    if (hints.count == 0) faults.push_back("the puzzle has no hints");
    for (int32_t i = 0; i < kHintMarkers; ++i) {
        const HintMarker& m = hints.markers[i];
        if (m.text[0] && !InsideField(m.x, m.y, 0, 0))
            faults.push_back("hint " + std::to_string(i + 1) + " at (" + std::to_string(m.x) + ", " +
                             std::to_string(m.y) + ") is not inside the playfield");
    }
}

// The goal rows from the first without a gap: the goal table stops at the first empty row.
void CheckGoalRows(const gk::StoredLevel& level, std::vector<std::string>& faults) {
    bool empty = false;
    for (size_t g = 0; g < level.goals.size(); ++g) {
        if (level.goals[g].part < 0) {
            empty = true;
        } else if (empty) {
            faults.push_back("goal row " + std::to_string(g + 1) + " comes after an empty row");
            break;
        }
    }
}

void CheckGoals(std::vector<std::string>& faults) {
    bool any = false;
    for (const PuzzleGoal& g : Sim().goals.rows) {
        if (!g.part) continue;
        any = true;
        if (g.part->type == kPlunger || g.part->type == kDoubleCharge)
            faults.push_back("a goal is on " + PartName(g.part) + ", one of a 22/55 pair");
        if (g.w != -1 && !InsideField(g.x, g.y, g.w, g.h))
            faults.push_back("the goal of " + PartName(g.part) + " is not inside the playfield");
    }
    if (!any || !Sim().goals.hasGoals) faults.push_back("the puzzle has no goals");
    if (Sim().goals.hasGoals > 1)
        faults.push_back("has-goals is " + std::to_string(Sim().goals.hasGoals) + ", not 1");
    if (Sim().goals.minTestCount != 0)
        faults.push_back("the minimum test count is " + std::to_string(Sim().goals.minTestCount) + ", not 0");
}

// A goal on a part's state asks for the frames of one of the states the goal editor offers for
// the part, in the column of its variant. A moving part's goal with a rectangle (or the edge) is
// met by its place instead, so its frames are not read.
void CheckGoalStates(std::vector<std::string>& faults) {
    SimWorld& w = Sim();
    if (!GKText::Load(kSolveTextBase, "solve.gkt", 0)) {
        faults.push_back("the part-state table solve.gkt is not found: the goals' states are not checked");
        return;
    }
    for (const PuzzleGoal& g : w.goals.rows) {
        if (!g.part || (g.w != 0 && (g.part->runFlags & kRunInMoving))) continue;
        const std::string frames = std::to_string(g.lowState) + " to " + std::to_string(g.highState);
        if (!FindPartSection(g.part)) {
            faults.push_back("the goal of " + PartName(g.part) + " asks for frames " + frames +
                             ", but its type has no states");
            continue;
        }
        SolvePosition at;
        GetPartSubtype(w, g.part, at);
        bool offered = false;
        for (at.state = 1; at.state <= GetNumStates(g.part) && !offered; ++at.state)
            offered = GetFirstAnimationFrame(w, g.part, at, 1) == g.lowState &&
                      GetLastAnimationFrame(w, g.part, at, 1) == g.highState;
        if (!offered)
            faults.push_back("the goal of " + PartName(g.part) + " asks for frames " + frames +
                             ", which are none of its type's states");
    }
    GKText::Unload(kSolveTextBase);
}

}  // namespace

std::vector<std::string> gk::LevelFaults(const StoredLevel& level, const std::set<int32_t>* tracks) {
    std::vector<std::string> faults;
    const LevelFileData& d = level.data;
    if (d.version != kLevelFileVersion)
        faults.push_back("version " + Hex(d.version) + ", not " + Hex(kLevelFileVersion));
    CheckTexts(level, faults);
    if (d.musicTrack < kFirstMusicTrack)
        faults.push_back("music track " + std::to_string(d.musicTrack) + " is below 1000");
    else if (tracks && !tracks->count(d.musicTrack))
        faults.push_back("music track " + std::to_string(d.musicTrack) +
                         " is not one the game's music lists hold");
    CheckReferences(level, faults);
    CheckParts(level, faults);
    CheckSolution(faults);
    CheckGoals(faults);
    CheckGoalRows(level, faults);
    CheckGoalStates(faults);
    // Last: the moves leave the lists in the order the checker's drops give.
    CheckPickAndDrop(faults);
    return faults;
}

bool gk::ShippedTracks(const std::string& music, std::set<int32_t>& tracks, std::string& why) {
    constexpr uint32_t kMusicSource = 7;
    tracks.clear();
    if (!GKAddSource(music.c_str(), kMusicSource)) {
        why = "cannot read the music " + music;
        return false;
    }
    MusicManager& manager = MusicManager::Instance();
    // The MIDI list (device 1) and the streamed one (device 2): a puzzle plays on either.
    for (int32_t device : {1, 2}) {
        manager.LoadList(device);
        if (manager.List(device).empty() && why.empty())
            why = music + " holds no track list for music device " + std::to_string(device);
    }
    for (const MusicTrack& t : manager.List(1))
        for (const MusicTrack& u : manager.List(2))
            if (t.id == u.id) tracks.insert(int32_t(t.id));
    manager.Shutdown();
    GKRemoveSources(kMusicSource);
    return why.empty();
}

namespace {

constexpr int32_t kBuiltInCategories = 6, kLeastPerCategory = 10, kMostPuzzles = 375;
// Types the builder lists in category A that no puzzle needs to use: the holiday parts, which the
// builder offers on their day only.
constexpr int32_t kUnusedCategoryA[] = {32, 33, 34, 65};

// What the builder's category A lists: the types of its display order that the filter keeps. Parts
// only made during a run (the shot, the explosion, the rope end, the dropped piece) are not in that
// order, so no puzzle can place them.
bool BuilderListsInCategoryA(int32_t type) {
    const std::span<const int32_t> order = PartDisplayOrder();
    return InPartsBinCategory(type, CategoryOfKey('A'), 0) &&
           std::find(order.begin(), order.end(), type) != order.end();
}

std::string FileNameOf(const std::string& path) {
    size_t cut = path.find_last_of("/\\|");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "FnglCCNN.lev" of a built-in category: true with its category and number.
bool PuzzleFileName(const std::string& name, int32_t& category, int32_t& number) {
    char end = 0;
    if (name.size() != 12 || std::sscanf(name.c_str(), "Fngl%2d%2d.le%c", &category, &number, &end) != 3 ||
        end != 'v' || !std::isdigit(static_cast<unsigned char>(name[4])) ||
        !std::isdigit(static_cast<unsigned char>(name[6])))
        return false;
    return category >= 0 && category < kBuiltInCategories;
}

std::string Two(int32_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

}  // namespace

int32_t gk::PuzzleCategory(const std::string& file) {
    int32_t category = 0, number = 0;
    return PuzzleFileName(FileNameOf(file), category, number) ? category : -1;
}

std::vector<std::string> gk::PuzzleSetFaults(const std::vector<PuzzleSummary>& puzzles) {
    std::vector<std::string> faults;
    std::set<std::pair<int32_t, int32_t>> numbered;
    for (const PuzzleSummary& p : puzzles) {
        int32_t category = 0, number = 0;
        if (PuzzleFileName(FileNameOf(p.file), category, number))
            numbered.insert({category, number});
        else
            faults.push_back(FileNameOf(p.file) +
                             " is not a name the game looks for (FnglCCNN.lev, CC 00 to 05)");
    }
    for (int32_t c = 0; c < kBuiltInCategories; ++c) {
        int32_t count = 0;
        while (numbered.count({c, count})) ++count;
        for (auto [category, number] : numbered)
            if (category == c && number > count)
                faults.push_back("Fngl" + Two(c) + Two(number) +
                                 ".lev comes after a gap: the game stops at Fngl" + Two(c) + Two(count) +
                                 ".lev");
        if (count < kLeastPerCategory)
            faults.push_back("category " + Two(c) + " has " + std::to_string(count) +
                             " puzzles, fewer than 10");
    }
    if (puzzles.size() > size_t{kMostPuzzles})
        faults.push_back(std::to_string(puzzles.size()) + " puzzles, more than 375");
    for (size_t i = 0; i < puzzles.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (puzzles[i].name == puzzles[k].name)
                faults.push_back(FileNameOf(puzzles[i].file) + " has the name of " +
                                 FileNameOf(puzzles[k].file) + ": \"" + puzzles[i].name + "\"");
    std::set<int32_t> used;
    for (const PuzzleSummary& p : puzzles) used.insert(p.types.begin(), p.types.end());
    std::string unused;
    for (int32_t type = 0; type < kPartTypeCount; ++type)
        if (BuilderListsInCategoryA(type) && !used.count(type) &&
            std::find(std::begin(kUnusedCategoryA), std::end(kUnusedCategoryA), type) ==
                std::end(kUnusedCategoryA))
            unused += (unused.empty() ? "" : ", ") + std::to_string(type);
    if (!unused.empty())
        faults.push_back("no puzzle uses these types of the builder's category A: " + unused);
    return faults;
}
