/*
 * Edits the puzzle goal of the selected part in a modal dialog, keeping the part, its shown state
 * and a looping animation preview in one module-wide state record. SolutionDialogRun reopens the
 * dialog in a loop. The handler ends the dialog with a button id for any step that needs it
 * closed: a message, a layout switch, a rectangle dragged on the playfield, or a trial run. The
 * loop performs that step and runs the dialog again, until OK. Radio buttons rewrite the part's
 * goal row through DropRow and AddGoal. The preview hotspot's message callback advances frames by
 * the clock, and its draw callback paints the current frame centred in the box.
 */
#include "game/screens/SolutionDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/GKClock.h"
#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "core/GKText.h"
#include "game/EditActions.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/MainWindow.h"
#include "game/ProgramLoop.h"
#include "game/RunControl.h"
#include "game/Screens.h"
#include "game/ShowHelp.h"
#include "game/screens/PlayfieldScreens.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKScreenBuffer.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/draw/PartDraw.h"
#include "simulation/edit/EditorDraw.h"
#include "simulation/edit/InputRelease.h"
#include "simulation/edit/Picking.h"
#include "simulation/run/Goals.h"
#include "simulation/run/SolveLookup.h"
#include "simulation/run/SolveWords.h"
#include "simulation/world/KogAnim.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKIEditButton.h"
#include "ui/GKIPushButton.h"

