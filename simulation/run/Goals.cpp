/*
 * Keeps the puzzle's goal table, in which each row names a part and what it must reach: a frame
 * range or, for a moving part, a box its centre must lie in or anywhere off the field. FindGoalRow
 * stops at the first empty row, so RemoveRow shifts later rows up to keep them packed.
 * IsPuzzleSolved scans the moving and fixed lists on each test and holds a solved answer back
 * until minTestCount tests have run. ReadGoals and WriteGoals move the table to and from a level
 * file as little-endian 16-bit values, renumbering states from older files.
 */
#include "simulation/run/Goals.h"

#include "core/GKFile.h"
#include "simulation/parts/Explosives.h"
#include "simulation/parts/RopePulled.h"
#include "simulation/world/PartIndex.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"

namespace {

// The playfield's size, used for the off-the-field test.
constexpr int32_t kFieldW = 640, kFieldH = 400;

GoalTable& Goals(SimWorld& world) { return world.goals; }

// Row n (1-8) closes its gap: the rows behind move up and the last is cleared; without row 1 the
// table has no goals.
void RemoveRow(SimWorld& world, int32_t n) {
    GoalTable& t = Goals(world);
    // With n 3, rows[2] takes rows[3] and so on up to rows[6] taking rows[7]; then the last row is
    // emptied.
    for (int32_t i = n - 1; i + 1 < kGoalRows; ++i) t.rows[i] = t.rows[i + 1];
    t.rows[kGoalRows - 1] = {};
    // Rows are packed, so an empty first row means the table is empty.
    if (!t.rows[0].part) {
        t.hasGoals = 0;
        t.minTestCount = 0;
    }
}

bool MeetsGoal(const PuzzleGoal& row, const Part* q, bool movingList) {
    // The area test applies only on the moving list. A w of 0 falls back to the frame range, and a
    // w of -1 asks for the centre off the field: x 600 with width 81 gives cx 640, which is still
    // on it.
    if (movingList && row.w != 0) {
        int32_t cx = q->x + (q->width >> 1), cy = q->y + (q->height >> 1);
        if (row.w == -1) return cx < 0 || cx > kFieldW || cy < 0 || cy > kFieldH;
        // The bounds are strict, so a centre on the box's edge does not count.
        return row.x < cx && cx < row.x + row.w && row.y < cy && cy < row.y + row.h;
    }
    return q->frame >= row.lowState && q->frame <= row.highState;
}

// Does the goal of the row hold, for the part p of the list?
bool GoalHolds(SimWorld& world, const PuzzleGoal& row, const Part* p, Part& list) {
    bool moving = &list == &world.movingList;
    // With order 0 only p is judged. Otherwise any `order` parts of p's type in the same list that
    // meet the goal suffice, p among them or not.
    if (row.order == 0) return MeetsGoal(row, p, moving);
    int32_t count = 0;
    for (const Part* q = list.next; q; q = q->next)
        if (q->type == p->type && MeetsGoal(row, q, moving) && ++count >= row.order) return true;
    return false;
}

// The goal of a plunger is written for its charge, where the goal editor keeps it; a play mode
// moves the row to the plunger when the charge is freed. Such a row is judged on the charge the
// plunger names; a plunger without one is judged itself.
bool RowHolds(SimWorld& world, const PuzzleGoal& row, const Part* p, Part& list) {
    const Part* charge = p->type == kPlunger ? p->link[1].AsPart() : nullptr;
    if (!charge || charge->type != kDoubleCharge) return GoalHolds(world, row, p, list);
    if (charge->runFlags & kRunInMoving) return GoalHolds(world, row, charge, world.movingList);
    if (charge->runFlags & kRunInFixed) return GoalHolds(world, row, charge, world.fixedList);
    // A charge that is in neither playfield list fails its row.
    return false;
}

int32_t Scan(SimWorld& world) {
    if (!Goals(world).hasGoals) return kNoGoals;
    int32_t result = kNotSolved;
    for (Part* list : {&world.movingList, &world.fixedList}) {
        for (const Part* p = list->next; p; p = p->next) {
            int32_t n = FindGoalRow(world, p);
            if (n == 0) continue;
            // One failing goal part ends the scan. Solved needs at least one goal part met and
            // none failing.
            if (!RowHolds(world, Goals(world).rows[n - 1], p, *list)) return kNotSolved;
            result = kSolved;
        }
    }
    return result;
}

bool ReadS16(GKFile* f, int32_t& out) {
    uint8_t b[2];
    if (!f || f->Read(b, 2) != 2) return false;
    // Low byte first, sign-extended: bytes 0xFF 0xFF read as -1.
    out = static_cast<int16_t>(b[0] | (b[1] << 8));
    return true;
}

bool WriteS16(GKFile* f, int32_t v) {
    // Low byte first; bits above 16 are dropped.
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return f && f->Write(b, 2) == 2;
}

// Each table runs from the highest old state down, pairing where a run of old states starts with
// where it starts now; -1 ends it.
struct RenumberPair {
    int32_t newFirst, oldFirst;
};
// clang-format off
constexpr RenumberPair kRenumber12[] = {{248, 324}, {237, 314}, {187, 262}, {164, 245}, {130, 171},
                                        {129, 170}, {119, 160}, {108, 149}, {58, 97}, {35, 75}, {-1, -1}};
constexpr RenumberPair kRenumber13[] = {{59, 29}, {-1, -1}};
constexpr RenumberPair kRenumber15[] = {{334, 299}, {303, 255}, {-1, -1}};
// clang-format on

}  // namespace

