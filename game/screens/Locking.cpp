/*
 * LockingRun mounts the dialog's volume once, runs the modal dialog, and then passes the result
 * plus 10000 back into LockingProcessLogic. The dialog's buttons only record which was pressed.
 * The locking or unlocking runs in that second call, after the dialog has closed. Both actions
 * walk the parts in ShowOneByOne, redrawing and pumping messages after each change, so the player
 * sees every part selected and then changed.
 */
#include "game/screens/Locking.h"

#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "game/EditActions.h"
#include "game/MainWindow.h"
#include "game/ProgramLoop.h"
#include "game/Screens.h"
#include "game/screens/ButtonPairs.h"
#include "game/screens/PlayfieldScreens.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKHotspot.h"
#include "ui/GKIPushButton.h"
#include "ui/GKPump.h"

namespace {

constexpr uint32_t kLockAll = 26001, kUnlockAll = 26002, kCancel = 26003, kLockAllToo = 26004,
                   kUnlockAllToo = 26005;
// Keeps button presses, which close the dialog, apart from the actions that follow it in one
// switch: 26001 closes, and 36001 locks.
constexpr uint32_t kFollowUp = 10000;
constexpr int32_t kLockPace = -33;

void LockingInit(ProgInterface*, const char*) {
    PairButtonsForHighlight(kLockAll, kLockAllToo);
    PairButtonsForHighlight(kUnlockAll, kUnlockAllToo);
}

// Each part changed is shown selected, then changed, a frame of the puzzle loop apiece.
void ShowOneByOne(bool lock) {
    SimWorld& w = Sim();
    // While parts are shown one by one, the held part placement is 0; it returns to -1 afterwards.
    w.context.SetHeldPartPlacement(0);
    for (uint32_t list : {kListMoving, kListFixed})
        for (Part* p : Parts(w, list)) {
            const bool locked = p->playFlags & kPlayLocked;
            // Unlocking has no scenery test: it skips only the parts that are already unlocked.
            if (lock ? (locked || (p->playFlags & kPlayScenery)) : !locked) continue;
            // The puzzle is marked modified only when at least one part changes.
            PuzzleModified = true;
            w.context.SelectPart(p);
            // The first pass draws the part selected, and the second draws it after its lock flag
            // flips.
            for (int step = 0; step < 2; ++step) {
                if (step == 1) p->playFlags ^= kPlayLocked;
                RedrawPlayfield(w);
                RepaintAllBuffers();
                GKPumpMessages(kLockPace, false);
            }
        }
    w.context.ClearSelection();
    w.context.SetHeldPartPlacement(-1);
    // Selection is cleared and the view invalidated once every part is done.
    InvalidateView(w, 1);
}

}  // namespace

void LockingRun() {
    bool& mounted = PlayfieldScreens().lockingMounted;
    if (!mounted) GKAddSourceFile("Locking.gkv", 0);
    mounted = true;
    RunModalDialog("Locking.gki", LockingProcessLogic, LockingInit, nullptr);
    // Cancel comes back as 36003, which falls to the default and does nothing.
    LockingProcessLogic(uint32_t(DialogResult) + kFollowUp, 0);
}

uint32_t LockingProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kLockAll:
        case kUnlockAll:
        case kCancel:
        case kLockAllToo:
        case kUnlockAllToo:
            SetDialogResult(0, int32_t(id));
            break;
        case kLockAll + kFollowUp:
        case kLockAllToo + kFollowUp:
            LockAllParts(true);
            break;
        case kUnlockAll + kFollowUp:
        case kUnlockAllToo + kFollowUp:
            UnlockAllParts(true);
            break;
        default:
            break;
    }
    return flags;
}

void LockAllParts(bool showMessage) {
    ShowOneByOne(true);
    if (showMessage) ShowEditMessage(4, 3);
}

void UnlockAllParts(bool showMessage) {
    ShowOneByOne(false);
    if (showMessage) ShowEditMessage(4, 4);
}
