#include "game/AutoCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/GKArray.h"
#include "core/GKConfig.h"
#include "core/GKFile.h"
#include "core/GKFormat.h"
#include "core/GKInputState.h"
#include "game/AutoCheckReport.h"
#include "game/EditActions.h"
#include "game/LoopSteps.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "game/PlayerRecord.h"
#include "game/RunControl.h"
#include "game/screens/PlayfieldScreens.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Launch.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "simulation/draw/EraseRects.h"
#include "simulation/edit/EditHandles.h"
#include "simulation/edit/EditSupport.h"
#include "simulation/edit/Picking.h"
#include "simulation/run/Goals.h"
#include "simulation/world/PartLists.h"
#include "simulation/world/PartTypeIds.h"
#include "simulation/world/PartTypes.h"
#include "simulation/world/SimWorld.h"
#include "ui/GKFocus.h"
#include "ui/GKIButton.h"
#include "ui/GKIEditButton.h"
#include "ui/GKPump.h"
#include "ui/GKWindow.h"

namespace {

// The start screens' buttons, pressed whenever they are up: the showcase, the intro, the main
// menu's builder, sign-in, a message box's first button, the solved dialog and the professor's.
constexpr uint32_t kStartButtons[] = {33000, 35000, 10006, 15013, 999999, 18002, 22103};
constexpr uint32_t kLoadingDialog = 9000;
constexpr uint32_t kInterfaceRedrawId = 64398;
constexpr int32_t kHomemadeCategory = 6;
constexpr int32_t kRunFrames = 1350;
constexpr int32_t kEscape = 27;
constexpr uint32_t kLeftPressed = 2;
constexpr uint32_t kFinishWaitMs = 1000;
constexpr uint32_t kPlayProgrammable = 0x400;
constexpr uint32_t kShapeChecked = 0x4000;  // handled or reported by the checker
constexpr const char* kDefaultLog = "AutoCheck.txt";
constexpr const char* kPartOrderFile = "PartOrder.txt";

enum Phase : int32_t { kLoad = 0, kFirstRun = 1, kMoveParts = 2, kSecondRun = 3, kFinish = 4, kDone = 5 };

struct CheckerState {
    int32_t enabled = 1;  // 1 settings not read, 0 off, -1 on
    int32_t phase = kLoad;
    int32_t pass = 0;
    Part* cursor = nullptr;  // the part being moved
    int32_t countdown = -1;  // frames of the press under way; -1 none
    uint32_t savedLocked = 0, savedPlaced = 0;
    int32_t nextLevel = -1;
    int32_t start = 0, end = 9999;
    uint32_t startTime = 0;
    GKArray<Part*> order{5, GKArrayZeroSlots};
    GKFile log;
    std::string logPath;
    std::string puzzleLine;
    bool partOrderPending = true;  // the detailed report is written once a run
    bool busy = false;             // a phase is being served: nested loops only press buttons
};

CheckerState& State() {
    static CheckerState state;
    return state;
}

AutoCheck& Instance() {
    static AutoCheck checker;
    return checker;
}

// The log; writing to it while it is closed does nothing.
GKFile& LogFile() { return State().log; }

bool IsAbsolute(const std::string& path) { return !path.empty() && platform::IsPathSeparator(path[0]); }

// A relative name lies in the user's data folder: the program folder is not ours to write.
std::string DataFilePath(const std::string& name) {
    return IsAbsolute(name) ? name : platform::DataDirectory() + "/" + name;
}

std::string FolderOf(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

// Creates a text file and its folder; on failure says why on stderr.
bool CreateTextFile(GKFile& file, const std::string& path) {
    const std::string folder = FolderOf(path);
    if (!folder.empty()) platform::MakeDirectories(folder);
    errno = 0;
    if (file.Open(path.c_str(), "wt")) return true;
    std::fprintf(stderr, "cannot create %s: %s\n", path.c_str(),
                 errno ? std::strerror(errno) : "the file cannot be opened");
    return false;
}

void ReadSettings() {
    CheckerState& s = State();
    s.enabled = 0;
    if (GKGetProfileInt(nullptr, "AutoCheck", 0, nullptr) == 0) return;
    s.logPath = DataFilePath(GKGetProfileString("AutoCheck", "Log", kDefaultLog, nullptr));
    // A log that cannot be written leaves the checker off: its results would be lost.
    if (!CreateTextFile(s.log, s.logPath)) return;
    s.start = GKGetProfileInt("AutoCheck", "Start", 0, nullptr);
    s.end = GKGetProfileInt("AutoCheck", "End", 9999, nullptr);
    s.startTime = platform::TimeGetTime();
    s.enabled = -1;
}

void PressStartButtons() {
    if (GKHotspotFind(kLoadingDialog, 0) || !platform::ActiveWindow()) return;
    for (uint32_t id : kStartButtons) {
        if (!GKHotspotFind(id, 0)) continue;
        GKSetFocus(id, true);
        GKInputState.left = kLeftPressed;
    }
}

// The parts of the fixed list, then of the moving list, in list order.
std::vector<Part*> CurrentOrder() {
    std::vector<Part*> parts;
    for (Part* p = FixedPartList(Sim()).next; p; p = p->next) parts.push_back(p);
    for (Part* p = MovingPartList(Sim()).next; p; p = p->next) parts.push_back(p);
    return parts;
}

void TakeOrderSnapshot() {
    GKArray<Part*>& order = State().order;
    order.Clear();
    for (Part* p : CurrentOrder()) order.Append(p);
}

// Runs the machine from its start state for at most the check's frame count; true when it solved.
bool RunSolves() {
    SimWorld& w = Sim();
    w.context.SetRunFrameLimit(kRunFrames);
    RunUntilStopped();
    ResetRun();
    const bool solved = w.runState == kRunStateSolved;
    if (solved) w.draw.playfield.UpdateRefreshButton(w, 1);
    w.runState = kRunStateStopped;
    return solved;
}

void LoadNextPuzzle() {
    CheckerState& s = State();
    const int32_t n = s.nextLevel < 0 ? s.start : s.nextLevel;
    s.nextLevel = n + 1;
    // An index past the last level is no level: the record would keep the last one current.
    if (n < 0 || static_cast<uint32_t>(n) >= Player.GetLevelCount()) {
        s.phase = kFinish;
        return;
    }
    Player.SelectLevel(n);
    const int32_t category = Player.GetCategory();
    if (category == kHomemadeCategory || n > s.end) {
        s.phase = kFinish;
        return;
    }
    // The level within its category, from the index: the record's own count is not kept for the
    // two-player category.
    const int32_t level = n - static_cast<int32_t>(CategoryStart[category]);
    OpenLevel(LevelFileName(category, level + 1), kModeReload);
    SetGameMode(kModeBuilder);
    GKHotspotDrawAll(kInterfaceRedrawId, 0);
    PartsBinRebuildStep(1);
    RefreshPlayfieldCaption();
    const char* categoryName = CategoryName(category);
    s.puzzleLine = GKFormat("%s # %d : %s", categoryName ? categoryName : "", int(level + 1),
                            Sim().context.levelHeader.name);
    if (auto* name = dynamic_cast<GKIEditButton*>(GKFindButton(kPfName)))
        name->SetText(s.puzzleLine.c_str(), 0);
    LogFile().Printf("\nLoaded %s\n", s.puzzleLine.c_str());
    InvalidateView(Sim(), 1);
    s.phase = kFirstRun;
    s.pass = 0;
}

void FirstRun() {
    TakeOrderSnapshot();
    if (RunSolves()) {
        State().phase = kMoveParts;
        return;
    }
    LogFile().Printf("--> Error: Puzzle did not solve correctly before parts were moved!\n");
    State().phase = kLoad;
}

bool IsFullScreenScenery(const Part* p) {
    const LevelHeader& header = Sim().context.levelHeader;
    return p->type == kColourBlock && p->x <= 0 && p->y <= 0 && p->width >= header.width - 16 &&
           p->height >= header.height - 16;
}

// The first part of the pass's list not handled yet that the pass takes. Each step starts at the
// list's head: a drop puts its part back in sorted order, so walking on could skip parts.
Part* NextQualifying(int32_t pass) {
    Part& head = pass == 3 ? MovingPartList(Sim()) : FixedPartList(Sim());
    for (Part* p = head.next; p; p = p->next) {
        if (p->shapeFlags & kShapeChecked) continue;
        if (IsFullScreenScenery(p)) {
            LogFile().Printf("--> Warning:  Full screen scenery part encountered using color #%d\n",
                             int(p->value));
            p->shapeFlags |= kShapeChecked;
        }
        if (AutoCheckTakes(p, pass)) return p;
    }
    return nullptr;
}

void RestoreSavedBits(Part* p) {
    CheckerState& s = State();
    p->playFlags |= s.savedLocked;
    p->runFlags |= s.savedPlaced;
}

bool Inside(const GKRect& r, int32_t x, int32_t y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

}  // namespace

bool AutoCheckTakes(const Part* p, int32_t pass) {
    if (pass == 1) return p->playFlags & kPlayHost;
    if (p->playFlags & (kPlayScenery | kPlayHost)) return false;
    // Belts and ropes hang on other parts: picking one up unhooks it.
    return p->type != kBelt && p->type != kRopeA && p->type != kRopeB;
}

Part* AutoCheckPickAt(int32_t x, int32_t y) {
    SimWorld& w = Sim();
    GKInputState.mouseX = x;
    GKInputState.mouseY = y;
    Part* picked = PickPartAtCursor(w, nullptr);
    return picked && HitTestEditHandles(w, picked) == kEditPickUp ? picked : nullptr;
}

platform::Point AutoCheckAimPoint(Part* p) {
    SimWorld& w = Sim();
    const GKRect area = w.draw.playfield.Rect();
    const int32_t left = p->x - w.context.scrollX, top = p->y - w.context.scrollY;
    const int32_t cx = left + p->width / 2, cy = top + p->height / 2;
    // The probes change the hover, the cursor wanted and the latched position: all are put back.
    const int32_t savedX = GKInputState.mouseX, savedY = GKInputState.mouseY;
    Part* const savedHover = w.pickHover;
    const PlayfieldCursorState savedCursor = w.playfieldCursor;
    platform::Point found{std::clamp(cx, area.x, std::max(area.x, area.x + area.w - 1)),
                          std::clamp(cy, area.y, std::max(area.y, area.y + area.h - 1))};
    if (!Inside(area, cx, cy) || AutoCheckPickAt(cx, cy) != p) {
        constexpr int32_t kStep = 4;
        int64_t bestOwn = -1, bestOther = -1;
        platform::Point own{}, other{};
        for (int32_t y = top; y < top + p->height; y += kStep)
            for (int32_t x = left; x < left + p->width; x += kStep) {
                if (!Inside(area, x, y)) continue;
                const int64_t d = int64_t(x - cx) * (x - cx) + int64_t(y - cy) * (y - cy);
                if (bestOwn >= 0 && d >= bestOwn) continue;
                const Part* picked = AutoCheckPickAt(x, y);
                if (picked == p) {
                    bestOwn = d;
                    own = {x, y};
                } else if (picked && (bestOther < 0 || d < bestOther)) {
                    bestOther = d;
                    other = {x, y};
                }
            }
        if (bestOwn >= 0)
            found = own;
        else if (bestOther >= 0)
            found = other;
    }
    GKInputState.mouseX = savedX;
    GKInputState.mouseY = savedY;
    w.pickHover = savedHover;
    w.playfieldCursor = savedCursor;
    return found;
}

namespace {

// Points the mouse at the part on screen.
void AimAt(Part* p) {
    platform::Point screen = AutoCheckAimPoint(p);
    if (platform::IsWindowAlive(GKMainWindow)) screen = platform::ClientToScreen(GKMainWindow, screen);
    GKSetMousePos(screen.x, screen.y);
    GKPumpMessages(0, false);
    GKLatchInput();
}

void TakePart(Part* p) {
    CheckerState& s = State();
    s.cursor = p;
    s.countdown = 2;
    s.savedLocked = p->playFlags & kPlayLocked;
    s.savedPlaced = p->runFlags & kRunPlacedByPuzzle;
    // Cleared before aiming: the aim looks for a point where the press picks the part up, and a
    // locked part shows no pick-up handle.
    p->playFlags &= ~kPlayLocked;
    p->runFlags &= ~kRunPlacedByPuzzle;
    AimAt(p);
    p->shapeFlags |= kShapeChecked;
    if (!s.savedLocked && !s.savedPlaced && (p->playFlags & kPlayProgrammable) && p->type != kDriftingBall &&
        FindGoalRow(Sim(), p) >= 0)
        LogFile().Printf("--> Warning:  Programmable part %s is part of the solution!\n",
                         AutoCheckPartName(p->type).c_str());
}

void PutCarriedPartAway() {
    RemovePartToBin();
    Sim().editAction = 0;
}

// The carried part at the end of a press: the drop is pressed once its countdown runs out; a part
// still carried after that could not be put down.
void HandleCarriedPart() {
    CheckerState& s = State();
    SimWorld& w = Sim();
    const int32_t was = s.countdown--;
    if (was == 0) {
        GKInputState.left = kLeftPressed;
        if (s.cursor) RestoreSavedBits(s.cursor);
        return;
    }
    if (s.countdown >= 0) return;
    Part* carried = w.context.selectedPart;
    s.countdown = -1;
    if (carried == s.cursor) {
        LogFile().Printf("--> Error: Unable to put %s back down!\n",
                         AutoCheckPartName(carried->type).c_str());
        s.phase = kLoad;
        PutCarriedPartAway();
        return;
    }
    LogFile().Printf(
        "--> Warning: Unable to pickup and drop all parts because %s and %s occupy the exact same "
        "location!\n",
        AutoCheckPartName(s.cursor ? s.cursor->type : -1).c_str(), AutoCheckPartName(carried->type).c_str());
    PutCarriedPartAway();
    // The reload makes the parts again: no record of the old ones is kept.
    s.cursor = nullptr;
    OpenLevel(nullptr, kModeReload);
    SetGameMode(kModeBuilder);
    s.phase = kSecondRun;
    TakeOrderSnapshot();
}

void MoveParts() {
    CheckerState& s = State();
    SimWorld& w = Sim();
    if (s.pass == 0) {
        s.pass = 1;
        s.cursor = nullptr;
        s.countdown = -1;
    } else if (s.countdown > 1) {
        --s.countdown;
        GKInputState.left = kLeftPressed;
        return;
    }
    if (w.context.selectedPart && w.editAction == kEditActionCarry) {
        HandleCarriedPart();
        return;
    }
    // A press that picked nothing up: the part is reported and keeps its bits.
    if (s.countdown >= 0 && s.cursor) {
        LogFile().Printf("--> Warning:  Unable to pick up %s!\n", AutoCheckPartName(s.cursor->type).c_str());
        RestoreSavedBits(s.cursor);
    }
    s.countdown = -1;
    s.cursor = nullptr;
    w.context.ClearSelection();
    for (; s.pass <= 3; ++s.pass) {
        if (Part* p = NextQualifying(s.pass)) {
            TakePart(p);
            return;
        }
    }
    s.phase = kSecondRun;
}

PartOrderRow RowOf(const Part* p) {
    if (!p) return {};
    return {PartType(Sim(), p->type).mass, p->startX, p->startY, AutoCheckPartName(p->type)};
}

bool SamePlace(const Part* a, const Part* b) {
    return a && b && PartType(Sim(), a->type).mass == PartType(Sim(), b->type).mass &&
           a->startX == b->startX && a->startY == b->startY;
}

std::string NameOf(const Part* p) { return p ? AutoCheckPartName(p->type) : std::string("no part"); }

void WritePartOrder(int32_t firstIndex, const std::vector<Part*>& current) {
    CheckerState& s = State();
    std::vector<PartOrderRow> original, modified;
    for (int32_t i = 0; i < s.order.count; ++i) original.push_back(RowOf(s.order.data[i]));
    for (const Part* p : current) modified.push_back(RowOf(p));
    const std::string report = PartOrderReport(s.puzzleLine, firstIndex, original, modified);
    GKFile file;
    if (!CreateTextFile(file, DataFilePath(kPartOrderFile))) return;
    file.Write(report.data(), report.size());
    file.Close();
}

// The first index at which the order differs other than by swapping two identical parts.
void CheckOrder() {
    CheckerState& s = State();
    const std::vector<Part*> current = CurrentOrder();
    const size_t n = std::max(static_cast<size_t>(s.order.count), current.size());
    for (size_t i = 0; i < n; ++i) {
        Part* was = i < static_cast<size_t>(s.order.count) ? s.order.data[i] : nullptr;
        Part* now = i < current.size() ? current[i] : nullptr;
        if (was == now || SamePlace(was, now)) continue;
        LogFile().Printf("--> Warning:  Part order has changed from %s to %s!\n", NameOf(was).c_str(),
                         NameOf(now).c_str());
        if (s.partOrderPending) {
            s.partOrderPending = false;
            WritePartOrder(static_cast<int32_t>(i), current);
            if (GKGetProfileInt("AutoCheck", "StopIfError", 0, nullptr) != 0) s.phase = kFinish;
        }
        return;
    }
}

void SecondRun() {
    CheckOrder();
    if (State().phase == kFinish) return;
    if (RunSolves())
        LogFile().Printf("--> Success!\n");
    else
        LogFile().Printf("--> Error: Puzzle did not solve correctly after parts were moved!\n");
    State().phase = kLoad;
}

void Finish(bool escaped) {
    CheckerState& s = State();
    const std::string line = AutoCheckTimeLine(platform::TimeGetTime() - s.startTime);
    LogFile().Printf("%s", line.c_str());
    s.log.Close();
    platform::SleepMs(kFinishWaitMs);
    if (escaped)
        GKHotspotRemove(AutoCheck::kId, AutoCheck::kPriority);
    else if (platform::IsWindowAlive(GKMainWindow))
        platform::PostWindowMessage(GKMainWindow, platform::WM_CLOSE, 0, 0);
    // The log is shown in the user's own viewer, its path one argument and never a command line.
    std::printf("AutoCheck log: %s\n", s.logPath.c_str());
    std::fflush(stdout);
    platform::OpenDocument(s.logPath);
    s.phase = kDone;
}

void ServePhase() {
    CheckerState& s = State();
    if (s.phase == kDone) return;
    if (GKInputState.virtualKey == kEscape || s.phase == kFinish) {
        Finish(s.phase != kFinish);
        return;
    }
    switch (s.phase) {
        case kLoad:
            LoadNextPuzzle();
            break;
        case kFirstRun:
            FirstRun();
            break;
        case kMoveParts:
            MoveParts();
            break;
        case kSecondRun:
            SecondRun();
            break;
        default:
            break;
    }
}

}  // namespace

AutoCheck::AutoCheck() {
    id = kId;
    SetPriority(kPriority);
    SetFlags(GKHS_TRACK);
}

uint32_t AutoCheck::HandleMessage(uint32_t message) {
    CheckerState& s = State();
    if (s.enabled == 1) ReadSettings();
    if (s.enabled == 0) {
        GKHotspotRemove(kId, kPriority);
        return message;
    }
    PressStartButtons();
    // Loads and runs pump frames of their own, whose hotspot passes reach the checker again: they
    // may press the start screens' buttons but serve no phase.
    if (s.busy || !GKHotspotFind(kPfRunIndicator, 0)) return message;
    s.busy = true;
    ServePhase();
    s.busy = false;
    return message;
}

void AutoCheckStep() {
    AutoCheck& checker = Instance();
    GKHotspotRemove(AutoCheck::kId, AutoCheck::kPriority);
    checker.next = checker.prev = nullptr;
    GKHotspotAdd(&checker);
}

int32_t AutoCheckPhase() { return State().phase; }
int32_t AutoCheckSwitch() { return State().enabled; }

void ResetAutoCheckForTest() {
    GKHotspotRemove(AutoCheck::kId, AutoCheck::kPriority);
    CheckerState& s = State();
    s.log.Close();
    s.order.Reset();
    s.enabled = 1;
    s.phase = kLoad;
    s.pass = 0;
    s.cursor = nullptr;
    s.countdown = -1;
    s.savedLocked = s.savedPlaced = 0;
    s.nextLevel = -1;
    s.start = 0;
    s.end = 9999;
    s.startTime = 0;
    s.logPath.clear();
    s.puzzleLine.clear();
    s.partOrderPending = true;
    s.busy = false;
}
