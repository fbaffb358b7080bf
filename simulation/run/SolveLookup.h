#pragma once
#include <cstdint>

#include "graphics/GKRect.h"

struct Part;
struct SimWorld;
class KogAnim;

// The goal editor's reading of "solve.gkt" (loaded at kSolveTextBase): a type's name, its named
// states (1 to 3) and each state's frame range in the column of the part's variant. The state and
// column worked on are the caller's position; SetPartState and GetPartSubtype move it. A range that
// is not found gives the animation's last frame.

// A state (1 to 3) in a variant column.
struct SolvePosition {
    int32_t state = 1;
    int32_t column = 0;
};

// The text id of the type's "!" line; 0 when the table has no section for it.
uint32_t FindPartSection(const Part* part);
// The type's name line; "" when there is none.
const char* GetPartName(const Part* part);
// 1 to 3; a table fault counts as 1.
int32_t GetNumStates(const Part* part);
// State n's name line (1 to GetNumStates); "" for another n.
const char* GetStateName(const Part* part, int32_t n);
// The first and last frame of at's range; `plain` 0 asks for
// the range as the preview plays it, which the table words do not tell apart from the plain one.
int32_t GetFirstAnimationFrame(SimWorld& world, const Part* part, const SolvePosition& at, int32_t plain);
int32_t GetLastAnimationFrame(SimWorld& world, const Part* part, const SolvePosition& at, int32_t plain);
// Where the preview starts again after its pause: the range's first frame.
int32_t GetLoopAnimationFrame(SimWorld& world, const Part* part, const SolvePosition& at);
// The state (1 to 3) whose range in any column holds the frame (-1: the part's frame); 1 when none.
int32_t GetPartState(SimWorld& world, const Part* part, int32_t frame);
// The column whose state ranges hold the part's frame (0 when none does), which becomes at's.
int32_t GetPartSubtype(SimWorld& world, const Part* part, SolvePosition& at);
// The state becomes at's and the part shows its first frame, in `subtype`'s column (-1: at's).
void SetPartState(SimWorld& world, Part* part, SolvePosition& at, int32_t state, int32_t subtype);
// At's range carries the '%' mark: the preview waits a second more before it.
bool DoesPartAnimationDelay(const Part* part, const SolvePosition& at);
// At's range ends in the shared explosion ('E', the charge and rocket types only).
bool HasSharedAnimation(const Part* part, const SolvePosition& at);
// The animation every explosion ends in.
KogAnim* SharedExplosionAnim(SimWorld& world);
// The union of the boxes of frames first to last.
GKRect GetAnimationBounds(const KogAnim* anim, int32_t first, int32_t last);
// The union over every state's range in at's column.
GKRect GetPartStatesBounds(SimWorld& world, const Part* part, const SolvePosition& at);