namespace {

enum : uint32_t {
    kLayoutSwitch = 30001,
    kHelp = 30002,
    kOk = 30003,
    kPartName = 30004,
    kPreview = 30005,
    kNextState = 30006,
    kPreviousState = 30007,
    kStateName = 30008,
    kOrderField = 30009,
    kMinTestsField = 30010,
    kNoGoal = 30018,
    kOffTop = 30019,  // SDM_OFF_TOP
    kOffBottom = 30020,
    kOffScreen = 30021,
    kStateGoal = 30022,
    kLocationGoal = 30023,
    kOrderBox = 30024,
    kMinTestsBox = 30025,
};

constexpr int32_t kHelpTopic = 7;
constexpr uint32_t kPreviewFlags = GKHS_TRACK | GKHS_GROUPWATCH;  // 513
// The preview shows one frame per 50 ms and rests 1 s at the end of its range. Before restarting,
// a part whose animation delays waits 1 s more.
constexpr uint32_t kFrameMs = 50, kPauseMs = 1000, kDelayMs = 1000;
// Each drag frame pumps the loop at rate 20. A drag no larger than 3 in both width and height
// keeps the previous rectangle.
constexpr int32_t kDragRate = 20, kDragMinimum = 3;
constexpr int32_t kCursorCross = 9, kCursorDrag = 5;
// Exit goals are marked by the row's y alone, which ChosenKind reads back: -2000 is off the top,
// -1 off the screen (all four values -1), and 400 off the bottom.
constexpr int32_t kTopY = -2000, kScreenY = -1, kBottomY = 400;
constexpr uint32_t kIgnoredNotice = 0x2;
constexpr GKColor kPreviewBackground = GKRGB(0xef, 0xe4, 0xc8);

SolutionDialogState state;

SimWorld& W() { return Sim(); }
GoalTable& Goals() { return Sim().goals; }

PuzzleGoal* Row() {
    // FindGoalRow numbers rows from 1, with 0 for a part without a row, hence the n - 1.
    const int32_t n = FindGoalRow(W(), state.part);
    return n ? &Goals().rows[n - 1] : nullptr;
}

GKIEditButton* Field(uint32_t id) { return dynamic_cast<GKIEditButton*>(GKFindButton(id)); }

void SetFieldText(uint32_t id, const char* text) {
    if (GKIEditButton* f = Field(id)) {
        f->SetText(text, -1);
        f->redrawCount = 1;
    }
}
void SetFieldNumber(uint32_t id, int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetFieldText(id, text);
}
// The field's text; "" without the field.
const char* FieldText(uint32_t id) {
    GKIEditButton* f = Field(id);
    return f && f->GetText() ? f->GetText() : "";
}
int32_t FieldValue(uint32_t id) { return int32_t(std::strtol(FieldText(id), nullptr, 10)); }

// A button counts as on for any state above 0.
bool On(uint32_t id) { return GKGetButtonState(id) > 0; }
void SetOn(uint32_t id, bool on) { GKSetButtonState(id, on ? 1 : 0); }

void ShowStateName() {
    SetFieldText(kStateName, state.states >= 2 ? GetStateName(state.part, state.state) : "");
}

// State 1 shown, its name cleared and the preview started again: what every goal but the state goal
// shows.
void ShowFirstState() {
    state.state = 1;
    SetPartState(W(), state.part, state.at, state.state, -1);
    SetFieldText(kStateName, "");
    SolutionDialogStartPreview();
}

void CentreIn(const GKRect& bounds) {
    // This offset centres the bounds in the preview box. With a box of 100 by 80 and bounds x 10,
    // y -20, w 40, h 30: offsetX = 30 - 10 = 20 and offsetY = 25 + 20 = 45, so the bounds' left
    // edge lands at 30, leaving 30 on each side.
    state.offsetX = (state.boxW - bounds.w) / 2 - bounds.x;
    state.offsetY = (state.boxH - bounds.h) / 2 - bounds.y;
}

void RedrawPreview() { GKHotspotSetRedraw(1, kPreview, 0); }

// The goal kinds that leave the playfield, by radio button.
void FillExitRow(PuzzleGoal& row, uint32_t id) {
    // Exit goals carry no state range. Off the top is a band 2000 high ending at y 0, and off the
    // bottom one 3000 high starting at y 400; both are 1640 wide from x -500.
    row.lowState = row.highState = 0;
    switch (id) {
        case kOffTop:
            row.x = -500, row.y = kTopY, row.w = 1640, row.h = 2000;
            break;
        case kOffBottom:
            row.x = -500, row.y = kBottomY, row.w = 1640, row.h = 3000;
            break;
        case kOffScreen:
            row.x = row.y = row.w = row.h = -1;
            break;
        default:
            GKCheck(true, "Error in SolutionDialogProcessLogic.  Id must be SDM_OFF_TOP/BOTTOM/SCREEN");
            break;
    }
}

void DropRow() {
    // RemoveGoal gets only the world, so the part whose row goes is put in the table's editPart
    // first.
    Goals().editPart = state.part;
    RemoveGoal(W());
}

// A radio button of the goal kinds: the row is written anew at the end of the table.
void ChooseGoalKind(uint32_t id) {
    DropRow();
    // No goal leaves the part without a row, so its order is cleared too. The minimum test count
    // is cleared only when no goal at all remains.
    if (id == kNoGoal) {
        ShowFirstState();
        SetOn(kOrderBox, false);
        SetFieldText(kOrderField, "");
        if (GoalTableEmpty()) {
            SetOn(kMinTestsBox, false);
            SetFieldText(kMinTestsField, "");
        }
        return;
    }
    const int32_t n = AddGoal(W(), state.part);
    // AddGoal gives 0 when no row was added. The radio then falls back to no goal, which drops the
    // row again and shows state 1.
    if (n == 0) {
        ShowMessage(GameText::Get(4, 14), GameText::GetCommon(0), nullptr);
        SetOn(kNoGoal, true);
        ChooseGoalKind(kNoGoal);
        return;
    }
    PuzzleGoal& row = Goals().rows[n - 1];
    if (id == kStateGoal) {
        row.lowState = GetFirstAnimationFrame(W(), state.part, state.at, 1);
        row.highState = GetLastAnimationFrame(W(), state.part, state.at, 1);
        row.x = row.y = row.w = row.h = 0;
    } else {
        FillExitRow(row, id);
    }
    // A part with fewer than two states has no state to name, so it shows state 1 like the other
    // kinds.
    if (id == kStateGoal && state.states >= 2) {
        ShowStateName();
        SolutionDialogStartPreview();
    } else {
        ShowFirstState();
    }
}

void StepState(int32_t by) {
    // Wraps within 1..states; adding states keeps the left side non-negative when stepping back.
    // With 3 states, next from 3 gives (2 + 1 + 3) % 3 + 1 = 1, and previous from 1 gives (0 - 1 +
    // 3) % 3 + 1 = 3.
    state.state = (state.state - 1 + by + state.states) % state.states + 1;
    SetPartState(W(), state.part, state.at, state.state, -1);
    ShowStateName();
    SolutionDialogStartPreview();
    // With two or more states, stepping selects the state goal and rewrites the row from the state
    // just set.
    if (state.states >= 2) {
        SetOn(kStateGoal, true);
        ChooseGoalKind(kStateGoal);
    }
}

// The number fields: without their condition (a goal row, or goals at all) a value asks the
// question again by ending the dialog; with it the check box follows the value.
void NumberEdited(uint32_t field, uint32_t box, bool allowed) {
    const char* text = FieldText(field);
    const int32_t value = FieldValue(field);
    // Without the condition, empty text unchecks the box. A non-zero value ends the dialog so
    // SolutionDialogRun can show its message, and 0 does nothing.
    if (!allowed) {
        if (!*text)
            SetOn(box, false);
        else if (value != 0)
            SetDialogResult(0, int32_t(field));
        return;
    }
    // When allowed, the box is checked exactly when the value is non-zero. Text strtol cannot read
    // counts as 0.
    SetOn(box, value != 0);
}

void TakeNumbers() {
    PuzzleGoal* row = Row();
    if (!row) return;
    // Only a checked box with non-empty text is taken. A part without a goal row keeps neither
    // number, the minimum test count included.
    if (On(kOrderBox) && *FieldText(kOrderField)) row->order = FieldValue(kOrderField);
    if (On(kMinTestsBox) && *FieldText(kMinTestsField)) Goals().minTestCount = FieldValue(kMinTestsField);
}

uint32_t ChosenKind(const PuzzleGoal* row) {
    if (!row) return kNoGoal;
    // The y markers are tested first. Then a rectangle with no states means a location goal. A row
    // with states, or with nothing set at all, is a state goal.
    if (row->y == kTopY) return kOffTop;
    if (row->y == kScreenY) return kOffScreen;
    if (row->y == kBottomY) return kOffBottom;
    if (row->lowState == 0 && row->highState == 0 && (row->x || row->y || row->w || row->h))
        return kLocationGoal;
    return kStateGoal;
}

// The trial run measures how long the machine's solution lasts.
void TrialRun() {
    // The run's frame count is read before ResetRun. The whole main buffer is then unclipped, and
    // the run indicator and run button are redrawn idle.
    RunUntilStopped();
    const int32_t frames = int32_t(W().context.runFrameCount);
    ResetRun();
    if (GKWinDDBuffer* main = MainWindow::MainBuffer())
        main->SetClipRectXYWH(0, 0, main->Width(), main->Height());
    GKSetButtonFrameIndex(kPfRunIndicator, 0);
    if (GKHotspot* run = GKHotspotFind(kPfRun, 0)) GKHotspotCallDraw(run);
    SetMinTestsFromRun(frames);
}

// The location goal: the part's rectangle, or a new one, dragged on the playfield.
void DragLocation() {
    // Only the first button (answer 1) goes on to the drag.
    if (ShowMessage(GameText::Get(4, 13), GameText::GetCommon(0), GameText::GetCommon(1)) != 1) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    if (PuzzleGoal* row = Row()) {
        // Over an existing row, the drag starts from its rectangle and drops its states.
        row->lowState = row->highState = 0;
        x = row->x, y = row->y, w = row->w, h = row->h;
    }
    DragGoalRectangle(x, y, w, h);
    // With no row and a drag too small, the rectangle stays 0 by 0 and nothing is written. A small
    // drag over an existing row rewrites that row with its old rectangle.
    if (w <= 0 || h <= 0) return;
    DropRow();
    const int32_t n = AddGoal(W(), state.part);
    if (n == 0) return;
    PuzzleGoal& row = Goals().rows[n - 1];
    // The row is built afresh: the part, the three following fields 0, then the dragged rectangle.
    row = PuzzleGoal{state.part, 0, 0, 0, x, y, w, h};
}

// One frame of the drag: pump, cursor, the playfield with the rectangles, present.
void DragFrame(int32_t cursor, const GKRect* fresh, const GKRect& old) {
    if (CurrentLoop) CurrentLoop->Pump(kDragRate);
    GKSetCursorShape(cursor, 1);
    InvalidateView(W(), 1);
    GKWinDDBuffer* main = MainWindow::MainBuffer();
    if (main) main->Prepare(0);
    RedrawPlayfield(W());
    const SimContext& c = W().context;
    // Rectangles are kept in playfield coordinates. Subtracting the scroll puts them on screen,
    // undoing what MouseX and MouseY add.
    auto onScreen = [&c](const GKRect& r) { return GKRect{r.x - c.scrollX, r.y - c.scrollY, r.w, r.h}; };
    // The previous rectangle draws with style 0 and the one being dragged with style 1. An empty
    // previous rectangle is skipped.
    if (old.w && old.h) DrawSelectionRect(W(), onScreen(old), 0);
    if (fresh) DrawSelectionRect(W(), onScreen(*fresh), 1);
    if (main) main->Unprepare(0);
    if (CurrentLoop) CurrentLoop->Present();
}

int32_t MouseX() { return GKInputState.mouseX + W().context.scrollX; }
int32_t MouseY() { return GKInputState.mouseY + W().context.scrollY; }

}  // namespace