void ClearGoals(SimWorld& world) {
    GoalTable& t = Goals(world);
    t.hasGoals = 0;
    t.minTestCount = 0;
    for (PuzzleGoal& row : t.rows) row = {};
}

int32_t AddGoal(SimWorld& world, Part* part) {
    GoalTable& t = Goals(world);
    for (int32_t i = 0; i < kGoalRows; ++i) {
        // A row that already names the part is reused, so adding it twice gives the same row;
        // otherwise the first empty row is taken.
        if (t.rows[i].part && t.rows[i].part != part) continue;
        t.rows[i].part = part;
        t.hasGoals = 1;
        return i + 1;
    }
    return 0;
}

int32_t FindGoalRow(SimWorld& world, const Part* part) {
    const GoalTable& t = Goals(world);
    for (int32_t i = 0; i < kGoalRows && t.rows[i].part; ++i)
        if (t.rows[i].part == part) return i + 1;
    return 0;
}

void RemoveGoal(SimWorld& world) {
    GoalTable& t = Goals(world);
    const SimContext& c = world.context;
    // The selected part is remembered as the edited part even outside the builder modes.
    if (c.selectedPart) t.editPart = c.selectedPart;
    if (!c.InBuilderMode()) return;
    if (int32_t n = t.editPart ? FindGoalRow(world, t.editPart) : 0) RemoveRow(world, n);
}

int32_t PuzzleHasGoals(SimWorld& world) { return Goals(world).hasGoals; }

void ResetGoalTestCount(SimWorld& world) { Goals(world).testCount = 0; }

int32_t IsPuzzleSolved(SimWorld& world) {
    GoalTable& t = Goals(world);
    // A goal part lying in the bin fails the puzzle before any scan.
    if (t.hasGoals)
        for (const Part* p = world.binList.next; p; p = p->next)
            if (FindGoalRow(world, p)) return kNotSolved;
    int32_t result = Scan(world);
    // Tests are counted even when the table has no goals.
    ++t.testCount;
    // With minTestCount 5 the first four tests cannot report solved.
    if (result == kSolved && t.testCount < t.minTestCount) result = kNotSolved;
    return result;
}

int32_t RenumberState(int32_t type, int32_t state) {
    const RenumberPair* table = type == kHoppingCreature ? kRenumber12
                                : type == kFlinger       ? kRenumber13
                                : type == kPopper        ? kRenumber15
                                                         : nullptr;
    if (!table) return state;
    for (const RenumberPair* p = table; p->oldFirst != -1; ++p)
        if (p->oldFirst <= state) return state - p->oldFirst + p->newFirst;
    return state;
}

bool ReadGoals(SimWorld& world, GKFile* file, int32_t version) {
    GoalTable& t = Goals(world);
    int32_t v = 0;
    if (!ReadS16(file, v)) return false;
    t.hasGoals = v & 0xFFFF;
    for (PuzzleGoal& row : t.rows) {
        int32_t ref = 0;
        if (!ReadS16(file, ref) || !ReadS16(file, row.lowState)) return false;
        row.part = IndexToPart(world, ref);
        // Files up to 0x109 store one state, so the range collapses to it.
        row.highState = row.lowState;
        if (version > 0x109 && !ReadS16(file, row.highState)) return false;
        for (int32_t* field : {&row.order, &row.x, &row.y, &row.w, &row.h})
            if (!ReadS16(file, *field)) return false;
        // Renumbering needs the part's type, so rows without a part keep their values.
        if (version < 0x115 && row.part) {
            row.lowState = RenumberState(row.part->type, row.lowState);
            row.highState = RenumberState(row.part->type, row.highState);
        }
    }
    if (!ReadS16(file, v)) return false;
    t.minTestCount = v & 0xFFFF;
    return true;
}

bool WriteGoals(SimWorld& world, GKFile* file) {
    GoalTable& t = Goals(world);
    bool ok = WriteS16(file, t.hasGoals);
    for (int32_t i = 0; i < kGoalRows; ++i) {
        while (t.rows[i].part && PartToIndex(world, t.rows[i].part) < 0) RemoveRow(world, i + 1);
        const PuzzleGoal& row = t.rows[i];
        // An empty row is written with -1 as its part.
        ok = ok && WriteS16(file, row.part ? PartToIndex(world, row.part) : -1);
        for (int32_t field : {row.lowState, row.highState, row.order, row.x, row.y, row.w, row.h})
            ok = ok && WriteS16(file, field);
    }
    return ok && WriteS16(file, t.minTestCount);
}

void StorePlayerGoalFlag(SimWorld& world, int32_t value) { Goals(world).playerGoalFlag = value; }
int32_t GetPlayerGoalFlag(SimWorld& world) { return Goals(world).playerGoalFlag; }
