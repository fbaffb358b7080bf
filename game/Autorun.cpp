#include "game/Autorun.h"

#include <cstdio>
#include <string>

#include "core/GKCommandLine.h"
#include "core/GKError.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKRegistry.h"
#include "core/GKText.h"
#include "game/TextFormat.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Files.h"
#include "platform/Launch.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "platform/SystemInfo.h"
#include "platform/WindowShape.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKApp.h"
#include "ui/GKIButton.h"
#include "ui/GKInterface.h"
#include "ui/GKMessageBox.h"
#include "ui/GKPump.h"
#include "ui/GKSingleInstance.h"
#include "ui/GKUiState.h"
#include "ui/GKWindow.h"

using namespace platform;

namespace {

constexpr uint32_t kTextBase = 32000;
constexpr uint32_t kBackground = 32000;
constexpr uint32_t kPlay = 32001;
constexpr uint32_t kReadme = 32003;
constexpr uint32_t kSecondPage = 32004;
constexpr uint32_t kQuit = 32005;
constexpr uint32_t kInstall = 32006;
constexpr uint32_t kFirstLink = 32007;
constexpr uint32_t kLastLink = 32010;
constexpr uint32_t kFirstPage = 32011;
constexpr uint32_t kPageStep = 5;
constexpr uint32_t kShownBits = GKHS_HIDDEN | GKHS_DISABLED;
constexpr uint32_t kUninstallFrames = 3;
constexpr uint32_t kTrackDirty = 0x10;
constexpr uint32_t kWindowStyle = 0x90020000;
constexpr int kSmallScreenWidth = 640;
constexpr int kSmallScreenHeight = 480;
constexpr size_t kLongestMessage = 1023;
constexpr const char* kTitle = "Kogworks: Fanglerators - Autorun";
constexpr const char* kGameName = "Fanglerators";
constexpr const char* kLauncherName = "Fanglerators - Autorun";
constexpr const char* kGameSection = "FANGLER";
constexpr const char* kFolderKey = "directory";

// The texts the launcher names its failures with.
enum AutorunTextId : int {
    kLinkFiles = 7,
    kLinkFolders = 23,
    kInstallFailed = 28,
    kPlayFailed = 29,
    kReadmeFailed = 30,
    kLinkCaption = 31,
    kLinkMissing = 32,
    kLoadFailed = 33,
    kBufferFailed = 34,
    kObjectFailed = 35,
    kRegistryPath = 36,
    kGameProgram = 37,
};

struct Link {
    std::string folder;   // inside the program folder
    std::string file;     // a document there
    std::string program;  // the program in the folder its installer records
    std::string section;  // where that installer records it
    std::string name;     // shown when it is found nowhere
};

struct State {
    bool quit = false;
    GKInterface* ui = nullptr;
    GKWinBuffer* buffer = nullptr;
    WindowId window = 0;
    Link links[4];
    ProcessId readme = 0;
    Point dragOffset;  // the window's corner minus the pointer, while the background is dragged
    bool presented = false;
};

State& S() {
    static State state;
    return state;
}

// A text of the launcher or, when the table is missing, the words the failures are told with.
std::string TextOr(int n, const char* fallback) {
    const char* text = AutorunText(n);
    return *text ? std::string(text) : std::string(fallback);
}

// The recorded folder of an installed program, from the registry store.
std::string RecordedFolder(const std::string& section) {
    GKRegistry store(AutorunText(kRegistryPath));
    return store.GetString(section.c_str(), kFolderKey, "");
}

// A failed action is told in a box under the launcher's caption; the launcher stays.
void Tell(int text) {
    const std::string message = AutorunText(text);
    GKReportError("Autorun: %s", message.c_str());
    GKMessageBox(MB_OK | MB_ICONEXCLAMATION, AutorunText(kLinkCaption), "%s", message.c_str());
}

void Hide(uint32_t id) { GKHotspotSetFlags(kShownBits, id, 0); }
void Show(uint32_t id) {
    GKHotspotClearFlags(kShownBits, id, 0);
    GKHotspotSetRedraw(1, id, 0);
}

void ShowSecondPage() {
    for (uint32_t id = kPlay; id <= kInstall; ++id) {
        Hide(id);
        Show(id + kPageStep);
    }
}

void ShowFirstPage() {
    GKRepaintButtonBackground(kFirstLink);
    const bool installed = IsGameInstalled();
    for (uint32_t id = kPlay; id <= kInstall; ++id) {
        Hide(id + kPageStep);
        if (id != kPlay || installed) Show(id);
    }
}

// The copy this launcher belongs to gives its names up for the game it starts, which would
// otherwise find them taken, raise the launcher and end; they are taken back if it fails.
void Play() {
    const std::string folder = RecordedFolder(kGameSection);
    const std::string program = folder + "/" + AutorunText(kGameProgram);
    GKReleaseSingleInstance(kLauncherName);
    GKReleaseSingleInstance(kGameName);
    if (!folder.empty() && StartProgram(program, {}, folder)) {
        S().quit = true;
        return;
    }
    GKSingleInstance(kGameName);
    GKSingleInstance(kLauncherName);
    GKWindowClassName = nullptr;
    Tell(kPlayFailed);
}

void OpenReadme() {
    State& s = S();
    if (s.readme && IsProgramRunning(s.readme)) return;
    const std::string path = ProgramDirectory() + "/Readme.txt";
    s.readme = FileExists(path) ? OpenDocument(path) : 0;
    if (!s.readme) Tell(kReadmeFailed);
}

// Installing records this copy's folder as the installed game's; uninstalling forgets it and
// leaves the files where they are.
void InstallOrUninstall() {
    GKRegistry store(AutorunText(kRegistryPath));
    const bool done = IsGameInstalled()
                          ? store.DeleteValue(kGameSection, kFolderKey) != 0
                          : store.SetString(kGameSection, kFolderKey, ExecutableDirectory().c_str()) != 0;
    if (!done) {
        Tell(kInstallFailed);
        return;
    }
    S().quit = true;
}

// An installed program starts from its recorded folder; else a document of the program folder
// opens (a program there counts as absent: nothing shipped beside the game is run); else the
// player is told the link is not installed.
void OpenLink(const Link& link) {
    const std::string folder = RecordedFolder(link.section);
    if (!folder.empty() && StartProgram(folder + "/" + link.program, {}, folder)) return;
    const std::string document = ProgramDirectory() + "/" + link.folder + "/" + link.file;
    if (FileExists(document) && !IsExecutableFile(document) && OpenDocument(document)) return;
    const std::string text = FormatText(AutorunText(kLinkMissing), {link.name.c_str()}, kLongestMessage + 1);
    GKMessageBox(MB_OK | MB_ICONINFORMATION, AutorunText(kLinkCaption), "%s", text.c_str());
}

void FillLinks() {
    for (int k = 0; k < 4; ++k) {
        Link& link = S().links[k];
        link.folder = AutorunText(kLinkFolders + k);
        link.file = AutorunText(kLinkFiles + 4 * k);
        link.program = AutorunText(kLinkFiles + 4 * k + 1);
        link.section = AutorunText(kLinkFiles + 4 * k + 2);
        link.name = AutorunText(kLinkFiles + 4 * k + 3);
    }
}

void DrawHotspots() {
    State& s = S();
    if (!s.buffer) return;
    s.buffer->SetClipRectXYWH(0, 0, s.buffer->Width(), s.buffer->Height());
    s.buffer->Prepare(0);
    GKHotspotDrawAll(0, 0);
    s.buffer->Unprepare(0);
}

// Presents what changed in every buffer from the launcher's along the ring to the current one.
void PresentDirty() {
    State& s = S();
    if (!s.buffer) return;
    const bool first = !s.presented;
    s.presented = true;
    BeginFrame();
    for (GKBuffer* b = s.buffer;;) {
        if (b->Dirty()) b->FlushDirty(true);
        if (b == GKCurrentBuffer) break;
        b = b->Next();
        if (!b || b == s.buffer) break;
    }
    EndFrame();
    // What a player waits for: the launcher's start is measured to here.
    if (first) GKReportError("autorun: the launcher is shown %.0f ms after the start", MsSinceProcessStart());
}

}  // namespace