SolutionDialogState& SolutionDialog() { return state; }
void ResetSolutionDialog() { state = SolutionDialogState{}; }

const char* SolutionDialogFile(int32_t layout) {
    static const char* const kFiles[] = {"SolutionDialogMN.gki", "SolutionDialogSN.gki",
                                         "SolutionDialogMA.gki", "SolutionDialogSA.gki"};
    // Bit 0 comes from the part's fixed run flag and bit 1 from the layout switch: a switched
    // layout with a fixed part is 3, the fourth file.
    return kFiles[layout & 3];
}

// The table counts as empty when its first row has no part.
bool GoalTableEmpty() { return !Goals().rows[0].part; }
int32_t GetMinTestsShown() { return GoalTableEmpty() ? 0 : Goals().minTestCount; }

void SetMinTestsFromRun(int32_t frames) {
    // A run of no frames leaves no count to require, so the count, field and box are all cleared.
    if (frames < 1) {
        Goals().minTestCount = 0;
        SetFieldText(kMinTestsField, "");
        SetOn(kMinTestsBox, false);
        return;
    }
    Goals().minTestCount = frames;
    SetFieldNumber(kMinTestsField, frames);
    SetOn(kMinTestsBox, true);
}

void SolutionDialogRun() {
    SimWorld& w = W();
    Part* selected = w.context.selectedPart;
    if (!selected) return;
    // A plunger's goal lives on its charge; a plunger without one has nothing to edit.
    Part* part = selected->type == kPlunger ? selected->link[1].AsPart() : selected;
    if (!part) return;
    state.part = part;
    // The part's frame is put back from this after the loop.
    state.startFrame = part->frame;
    state.anim = PartAnim(w, part->type);
    w.context.ClearSelection();
    if (!state.mounted) {
        MountScreenVolume("SolutionDialog.gkv");
        state.mounted = true;
    }
    GKText::Load(kSolveTextBase, "solve.gkt", 0);
    // Bit 1 carries over from the previous run, so the layout switch is remembered. Bit 0 is set
    // again for this part.
    state.layout = (state.layout & 2) | ((part->runFlags & kRunBelongsFixed) ? 1 : 0);
    for (;;) {
        DialogResult = DialogStillOpen;
        if (!RunModalDialog(SolutionDialogFile(state.layout), SolutionDialogProcessLogic, SolutionDialogInit,
                            nullptr))
            break;
        const uint32_t result = uint32_t(DialogResult);
        // OK ends the loop, and so does a dialog left still open. Every other result is acted on
        // here, then the dialog opens again.
        if (result == kOk || DialogResult == DialogStillOpen) break;
        switch (result) {
            case kLayoutSwitch:
                // Toggling bit 1 picks the other file of the pair on the next pass.
                state.layout ^= 2;
                break;
            case kOrderField:
            case kOrderBox:
                ShowMessage(GameText::Get(4, 12), GameText::GetCommon(0), nullptr);
                break;
            case kMinTestsField:
                if (GoalTableEmpty()) ShowMessage(GameText::Get(4, 11), GameText::GetCommon(0), nullptr);
                break;
            case kLocationGoal:
                DragLocation();
                break;
            case kMinTestsBox:
                // A checked minimum-tests box gets a message when there are no goals. Otherwise it
                // offers a trial run, which starts only on the first button.
                if (GoalTableEmpty())
                    ShowMessage(GameText::Get(4, 11), GameText::GetCommon(0), nullptr);
                else if (ShowMessage(GameText::Get(4, 10), GameText::GetCommon(0), GameText::GetCommon(1)) ==
                         1)
                    TrialRun();
                break;
            default:
                break;
        }
    }
    // With these pointers cleared, ProcessLogic ignores every id, the preview update stops
    // advancing and the preview draws only its background.
    part->frame = state.startFrame;
    state.anim = nullptr;
    state.previewAnim = nullptr;
    state.part = nullptr;
    GKText::Unload(kSolveTextBase);
}

