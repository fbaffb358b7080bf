#include "game/OpenLevel.h"

#include <strings.h>
#include <cstring>
#include <vector>

#include "core/GKError.h"
#include "game/EditActions.h"
#include "game/LevelFile.h"
#include "game/LevelState.h"
#include "game/LoopSteps.h"
#include "game/PlayerRecord.h"
#include "game/ProgramLoop.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/parts/Balls.h"
#include "simulation/parts/Walls.h"
#include "simulation/physics/Links.h"
#include "simulation/physics/MachineReset.h"
#include "simulation/physics/PartBounds.h"
#include "simulation/run/Goals.h"
#include "simulation/world/Environment.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartPool.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"

namespace {
constexpr int32_t kEditToBin = 8;
constexpr uint8_t kNeverSet = 0xFF;  // second byte of a name or text never set

bool OnPlayfield(const Part* part) {
    for (Part* p : Parts(Sim(), kListFixed | kListMoving))
        if (p == part) return true;
    return false;
}

void TakeToBin(Part* part) {
    SimWorld& w = Sim();
    w.context.SelectPart(part);
    w.runState = kRunStateStopped;
    w.editAction = kEditToBin;
    RemovePartToBin();
}

// An unlocked pulley leaves with the rope it carries: along the chain through the first link slots,
// the first neighbour that names the pulley before it gives up the rope of that slot.
void TakePulleyToBin(Part* pulley) {
    Part* at = pulley;
    for (int32_t guard = 0; at && guard < Sim().poolSize; ++guard) {
        Part* next = at->link[0].AsPart();
        if (!next) break;
        int32_t slot = SlotIndexOf(at, next);
        if (slot >= 0) {
            RopeLink* rope = next->rope[slot];
            if (rope && rope->ropePart && OnPlayfield(rope->ropePart)) TakeToBin(rope->ropePart);
            break;
        }
        at = next;
    }
    if (OnPlayfield(pulley)) TakeToBin(pulley);
}

// A part goes back as the bin holds it: frame 0 (the programmable ball its look), unflipped, at its
// default size, with its goal states for that look.
void ResetToBinForm(Part* part) {
    const PartTypeRecord& type = PartType(Sim(), part->type);
    if (part->type == kProgBall)
        InitProgBallData(Sim(), part);
    else
        part->startFrame = part->frame = 0;
    if (part->shapeFlags & kShapeMirrorX) type.Flip(Sim(), part, kFlipX);
    if (part->shapeFlags & kShapeMirrorY) type.Flip(Sim(), part, kFlipY);
    part->startShapeFlags = part->shapeFlags;
    SetDefaultSize(Sim(), part);
    type.Resized(Sim(), part);
    UpdateBounds(Sim(), part);
    type.RefreshShape(Sim(), part);
    LoadSolveStates(Sim(), part);
}

void ApplyHeaderAfterLoad(const char* path, int32_t mode) {
    const LevelHeader& saved = Level().savedHeader;
    if (path)
        MusicPlayTrackStep(Sim().context.levelHeader.musicTrack);
    else if (mode == kModeReload)
        Sim().context.SetLevelMusic(saved.musicTrack);
    else
        Sim().context.SetLevelHeader(saved);
}

bool IsPlayersSolvedLevel(const char* path) {
    if (!path) return false;
    // Level n of a category (from 0) is the category's file n + 1.
    const char* current = LevelFileName(Player.GetCategory(), Player.GetLevel() + 1);
    return current && strcasecmp(path, current) == 0 && CurrentLevelIndex >= 0 &&
           Player.IsSolved(CurrentLevelIndex);
}

}  // namespace

void SetGameMode(int32_t mode) { Sim().context.SetGameMode(mode); }

void ResetPlayfield() {
    SimWorld& w = Sim();
    const GKRect& area = w.draw.playfield.Rect();
    w.context.SetScrollOrigin(-area.x, -area.y);
    ClearGoals(w);
    FreeAllParts(w);
    Level().hints.Clear();
    PuzzleModified = false;
    w.fixedList.next = w.movingList.next = w.binList.next = nullptr;
    ResetEnvironment(w);
    LevelHeader h = w.context.levelHeader;
    std::memset(h.name, 0, sizeof h.name);
    std::memset(h.text, 0, sizeof h.text);
    h.name[1] = h.text[1] = static_cast<char>(kNeverSet);
    h.flagByte = 0;
    h.background = 106;
    h.width = 568;
    h.height = 378;
    w.context.SetLevelHeader(h);
    w.runState = kRunStateStopped;
}

void PreparePuzzleParts() {
    SimWorld& w = Sim();
    if (Level().levelFileMagic != kLevelFileMagic) {
        w.context.ClearSelection();
        return;
    }
    FreeBinParts(w);
    int32_t runState = w.runState, editAction = w.editAction;
    std::vector<Part*> parts;
    for (Part& list : {std::ref(w.movingList), std::ref(w.fixedList)})
        for (Part* p = list.next; p; p = p->next) {
            p->runFlags |= kRunPlacedByPuzzle;
            parts.push_back(p);
        }
    // Parts leave the lists (and a 55 the pool) while the collected ones are acted on: each is
    // visited once, and only while it is still placed.
    for (Part* p : parts) {
        if (!OnPlayfield(p)) continue;
        if (GameMode() == kModeReload && !(p->playFlags & (kPlayLocked | kPlayBuilderMark))) {
            p->runFlags &= ~kRunPlacedByPuzzle;
            continue;
        }
        if (p->playFlags & kPlayLocked) continue;
        if (p->type == kPulley) {
            TakePulleyToBin(p);
            continue;
        }
        ResetToBinForm(p);
        TakeToBin(p);
    }
    w.editAction = editAction;
    w.runState = runState;
    w.context.ClearSelection();
}

void PrepareBuilderParts() {
    for (Part* p : Parts(Sim(), kListFixed | kListMoving)) {
        p->runFlags &= ~kRunPlacedByPuzzle;
        if (p->playFlags & kPlayScenery) p->playFlags &= ~kPlayLocked;
        p->playFlags &= ~kPlayBuilderMark;
    }
    FreeBinParts(Sim());
    PartsBinRebuildStep(1);
}

void OpenLevel(const char* path, int32_t mode) {
    LevelState& level = Level();
    SetStandardCursor();
    bool hintsShown = level.hints.shown;
    level.savedHeader = Sim().context.levelHeader;
    ResetPlayfield();
    if (path) level.lastLevelPath = path;
    // A level that cannot be read (reported by the reader) leaves the playfield empty.
    if (!LoadLevelFile(level.lastLevelPath.c_str()))
        GKReportError("level \"%s\": the playfield opens empty", level.lastLevelPath.c_str());
    ResetMachine(Sim());
    SnapshotParts(Sim());
    SnapshotParts(Sim());
    ApplyHeaderAfterLoad(path, mode);
    ComputeTypeGravity(Sim());
    SetGameMode(mode);
    if (Sim().context.InBuilderMode())
        PrepareBuilderParts();
    else
        PreparePuzzleParts();
    if (mode == kModeReload && level.hints.count > 0) {
        if (hintsShown)
            level.hints.Show(0);
        else
            level.hints.Hide();
    }
    JoinWalls(Sim(), nullptr);
    Sim().draw.playfield.UpdateRefreshButton(Sim(), IsPlayersSolvedLevel(path) ? 1 : 0);
    PartsBinRebuildStep(1);
}

void OpenNextLevel() { OpenLevel(Player.NextLevel(-1), GameMode()); }