bool AutorunWanted(char* const* argv) {
    for (char* const* a = argv; a && *a; ++a)
        if ((*a)[0] == '-' && ((*a)[1] == 'a' || (*a)[1] == '\0')) return true;
    return false;
}

const char* AutorunText(int n) {
    const char* text = GKText::GetString(kTextBase + uint32_t(n));
    if (!text) return "";
    for (int i = 0; i < 3; ++i)
        if (!text[i]) return "";
    return text + 3;
}

bool IsGameInstalled() {
    const std::string folder = RecordedFolder(kGameSection);
    return !folder.empty() && FileExists(folder + "/" + AutorunText(kGameProgram));
}

uint32_t AutorunProcessLogic(uint32_t id, uint32_t flags) {
    switch (id) {
        case kPlay:
            Play();
            break;
        case kReadme:
            OpenReadme();
            break;
        case kSecondPage:
            ShowSecondPage();
            break;
        case kQuit:
            S().quit = true;
            break;
        case kInstall:
            InstallOrUninstall();
            break;
        case kFirstPage:
            ShowFirstPage();
            break;
        default:
            if (id >= kFirstLink && id <= kLastLink) OpenLink(S().links[id - kFirstLink]);
            break;
    }
    return flags;
}

intptr_t AutorunWindowProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    State& s = S();
    switch (message) {
        case WM_DESTROY:
            // The default procedure deletes the window's buffers.
            s.quit = true;
            s.buffer = nullptr;
            break;
        case WM_SIZE:
            return 0;
        case WM_GETMINMAXINFO:
            if (s.ui && lParam) {
                const FrameMetrics frame = WindowFrameMetrics();
                auto* info = reinterpret_cast<GKMinMaxInfo*>(lParam);
                info->maxTrackSize = {s.ui->bounds.w + 2 * frame.dialogFrameWidth,
                                      s.ui->bounds.h + 2 * frame.dialogFrameHeight + frame.captionHeight};
                return 0;
            }
            break;
        default:
            break;
    }
    return GKWindow::DefaultWindowProc(window, message, wParam, lParam);
}