void SolutionDialogInit(ProgInterface*, const char*) {
    SimWorld& w = W();
    Part* part = state.part;
    if (!part) return;
    const PuzzleGoal* row = Row();
    state.subtype = GetPartSubtype(w, part, state.at);
    state.states = GetNumStates(part);
    // The shown state starts from the row's low state; without a row, -1 is passed instead.
    state.state = GetPartState(w, part, row ? row->lowState : -1);
    if (row) SetPartState(w, part, state.at, state.state, state.subtype);
    if (GKHotspot* preview = GKHotspotFind(kPreview, 0)) {
        // The box size is taken here because CentreIn needs it before any frame draws.
        preview->AddFlags(kPreviewFlags);
        preview->drawCallback = SolutionDialogPreviewDraw;
        preview->messageCallback = SolutionDialogPreviewUpdate;
        state.boxW = preview->Bounds().w;
        state.boxH = preview->Bounds().h;
    }
    const int32_t order = row ? row->order : 0;
    SetFieldNumber(kOrderField, order);
    // Without a row, the order shows 0 and its box stays unchecked.
    SetOn(kOrderBox, order != 0);
    SetFieldNumber(kMinTestsField, GetMinTestsShown());
    SetOn(kMinTestsBox, GetMinTestsShown() != 0);
    SetFieldText(kPartName, GetPartName(part));
    // Parts with fewer than two states get no state goal and no stepping, so StepState only runs
    // with two or more.
    if (state.states < 2)
        for (uint32_t id : {kStateGoal, kPreviousState, kNextState})
            GKHotspotSetFlags(GKHS_HIDDEN | GKHS_DISABLED, id, 0);
    SetPartState(w, part, state.at, state.state, -1);
    // The radio button matching the row's kind is checked and redrawn.
    const uint32_t kind = ChosenKind(row);
    SetOn(kind, true);
    GKHotspotSetRedraw(1, kind, 0);
    if (kind == kStateGoal)
        ShowStateName();
    else
        SetFieldText(kStateName, "");
    SolutionDialogStartPreview();
}

uint32_t SolutionDialogProcessLogic(uint32_t id, uint32_t flags) {
    // Ids outside 30001..30025, and any id once the part is cleared, pass through unhandled.
    if (id < kLayoutSwitch || id > kMinTestsBox || !state.part) return flags;
    switch (id) {
        case kLayoutSwitch:
        case kLocationGoal:
            // These end the dialog so that SolutionDialogRun can switch the layout, or drag on the
            // playfield, with the dialog closed.
            SetDialogResult(0, int32_t(id));
            break;
        case kHelp:
            ShowHelp(kHelpTopic);
            break;
        case kOk:
            // The typed numbers go into the row before the dialog ends.
            TakeNumbers();
            SetDialogResult(0, int32_t(kOk));
            break;
        case kNextState:
        case kPreviousState:
            StepState(id == kNextState ? 1 : -1);
            break;
        case kOrderField:
            // Notifications with bit 0x2 are skipped. The order needs a goal row, and the minimum
            // test count needs a non-empty goal table.
            if (!(flags & kIgnoredNotice)) NumberEdited(kOrderField, kOrderBox, Row() != nullptr);
            break;
        case kMinTestsField:
            if (!(flags & kIgnoredNotice)) NumberEdited(kMinTestsField, kMinTestsBox, !GoalTableEmpty());
            break;
        case kNoGoal:
        case kOffTop:
        case kOffBottom:
        case kOffScreen:
        case kStateGoal:
            ChooseGoalKind(id);
            break;
        case kOrderBox:
            // Checking the order box with no row ends the dialog for a message. Unchecking clears
            // only the field and leaves the row's order.
            if (On(kOrderBox) && !Row())
                SetDialogResult(0, int32_t(kOrderBox));
            else if (!On(kOrderBox))
                SetFieldText(kOrderField, "");
            break;
        case kMinTestsBox:
            // Checking always ends the dialog: SolutionDialogRun either explains that goals are
            // needed or offers the trial run that fills in the count.
            if (On(kMinTestsBox)) {
                SetDialogResult(0, int32_t(kMinTestsBox));
            } else {
                Goals().minTestCount = 0;
                SetFieldText(kMinTestsField, "");
            }
            break;
        default:
            break;
    }
    return flags;
}