uint32_t AutorunBackgroundDrag(GKHotspot* hotspot, uint32_t message) {
    State& s = S();
    if (!hotspot || !s.window) return GKHR_CONSUMED;
    const Rect at = WindowRect(s.window);
    if (GKCapturedHotspot != hotspot) {
        if ((message & GKHM_INSIDE) && (GKInputState.left & GKButtonPressed)) {
            GKCapturedHotspot = hotspot;
            // The offset is where in the window the press landed, read from the press itself:
            // the window's recorded place can lag behind the desktop while a move report from
            // the window manager is still on its way.
            if (GKLastClick.buffer == s.buffer) {
                s.dragOffset = {-GKLastClick.x, -GKLastClick.y};
            } else {
                const Point pointer = PointerOnDesktopNow();
                s.dragOffset = {at.x - pointer.x, at.y - pointer.y};
            }
        }
        return GKHR_CONSUMED;
    }
    if (!(GKInputState.left & GKButtonDown)) {
        GKCapturedHotspot = nullptr;
        return GKHR_CONSUMED;
    }
    // The window keeps its offset from the pointer.
    const Point pointer = PointerOnDesktopNow();
    const Rect to{pointer.x + s.dragOffset.x, pointer.y + s.dragOffset.y, at.w, at.h};
    if (to != at) MoveWindowTo(s.window, to);
    return GKHR_CONSUMED;
}

std::vector<Point> TracePictureOutline(const uint8_t* pixels, int32_t stride, Size size) {
    std::vector<Point> points;
    auto add = [&points](Point p) {
        if (points.empty() || points.back() != p) points.push_back(p);
    };
    // Down the right edges.
    int32_t edge = 0;
    for (int32_t y = 0; y < size.h; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(stride);
        int32_t right = size.w;
        while (right > 0 && row[right - 1] == 0) --right;
        if (right == edge) continue;
        add({edge, y});
        add({right, y});
        edge = right;
    }
    if (edge != 0) {
        add({edge, size.h});
        add({0, size.h});
    }
    // Up the left edges. An empty row's left edge meets its right edge at 0, so pieces the empty
    // rows part stay apart.
    edge = 0;
    for (int32_t y = size.h - 1; y >= 0; --y) {
        const uint8_t* row = pixels + size_t(y) * size_t(stride);
        int32_t left = 0;
        while (left < size.w && row[left] == 0) ++left;
        if (left == size.w) left = 0;
        if (left == edge) continue;
        add({edge, y + 1});
        add({left, y + 1});
        edge = left;
    }
    if (edge != 0) {
        add({edge, 0});
        add({0, 0});
    }
    if (points.size() > 1 && points.back() == points.front()) points.pop_back();
    return points;
}