void SolutionDialogStartPreview() {
    SimWorld& w = W();
    // Each restart plays the part's own animation from its first to its last frame. It is centred
    // on the bounds of all the part's states, with time counted from now.
    state.previewAnim = state.anim;
    state.sharedShown = false;
    state.first = state.current = GetFirstAnimationFrame(w, state.part, state.at, 0);
    state.last = GetLastAnimationFrame(w, state.part, state.at, 0);
    state.paused = false;
    CentreIn(GetPartStatesBounds(w, state.part, state.at));
    state.start = state.pauseUntil = GKClock::Now();
    RedrawPreview();
}

uint32_t SolutionDialogPreviewUpdate(GKHotspot*, uint32_t message) {
    const uint32_t now = GKClock::Now();
    // Nothing happens before pauseUntil. The signed difference keeps this comparison right when
    // the clock wraps.
    if (!state.previewAnim || int32_t(now - state.pauseUntil) < 0) return message;
    SimWorld& w = W();
    // Frames are counted from start. At 230 ms the index is 230 / 50 = 4, so frame first + 4 shows
    // while that is within last.
    const int32_t index = int32_t((now - state.start) / kFrameMs);
    if (state.paused) {
        // The pause is over: the range plays again in the part's own animation.
        state.paused = false;
        state.sharedShown = false;
        state.previewAnim = state.anim;
        // After the pause the range restarts from the loop frame rather than the first. A delaying
        // part pushes both the clock start and pauseUntil 1 s later.
        state.first = state.current = GetLoopAnimationFrame(w, state.part, state.at);
        state.last = GetLastAnimationFrame(w, state.part, state.at, 0);
        state.start = state.pauseUntil = now;
        if (DoesPartAnimationDelay(state.part, state.at)) {
            state.start += kDelayMs;
            state.pauseUntil += kDelayMs;
        }
        CentreIn(GetPartStatesBounds(w, state.part, state.at));
    } else if (state.first + index <= state.last) {
        state.current = state.first + index;
    } else if (KogAnim* shared = SharedExplosionAnim(w); !state.sharedShown &&
                                                         state.previewAnim == state.anim && shared &&
                                                         HasSharedAnimation(state.part, state.at)) {
        state.sharedShown = true;
        state.previewAnim = shared;
        state.first = state.current = 0;
        state.last = shared->FrameCount() - 1;
        state.start = now;
        CentreIn(GetAnimationBounds(shared, state.first, state.last));
    } else {
        state.paused = true;
        state.pauseUntil = now + kPauseMs;
    }
    RedrawPreview();
    return message;
}