bool ShapeWindowToPicture(WindowId window, GKBuffer* buffer) {
    if (!buffer || buffer->BytesPerPixel() != 1 || !buffer->Pixels()) return false;
    const Size size{buffer->Width(), buffer->Height()};
    const std::vector<Point> outline = TracePictureOutline(buffer->Pixels(), buffer->Stride(), size);
    if (outline.size() < 4) return false;
    if (SetWindowShape(window, PolygonShape(outline, size))) return true;
    GKReportError("Autorun: the desktop does not shape windows; the launcher stays rectangular");
    return false;
}

bool OpenAutorun() {
    State& s = S();
    s.quit = false;
    // The mouse reaches the hotspots of the buffer it is over.
    GKInstallInputBufferHooks();
    GKAddSourceFile("Interfaces.gkv", 0);
    GKAddSourceFile("AutoPlay.gkv", 0);
    GKText::Load(kTextBase, "AutoPlay.gkt", 0);
    FillLinks();

    s.ui = new GKInterface();
    if (!s.ui->Load("AutoPlay.gki", GKIF_ATORIGIN)) {
        return GKFail(GKLastError,
                      TextOr(kLoadFailed, "The launcher's interface \"AutoPlay.gki\" could not be loaded."));
    }
    const GKRect bounds = s.ui->bounds;
    if (bounds.w > 0 && bounds.h > 0) s.buffer = new GKWinBuffer(bounds.w, bounds.h, 8, true);
    if (!s.buffer || !s.buffer->Pixels()) {
        return GKFail(GKLastError, TextOr(kBufferFailed, "The launcher's picture could not be made."));
    }
    GKPalette palette;
    if (palette.Load("AutoPlay.pal")) s.buffer->SetColorTable(palette);
    s.ui->SetBuffer(s.buffer);

    const Size screen = ScreenSize();
    const int x = screen.w <= kSmallScreenWidth ? 0 : kCentre;
    const int y = screen.h <= kSmallScreenHeight ? 0 : kCentre;
    // Made hidden, shown once it has its picture and shape.
    const int showCommand = GKShowCommand;
    GKShowCommand = SW_HIDE;
    s.window = GKWindow::CreateParent(kTitle, &AutorunWindowProc, kWindowStyle & ~WS_VISIBLE, x, y, bounds.w,
                                      bounds.h);
    GKShowCommand = showCommand;
    if (!s.window) {
        return GKFail(GKLastError, TextOr(kObjectFailed, "The launcher's window could not be made."));
    }
    if (GKHotspot* background = GKHotspotFind(kBackground, 0))
        background->messageCallback = &AutorunBackgroundDrag;
    s.buffer->SetWindow(s.window);
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, s.ui->id, 0); h; h = h->filterNext)
        h->notifyCallback = &AutorunProcessLogic;
    if (!IsGameInstalled()) {
        Hide(kPlay);
    } else if (GKIButton* install = GKFindButton(kInstall)) {
        GKSetButtonFirstFrame(kInstall, install->firstFrame + kUninstallFrames);
    }
    s.buffer->SetFlags(kTrackDirty);
    DrawHotspots();
    ShapeWindowToPicture(s.window, s.buffer);
    ShowWindowAs(s.window, SW_SHOWNORMAL);
    return true;
}

bool AutorunFrame() {
    State& s = S();
    if (s.quit || !GKPumpMessages(20, false) || s.quit) return false;
    GKLatchInput();
    GKSoundUpdate();
    GKHotspotProcessMouse(0);
    DrawHotspots();
    PresentDirty();
    return !s.quit;
}

void CloseAutorun() {
    State& s = S();
    if (s.ui) {
        s.ui->Unload();
        delete s.ui;
        s.ui = nullptr;
    }
    if (s.window && IsWindowAlive(s.window)) {
        GKWindow::DestroyWithBuffers(s.window);
    } else {
        delete s.buffer;
    }
    s.buffer = nullptr;
    s.window = 0;
    GKText::Unload(kTextBase);
}

WindowId AutorunWindow() { return S().window; }

bool RunAutorun() {
    if (!AutorunWanted(GKArgv)) return false;
    if (GKSingleInstance(kGameName) || GKSingleInstance(kLauncherName)) return true;
    if (!OpenAutorun()) {
        GKReportError("Autorun: %s", GKLastErrorText().c_str());
        std::fprintf(stderr, "fanglerators: %s\n", GKLastErrorText().c_str());
        CloseAutorun();
        ExitProcess(2);
    }
    while (AutorunFrame()) {
    }
    CloseAutorun();
    return true;
}

void ResetAutorunForTest() { S() = State(); }