void SolutionDialogPreviewDraw(GKHotspot* hotspot) {
    GKBuffer* b = hotspot ? hotspot->buffer : nullptr;
    if (!b) return;
    const GKRect r = hotspot->Bounds();
    const GKRect clip = b->Clip();
    // The selected buffer, clip, colour and fill flag are saved and restored around the drawing.
    // Fill is cleared afterwards only if it was off before.
    GKBuffer* previous = GKBuffer::SelectBuffer(b);
    b->SetClipRectXYWH(r.x, r.y, r.w, r.h);
    const uint32_t drawFlags = b->Flags();
    const GKColor colour = b->SetColor(kPreviewBackground);
    b->SetFlags(GKDrawFill);
    GKRect area = r;
    b->DrawRect(&area);
    b->SetColor(colour);
    if (!(drawFlags & GKDrawFill)) b->ClearFlags(GKDrawFill);
    // The frame is drawn at the box's corner plus the CentreIn offset.
    if (state.previewAnim)
        state.previewAnim->Draw(W(), state.current, r.x + state.offsetX, r.y + state.offsetY, 0);
    b->SetClipRectXYWH(clip.x, clip.y, clip.w, clip.h);
    GKBuffer::SelectBuffer(previous);
}

void DragGoalRectangle(int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    SimWorld& world = W();
    // Waiting for release first means a button still held from before cannot start the drag.
    WaitForInputRelease(world);
    const GKRect old{x, y, w, h};
    while (!(GKInputState.left & GKButtonDown)) DragFrame(kCursorCross, nullptr, old);
    const int32_t fromX = MouseX(), fromY = MouseY();
    GKRect fresh{fromX, fromY, 0, 0};
    while (GKInputState.left & GKButtonDown) {
        // The rectangle follows the mouse only over the playfield; when the mouse is off it, the
        // last rectangle stays.
        if (CursorOverPlayfield(world)) {
            const int32_t mx = MouseX(), my = MouseY();
            // Normalised so either drag direction works: from (100, 50) to (60, 90) gives x 60, y
            // 50, w 40, h 40.
            fresh = {std::min(fromX, mx), std::min(fromY, my), std::abs(mx - fromX), std::abs(my - fromY)};
        }
        DragFrame(kCursorDrag, &fresh, old);
    }
    // With both sides at most 3, x, y, w and h keep the values passed in. One longer side is
    // enough to take the drag.
    if (fresh.w <= kDragMinimum && fresh.h <= kDragMinimum) return;
    x = fresh.x, y = fresh.y, w = fresh.w, h = fresh.h;
}
