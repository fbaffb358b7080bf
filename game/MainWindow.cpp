/*
 * Keeps a top-level frame window and a game child window laid out over an off-screen main buffer,
 * and switches between windowed play and a full-screen display mode. All state lives in one
 * function-static State: the window handles, the child's saved placement, the full-screen flags,
 * buffer size and depth, caption reveal state and hooks. Create reads the saved placement from the
 * WinInfo profile section, makes both windows, makes the buffer through SetBitDepth and then
 * chooses the display mode. PlaceWindow computes every layout, and the two window procedures route
 * size, move, activation and display messages back into it. The placement is written back to the
 * profile when the frame is destroyed.
 */
#include "game/MainWindow.h"

#include <algorithm>
#include <cstring>

#include "core/GKConfig.h"
#include "core/GKError.h"
#include "core/GKText.h"
#include "game/DataPaths.h"
#include "game/GameExit.h"
#include "game/GameText.h"
#include "game/GenericBox.h"
#include "game/Screens.h"
#include "graphics/GKAvi.h"
#include "graphics/GKBitmapTable.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "graphics/GKScreenBuffer.h"
#include "graphics/GKWinBuffer.h"
#include "platform/Clock.h"
#include "platform/DeviceNotice.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Process.h"
#include "platform/Screen.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKApp.h"
#include "ui/GKHotspot.h"
#include "ui/GKWindow.h"

using namespace platform;  // the window messages and show commands

namespace {

using platform::WindowId;

constexpr const char* kSection = "WinInfo";
// Set to 1 on both windows once made; a window without it goes straight to the default procedures,
// and ResetForTest clears it before deleting.
constexpr const char* kProperty = "WinControlClass";

// A device notice about a volume (a disc or another file system mounted).
bool IsVolumeNotice(intptr_t lParam) {
    // Values up to 1000 are not read as a notice pointer; only above that is the notice's header
    // looked at.
    return lParam > 1000 && reinterpret_cast<const DeviceNotice*>(lParam)->deviceType == DBT_DEVTYP_VOLUME;
}
constexpr uintptr_t kGreyBrush = 2;  // the stock grey brush
constexpr uint32_t kFrameStyle = 0xCF0000;
// SetWindowedStyle and SetFullScreenStyle keep only these bits of a style they are given.
constexpr uint32_t kStyleBits = 0x10CF0000;
constexpr uint32_t kGameStyleBits = 0xCF0000;
// How long the pointer must stay in the caption band before CaptionReveal shows the caption.
constexpr uint32_t kRevealDelayMs = 500;

struct State {
    WindowId frame = 0;
    WindowId child = 0;
    int32_t childX = 0, childY = 0, childW = 0, childH = 0;
    // -1 while no caption is offered, 0 hidden, 1 shown.
    int32_t captionShown = 0;
    int32_t mainFullScreen = 1;
    int32_t childFullScreen = 0;
    int32_t bitDepth = 8;
    int32_t bufferW = 0, bufferH = 0;
    bool closing = false;
    GKWinBuffer* wallpaper = nullptr;
    // Tested against kRevealMaximised in CaptionReveal; SetFlags re-lays both windows when it
    // changes.
    uint32_t flags = 15;
    // 1 lays the game window out at gameW by gameH, 2 over the whole screen, 0 at the saved child
    // place.
    int32_t screenState = 0;
    // Above 0 while a layout is in progress, so the size messages its moves cause do not start
    // another.
    int32_t layoutDepth = 0;
    uint32_t windowedStyle = 0xCD0000;
    uint32_t fullScreenStyle = 0;
    int32_t gameW = 800, gameH = 600;
    int32_t minW = 800, minH = 600;
    GKWinDDBuffer* mainBuffer = nullptr;
    int32_t appFullScreen = 0;
    // True only inside SwitchDisplayMode; the size, move, activation and display handlers then
    // leave the saved placement and desktop values alone.
    bool switching = false;
    int32_t desktopBits = 0, desktopW = 0, desktopH = 0;
    // Not in the layout of the object: the reveal timer, the outside quit note, and whether
    // deactivation suspended the sound.
    bool revealTiming = false;
    uint32_t revealStart = 0;
    bool outsideQuitNoted = false;
    bool soundSuspended = false;
    MainWindowHooks hooks;
    char title[256] = "Default Window Title";
};

// A function-local static, so the state is built on first use.
State& S() {
    static State state;
    return state;
}

// The screen the layout is made for: the game's display mode in full screen, else the desktop.
int ScreenW() { return S().appFullScreen ? S().bufferW : S().desktopW; }
int ScreenH() { return S().appFullScreen ? S().bufferH : S().desktopH; }
// Decides the narrow layouts: on a screen no wider than the game, PlaceWindow puts the frame and
// game window at the origin instead of centring.
bool ScreenWiderThanGame() { return ScreenW() > S().gameW; }

void ReadDesktop() {
    platform::DisplayMode mode = platform::DesktopMode();
    S().desktopBits = mode.bitsPerPixel;
    S().desktopW = mode.size.w;
    S().desktopH = mode.size.h;
}

bool DesktopHoldsWindow() {
    // Windowed play needs at least 16 bits per pixel and a desktop at least as large as the
    // buffer; e.g. a 1024x768 desktop holds an 800x600 buffer, a 640x480 one does not.
    return S().desktopBits >= 16 && S().desktopW >= S().bufferW && S().desktopH >= S().bufferH;
}

// Fallback texts for when GameText has none: item 0 for depth, 1 for size, anything else for a
// failed switch.
const char* BuiltInDisplayText(int item) {
    switch (item) {
        case 0:
            return "Playing in a window needs a desktop of at least 16 bits per pixel; the game runs full "
                   "screen.";
        case 1:
            return "The desktop is smaller than the game; the game runs full screen.";
        default:
            return "Playing in a window could not be started; the game runs full screen.";
    }
}

void Fatal() {
    // The optional hook runs before FatalError.
    if (S().hooks.fatalError) S().hooks.fatalError();
    FatalError();
}

// Until the game's own message box exists, the display messages use the system's.
void ShowDisplayMessage(int item) {
    const char* text = GameText::Get(5, item);
    platform::ShowMessageBox(S().frame, text ? text : BuiltInDisplayText(item), S().title, MB_OK);
}

// Hands every message waiting to its window; a quit request stays queued for the pump.
void PumpOnce() {
    platform::Message m;
    while (platform::PeekWindowMessage(m, platform::PeekMode::Remove)) {
        if (m.message == WM_QUIT) {
            // Taking WM_QUIT out of the queue removed it, so it is posted again with its exit
            // code, and the loop stops so that nothing after it is dispatched here.
            platform::PostQuit(int(m.wParam));
            break;
        }
        platform::DispatchWindowMessage(m);
    }
}

// Integer division truncates toward zero: 13 gives 12, but -5 gives -4.
int RoundDown4(int v) { return v / 4 * 4; }

void MoveTo(WindowId window, const GKRect& r) { platform::MoveWindowTo(window, {r.x, r.y, r.w, r.h}); }

void ApplyGameStyle() {
    if (!S().child) return;
    // State 1 uses the full-screen style, 0 and 2 the windowed one; only the kGameStyleBits part
    // of the child's current style is replaced.
    uint32_t style = S().screenState == 1 ? S().fullScreenStyle : S().windowedStyle;
    uint32_t current = platform::WindowStyle(S().child);
    platform::SetWindowStyle(S().child, (current & ~kGameStyleBits) | (style & kGameStyleBits));
}

void WriteWinInfo() {
    State& s = S();
    // Create reads these same keys back, with its own defaults when they are absent.
    GKSetProfileInts(kSection,
                     {{"MainFullScreen", s.mainFullScreen},
                      {"ChildFullscreen", s.childFullScreen},
                      {"ChildW", s.childW},
                      {"ChildH", s.childH},
                      {"ChildX", s.childX},
                      {"ChildY", s.childY},
                      {"AppFullscreen", s.appFullScreen}},
                     nullptr);
}

// Tiles the wallpaper over the frame's picture, below the caption while it shows.
void TileWallpaper() {
    State& s = S();
    // A missing or empty wallpaper draws nothing, which also keeps the tiling loops from stepping
    // by zero.
    if (!s.wallpaper || s.wallpaper->Width() <= 0 || s.wallpaper->Height() <= 0) return;
    platform::Rect client = platform::WindowRect(s.frame);
    int top = s.captionShown == 1 ? platform::WindowFrameMetrics().captionHeight : 0;
    s.wallpaper->SetWindow(s.frame);
    platform::BeginFrame();
    for (int y = top; y < client.h; y += s.wallpaper->Height())
        for (int x = 0; x < client.w; x += s.wallpaper->Width()) {
            // The origin is moved negative so the one bitmap is presented at (x, y); e.g. a
            // 64-wide tile on a 200-wide client is presented at x 0, 64, 128 and 192.
            s.wallpaper->SetOrigin(-x, -y);
            GKBuffer::PresentWhole(s.wallpaper);
        }
    // Reset so later presents of the wallpaper start from its own origin.
    s.wallpaper->SetOrigin(0, 0);
    platform::EndFrame();
}

bool GameWindowFillsScreen() {
    platform::Rect r = platform::WindowRect(S().child);
    // Measured against ScreenW and ScreenH, so against the game's display mode or the desktop; the
    // wallpaper is tiled only while this is false.
    return r.w >= ScreenW() && r.h >= ScreenH();
}

// Deactivation minimises a maximised or full-screen frame without activating it, stops videos and
// every sound and suspends the sound devices; reactivation undoes this only when the sound was
// found suspended.
void OnActivateApp(bool active) {
    State& s = S();
    if (!active) {
        if (s.switching) return;  // the display switch hid the frame; it comes back at once
        if (platform::IsWindowMaximised(s.frame) || s.appFullScreen)
            platform::ShowWindowAs(s.frame, SW_SHOWMINNOACTIVE);
        GKAviStopAll();
        GKSoundStop(kSoundAllDevices);
        GKSoundSuspend(kSoundAllDevices, 1);
        s.soundSuspended = true;
        return;
    }
    GKSoundDevice* effects = GKSoundFindDevice(3000);
    // When GKSoundFindDevice(3000) finds a device, its Suspend(-1) result above 0 counts as
    // suspended; without the device, the flag set on deactivation decides.
    bool suspended = effects ? effects->Suspend(-1) > 0 : s.soundSuspended;
    if (!suspended) return;
    platform::SetCurrentDirectory(platform::ProgramDirectory());
    if (platform::IsWindowMinimised(s.frame))
        platform::ShowWindowAs(s.frame, s.appFullScreen    ? SW_RESTORE
                                        : s.mainFullScreen ? SW_SHOWMAXIMIZED
                                                           : SW_SHOWNORMAL);
    GKSoundSuspend(kSoundAllDevices, 0);
    s.soundSuspended = false;
}

void OnFrameSize(uintptr_t kind, int w, int h) {
    State& s = S();
    // A minimised frame keeps its saved state and layout.
    if (kind == SIZE_MINIMIZED) return;
    if (s.appFullScreen || s.switching) {
        // The display belongs to the game: its layout holds whatever the system reports.
        if (s.layoutDepth == 0) {
            ++s.layoutDepth;
            MainWindow::PlaceWindow(s.frame, nullptr);
            MainWindow::PlaceWindow(s.child, nullptr);
            --s.layoutDepth;
        }
        return;
    }
    // Maximising sets mainFullScreen and drops childFullScreen; restoring clears mainFullScreen;
    // other kinds change neither.
    if (kind == SIZE_MAXIMIZED) {
        s.mainFullScreen = 1;
        s.childFullScreen = 0;
    } else if (kind == SIZE_RESTORED) {
        s.mainFullScreen = 0;
    }
    if (kind == SIZE_RESTORED && s.child) {
        // The layout holds in windowed play as in full screen: whatever size the system gives a
        // restored frame (often the one it had before it was maximised), the frame and the game
        // window go back to their own places and sizes.
        if (s.layoutDepth == 0) {
            ++s.layoutDepth;
            MainWindow::PlaceWindow(s.frame, nullptr);
            MainWindow::PlaceWindow(s.child, nullptr);
            --s.layoutDepth;
        }
    } else if (kind == SIZE_MAXIMIZED && s.child) {
        MainWindow::PlaceWindow(s.child, nullptr);
        // The system decides the maximised size: the game window is centred in what it gave.
        platform::Rect c = platform::WindowRect(s.child);
        // Centred horizontally on a multiple of 4, never left of or above 0; e.g. w 1030 and an
        // 800-wide child give (1030-800)/2 = 115, rounded to 112.
        c.x = std::max(0, RoundDown4((w - c.w) / 2));
        c.y = std::max(0, (h - c.h) / 2);
        platform::MoveWindowTo(s.child, c);
    }
    // The frame is repainted so the area around the game window is drawn again.
    platform::InvalidateWindow(s.frame);
}

void OnFrameMove(int x, int y) {
    State& s = S();
    // Positions are saved only in plain windowed play; a switch, full screen or a maximised or
    // minimised frame leave the saved place as it was.
    if (s.appFullScreen || s.switching || platform::IsWindowMaximised(s.frame) ||
        platform::IsWindowMinimised(s.frame))
        return;
    // x kept on a multiple of 4, as PlaceWindow keeps it.
    s.childX = RoundDown4(x);
    s.childY = y;
}

void OnDisplayChange(int bits, int w, int h) {
    State& s = S();
    // The new values are taken as the desktop's only outside a switch and while the game's own
    // full-screen mode is not showing; a minimised full-screen game does take them.
    if (!s.switching && !(s.appFullScreen && !platform::IsWindowMinimised(s.frame))) {
        s.desktopBits = bits;
        s.desktopW = w;
        s.desktopH = h;
    }
    // A desktop that can no longer hold the window sends the game to full screen.
    if (!s.appFullScreen && !DesktopHoldsWindow()) MainWindow::SwitchDisplayMode(1);
}

}  // namespace

void MainWindow::SetTitle(const char* text) {
    State& s = S();
    // strncpy leaves no terminator when the text fills the limit, hence the explicit zero; titles
    // are cut at 255 characters and a null text gives an empty title.
    std::strncpy(s.title, text ? text : "", sizeof s.title - 1);
    s.title[sizeof s.title - 1] = 0;
    if (s.frame) platform::SetWindowTitle(s.frame, s.title);
    if (s.child) platform::SetWindowTitle(s.child, s.title);
}

void MainWindow::SetFlags(uint32_t flags) {
    // An unchanged value does nothing; a change re-lays both windows once the frame exists.
    if (S().flags == flags) return;
    S().flags = flags;
    if (S().frame) {
        PlaceWindow(S().frame, nullptr);
        PlaceWindow(S().child, nullptr);
    }
}

uint32_t MainWindow::SetWindowedStyle(uint32_t style) {
    uint32_t old = S().windowedStyle;
    // The previous style is returned; the new one is applied at once only when it is the one in
    // use, i.e. screenState is not 1.
    S().windowedStyle = style & kStyleBits;
    if (S().screenState != 1) ApplyGameStyle();
    return old;
}

uint32_t MainWindow::SetFullScreenStyle(uint32_t style) {
    uint32_t old = S().fullScreenStyle;
    S().fullScreenStyle = style & kStyleBits;
    if (S().screenState == 1) ApplyGameStyle();
    return old;
}

void MainWindow::SetFullScreen(int state) {
    State& s = S();
    if (s.screenState == state) return;
    // The caption is hidden on every change, so the new layout starts without it.
    s.screenState = state;
    s.captionShown = 0;
    // The style is applied even before the frame exists; placement waits for the frame.
    ApplyGameStyle();
    if (!s.frame) return;
    PlaceWindow(s.frame, nullptr);
    PlaceWindow(s.child, nullptr);
    platform::InvalidateWindow(s.frame);
}

void MainWindow::SetSize(int width, int height) {
    State& s = S();
    if (s.gameW == width && s.gameH == height) return;
    s.gameW = width;
    s.gameH = height;
    // Re-laid at once only in state 1; in other states the new size is used at the next layout.
    if (s.screenState == 1 && s.frame) {
        PlaceWindow(s.frame, nullptr);
        PlaceWindow(s.child, nullptr);
    }
}

void MainWindow::SetHooks(const MainWindowHooks& hooks) { S().hooks = hooks; }
const MainWindowHooks& MainWindow::Hooks() { return S().hooks; }

int MainWindow::SetBitDepth(int bits) {
    State& s = S();
    // 0 keeps the current depth, which is how the child's WM_SIZE asks for a buffer at a new size;
    // depths other than 8 and 16 are refused with 0.
    if (bits == 0) bits = s.bitDepth;
    if (bits != 8 && bits != 16) return 0;
    // Before the game window exists only the depth is remembered, for Create to apply.
    if (!s.child) {
        s.bitDepth = bits;
        return bits;
    }
    GKWinDDBuffer* old = s.mainBuffer;
    // A new buffer is made at bufferW by bufferH on every call, so a size change and a depth
    // change take the same path.
    auto* made = new GKWinDDBuffer(s.child, false, s.bufferW, s.bufferH, bits, true);
    if (!old) {
        if (!made->HasSurfaces()) {
            // The screen could not be shown in a window: full screen, and not maximised after.
            s.mainBuffer = made;
            s.mainFullScreen = 0;
            SwitchDisplayMode(1);
        }
        // The first buffer's pixel format becomes the default for buffers made after it.
        GKDefaultPixelFormat = uint32_t(made->GetPixelFormat());
        made->Clear(0);
    } else {
        // Only the overlap of the two sizes is copied from the top-left; e.g. old 800x600 and new
        // 1024x480 copy 800x480.
        GKRect whole{0, 0, std::min(old->Width(), made->Width()), std::min(old->Height(), made->Height())};
        if (made->HasSurfaces() && old->HasSurfaces()) old->CopyTo(&whole, made, &whole);
        // An 8-bit buffer keeps the old buffer's palette.
        if (bits == 8 && old->Palette()) made->SetPalette(old->Palette());
        delete old;
    }
    s.mainBuffer = made;
    if (!made->HasSurfaces() || !made->Pixels()) {
        GKReportError("Unable to create the main buffer.");
        Fatal();
        return 0;
    }
    // The new buffer becomes current, is presented whole and is marked dirty so the next repaint
    // draws it again.
    GKBuffer::SelectBuffer(made);
    GKBuffer::PresentWhole(made);
    made->SetFlags(GKDrawDirty);
    s.bitDepth = bits;
    // The buffer's actual size is recorded, which the next remake then uses.
    s.bufferW = made->Width();
    s.bufferH = made->Height();
    return bits;
}

void MainWindow::Create(int bits) {
    State& s = S();
    // Pending messages are handled first; a second call with the frame already made does nothing
    // else.
    PumpOnce();
    if (s.frame) return;

    ReadDesktop();
    // A desktop under 8 bits per pixel ends the process after a message box with text strings
    // 60000 and 60001.
    if (s.desktopBits < 8) {
        const char* caption = GKText::GetString(60000);
        const char* text = GKText::GetString(60001);
        platform::ShowMessageBox(0, text ? text : "", caption ? caption : "", MB_ICONHAND);
        GKSoundDestroyAll();
        platform::ExitProcess(0);
    }

    s.mainFullScreen = GKGetProfileInt(kSection, "MainFullScreen", 1, nullptr);
    // Child full screen defaults on only when the desktop is no wider than the game; the position
    // defaults centre the window, e.g. a 1280x1024 desktop and an 800x600 window give (240, 212).
    s.childFullScreen = GKGetProfileInt(kSection, "ChildFullscreen", s.desktopW <= s.gameW ? 1 : 0, nullptr);
    s.childW = GKGetProfileInt(kSection, "ChildW", s.gameW, nullptr);
    s.childH = GKGetProfileInt(kSection, "ChildH", s.gameH, nullptr);
    s.childX = GKGetProfileInt(kSection, "ChildX", (s.desktopW - s.childW) / 2, nullptr);
    s.childY = GKGetProfileInt(kSection, "ChildY", (s.desktopH - s.childH) / 2, nullptr);
    int appFullScreenKey = GKGetProfileInt(kSection, "AppFullscreen", 1, nullptr);

    // The frame is made hidden with the grey brush; the brush is cleared again before the child is
    // made.
    GKWindowBrush = kGreyBrush;
    GKShowCommand = SW_HIDE;
    s.frame = GKWindow::CreateParent(s.title, FrameProc, kFrameStyle, s.childX, s.childY, s.childW, s.childH);
    if (!s.frame) {
        GKReportError("Unable to create the main window.");
        Fatal();
        return;
    }
    // Only from here on does FrameProc handle the frame's messages itself.
    platform::SetWindowProperty(s.frame, kProperty, 1);

    GKWindowBrush = 0;
    s.child =
        GKWindow::CreateChild(s.title, ChildProc, s.screenState == 1 ? s.fullScreenStyle : s.windowedStyle, 0,
                              0, s.childW, s.childH);
    platform::SetWindowProperty(s.child, kProperty, 1);

    PlaceWindow(s.frame, nullptr);
    PlaceWindow(s.child, nullptr);
    // Copied after PlaceWindow, which has just set the child size to 800 by 600.
    s.bufferW = s.childW;
    s.bufferH = s.childH;

    // A bits of 0 uses the stored depth.
    SetBitDepth(bits ? bits : s.bitDepth);

    // Full screen when the profile asks for it or the desktop cannot hold the window; the frame is
    // shown if the switch left it hidden.
    if (appFullScreenKey || !DesktopHoldsWindow()) {
        SwitchDisplayMode(1);
        if (!platform::IsWindowShown(s.frame)) platform::ShowWindowAs(s.frame, SW_SHOW);
    } else {
        platform::ShowWindowAs(s.frame, s.mainFullScreen ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    }
    PumpOnce();
}

// A null name frees the wallpaper. Otherwise the bitmap at index is drawn into a new window buffer
// with the table's palette and the table is released; false when the table fails to load, the
// bitmap is missing or empty, or the copy has no pixels, and an unusable bitmap keeps the old
// wallpaper.
bool MainWindow::SetWallpaper(const char* fileName, int index) {
    State& s = S();
    if (!fileName) {
        delete s.wallpaper;
        s.wallpaper = nullptr;
        return true;
    }
    GKBitmapTable* table = GKBitmapTable::Load(fileName, GKBitmapTable::GetDefaultFlags());
    if (!table) return false;
    GKBitmap* bm = table->GetBitmap(index);
    bool made = false;
    if (bm && bm->width > 0 && bm->height > 0) {
        delete s.wallpaper;
        s.wallpaper = new GKWinBuffer(bm->width, bm->height, bm->bytesPerPixel * 8, true);
        if (table->Palette()) s.wallpaper->SetPalette(table->Palette());
        s.wallpaper->ClearFlags(0xffff);
        s.wallpaper->Draw(bm, 0, 0, 0);
        made = s.wallpaper->Pixels() != nullptr;
    }
    table->Remove();
    return made;
}

// Mode 0 is windowed, 1 full screen, -1 the other of the two. The picture is saved, the mode
// changed, the windows re-laid and the picture put back; a windowed switch that yields no surfaces
// falls back to full screen and says so.
void MainWindow::SwitchDisplayMode(int mode) {
    State& s = S();
    // Nothing to switch before the main buffer exists.
    if (!s.mainBuffer) return;
    if (mode == -1) mode = s.appFullScreen ? 0 : 1;
    if (mode == 0 && s.desktopBits < 16) {
        ShowDisplayMessage(0);
        mode = 1;
    } else if (mode == 0 && (s.desktopW < s.bufferW || s.desktopH < s.bufferH)) {
        ShowDisplayMessage(1);
        mode = 1;
    }
    // Already in the mode asked for: nothing changes, though a refusal message may have been
    // shown.
    if (mode == s.appFullScreen) return;

    // Tells the message handlers a switch is under way, so its hide, show and resize messages do
    // not change the saved state.
    s.switching = true;
    GKWinDDBuffer* buffer = s.mainBuffer;
    // The picture is kept in an off-screen copy so it can be put back after the change.
    GKBuffer saved(buffer->Width(), buffer->Height(), 16, true);
    saved.SetPixelFormat(buffer->GetPixelFormat());
    GKRect whole{0, 0, buffer->Width(), buffer->Height()};
    if (buffer->HasSurfaces()) buffer->CopyTo(&whole, &saved, &whole);
    s.captionShown = 0;

    bool windowedFailed = false;
    if (mode == 0) {
        platform::ShowWindowAs(s.frame, SW_HIDE);
        // The loss of focus the hiding causes is taken now, while switching, so that it is not
        // taken later for the user's and minimise the frame just shown.
        PumpOnce();
        s.appFullScreen = 0;
        buffer->RestoreDisplayMode(s.bufferW, s.bufferH, s.bitDepth);
        if (!buffer->HasSurfaces()) {
            // A windowed mode without surfaces falls through to the full-screen branch below.
            windowedFailed = true;
            mode = 1;
        }
    }
    if (mode == 1) {
        s.appFullScreen = 1;
        buffer->SetDisplayMode(s.bufferW, s.bufferH, s.bitDepth);
        // If setting the mode leaves no surfaces, they are made explicitly.
        if (!buffer->HasSurfaces()) buffer->CreateSurfaces(true);
    }

    // Raised so that the WM_SIZE handling during these moves and the show does not start a nested
    // layout.
    ++s.layoutDepth;
    PlaceWindow(s.frame, nullptr);
    platform::ShowWindowAs(s.frame, s.appFullScreen    ? SW_SHOW
                                    : s.mainFullScreen ? SW_SHOWMAXIMIZED
                                                       : SW_SHOWNORMAL);
    PlaceWindow(s.child, nullptr);
    --s.layoutDepth;
    platform::InvalidateWindow(s.frame);
    // The picture is put back only onto a buffer that has surfaces.
    if (buffer->HasSurfaces()) {
        saved.CopyTo(&whole, buffer, &whole);
        GKBuffer::PresentWhole(buffer);
    }
    // Cleared before the message and the hook, so they see the finished state.
    s.switching = false;

    // The hook is not called when the windowed switch failed.
    if (windowedFailed)
        ShowDisplayMessage(2);
    else if (s.hooks.displaySwitched)
        s.hooks.displaySwitched();
}

// Computes the rectangle for the frame or the game window from the state; with rect given it is
// only stored there, otherwise the window is moved to it. Any other window gets its current
// rectangle back. Each call also clamps and rounds the saved child position.
GKRect MainWindow::PlaceWindow(WindowId window, GKRect* rect) {
    State& s = S();
    platform::FrameMetrics m = platform::WindowFrameMetrics();
    const int screenW = ScreenW(), screenH = ScreenH();
    const bool narrow = !ScreenWiderThanGame();
    const bool captionShown = s.captionShown == 1;

    // The saved child size is forced to 800 by 600 on every layout.
    s.childW = 800;
    s.childH = 600;
    // Keeps a sizing border's worth of window on screen; e.g. border 4 on a 1024-wide screen keeps
    // x in -792..1016, and the min keeps the lower bound at or below the upper, as std::clamp
    // requires.
    s.childX =
        std::clamp(s.childX, std::min(2 * m.sizingFrameWidth - s.childW, screenW - 2 * m.sizingFrameWidth),
                   screenW - 2 * m.sizingFrameWidth);
    s.childY = std::clamp(s.childY,
                          std::min(m.sizingFrameHeight - m.captionHeight, screenH - 2 * m.sizingFrameHeight),
                          screenH - 2 * m.sizingFrameHeight);
    s.childX = RoundDown4(s.childX);

    GKRect r;
    if (window == s.frame && window) {
        r = {s.childX, s.childY, s.childW, s.childH};
        // Maximised, state 2 or the game's full screen fill the screen; state 1 on a screen no
        // wider than the game shrinks to the game size.
        if (s.mainFullScreen || s.screenState == 2 || s.appFullScreen) r = {0, 0, screenW, screenH};
        if (s.screenState == 1 && narrow) r = {0, 0, s.gameW, s.gameH};
        // Never smaller than minW by minH.
        r.w = std::max(r.w, s.minW);
        r.h = std::max(r.h, s.minH);
        r.x = RoundDown4(r.x);
        // With the caption shown the frame moves down by the caption height, while the game window
        // below moves up by it.
        if (captionShown) r.y += m.captionHeight;
    } else if (window == s.child && window) {
        r = {s.childX, s.childY, s.childW, s.childH};
        if (s.mainFullScreen || s.screenState == 2 || s.appFullScreen) {
            if (s.screenState == 1) {
                r = {0, 0, s.gameW, s.gameH};
                // On a screen wider than the game, outside the game's full screen, the game area
                // is centred; e.g. a 1024x768 screen and an 800x600 game give (112, 84).
                if (!s.appFullScreen && !narrow)
                    r = {(screenW - s.gameW) / 2, (screenH - s.gameH) / 2, s.gameW, s.gameH};
            } else if (s.childFullScreen || s.screenState == 2) {
                r = {0, 0, screenW, screenH};
            }
        } else {
            // In a plain window the game sits at the frame's origin; in states 1 and 2 it takes
            // the game size.
            r.x = r.y = 0;
            if (s.screenState != 0) {
                r.w = s.gameW;
                r.h = s.gameH;
            }
        }
        r.w = std::max(r.w, s.minW);
        r.h = std::max(r.h, s.minH);
        r.x = RoundDown4(r.x);
        if (captionShown) r.y -= m.captionHeight;
    } else {
        platform::Rect w = platform::WindowRect(window);
        r = {w.x, w.y, w.w, w.h};
    }
    if (rect) {
        *rect = r;
    } else if (window == s.frame || window == s.child) {
        MoveTo(window, r);
        // Repainted only when captionShown is 0; both -1 and 1 skip it.
        if (!s.captionShown) platform::InvalidateWindow(window);
    }
    return r;
}

// Runs a small state machine on captionShown: the caption is shown once the pointer has stayed in
// the top band for kRevealDelayMs and hidden again when it moves more than 2 pixels below; force
// treats the pointer as far below.
void MainWindow::CaptionReveal(bool force) {
    State& s = S();
    if (!s.frame || platform::IsWindowMinimised(s.frame)) return;
    const int captionH = platform::WindowFrameMetrics().captionHeight;
    const int before = s.captionShown;
    int y = force ? 99999 : platform::PointerPosition().y;
    bool timing = false;
    // Without kRevealMaximised, a maximised frame, or state 0 on a screen no wider than the game,
    // offers no caption at all.
    if (!(s.flags & kRevealMaximised) &&
        (s.mainFullScreen || (s.screenState == 0 && !ScreenWiderThanGame()))) {
        s.captionShown = -1;
    } else if (s.captionShown == -1) {
        // Leaving that case goes from -1 only to 0; the reveal can start on a later call.
        s.captionShown = 0;
    } else if (s.captionShown == 0) {
        if (y < captionH && (s.mainFullScreen || (s.screenState != 0 && !ScreenWiderThanGame()))) {
            uint32_t now = platform::TimeGetTime();
            if (!s.revealTiming) {
                s.revealTiming = true;
                s.revealStart = now;
            }
            timing = true;
            // The timer starts on the first call with the pointer in the band; e.g. started at
            // 1000 ms, the caption shows on the first call at or after 1500 ms.
            if (platform::TimeReached(now, s.revealStart + kRevealDelayMs)) {
                s.captionShown = 1;
                timing = false;
            }
        }
    } else if (s.captionShown == 1 && y > captionH + 2) {
        s.captionShown = 0;
    }
    // Any call that did not keep timing lets the next one start the delay afresh.
    if (!timing) s.revealTiming = false;
    if (s.captionShown != before) {
        GKRect r;
        // Both rectangles are computed into r and then moved, the game window before the frame.
        MoveTo(s.child, PlaceWindow(s.child, &r));
        MoveTo(s.frame, PlaceWindow(s.frame, &r));
        platform::InvalidateWindow(s.frame);
    }
}

// Once the frame has the property, close, paint, erase, activation, the data-disc check and the
// outside quit return here; every other message, and the rest after handling, reach the default
// procedure.
intptr_t MainWindow::FrameProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    State& s = S();
    if (!platform::WindowProperty(window, kProperty))
        return GKWindow::DefaultWindowProc(window, message, wParam, lParam);
    switch (message) {
        case WM_DESTROY:
            delete s.wallpaper;
            s.wallpaper = nullptr;
            // The placement is saved to the profile when the frame goes.
            WriteWinInfo();
            break;
        case WM_CLOSE:
            // Close posts a quit instead of destroying the frame.
            platform::PostQuit(0);
            return 0;
        case WM_SIZE:
            if (!s.closing)
                OnFrameSize(wParam, platform::SignedLowWord(lParam), platform::SignedHighWord(lParam));
            break;
        case WM_MOVE:
            if (!s.closing) OnFrameMove(platform::SignedLowWord(lParam), platform::SignedHighWord(lParam));
            break;
        case WM_PAINT:
            // Paint draws only the background, by sending the erase message to the frame itself.
            platform::SendWindowMessage(window, WM_ERASEBKGND, 0, 0);
            return 0;
        case WM_ERASEBKGND:
            if (s.wallpaper && platform::IsWindowMaximised(s.frame) && !s.appFullScreen &&
                !GameWindowFillsScreen())
                TileWallpaper();
            return 0;
        case WM_ACTIVATEAPP:
            if (s.closing) break;
            // Every child gets WM_ACTIVATE with the same parameters before sound and video are
            // handled.
            for (WindowId child : platform::ChildrenOf(window))
                platform::SendWindowMessage(child, WM_ACTIVATE, wParam, lParam);
            OnActivateApp(wParam != 0);
            return 0;
        case WM_DISPLAYCHANGE:
            if (!s.closing)
                OnDisplayChange(int(wParam), platform::SignedLowWord(lParam),
                                platform::SignedHighWord(lParam));
            break;
        case WM_DEVICECHANGE:
            if (IsVolumeNotice(lParam)) {
                // The system box waits for its answer: an arrival cannot end it.
                if (!DataPromptActive())
                    platform::PostWindowMessage(window, kCheckDataDiscMessage, 0, 0);
                else if (GKHotspotFind(kGenericBoxId, 0))
                    SetDialogResult(0, 1);
            }
            break;
        case kCheckDataDiscMessage:
            CheckDataCD(nullptr, nullptr);
            return 0;
        case kOutsideQuitMessage:
            // The first request with wParam 0 posts one quit; later requests return 1, and a first
            // one with another wParam returns 0 without quitting.
            if (wParam == 0 && !s.outsideQuitNoted) {
                s.outsideQuitNoted = true;
                platform::PostQuit(0);
                return 0;
            }
            return s.outsideQuitNoted ? 1 : 0;
        default:
            break;
    }
    return GKWindow::DefaultWindowProc(window, message, wParam, lParam);
}

intptr_t MainWindow::ChildProc(WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    State& s = S();
    if (!platform::WindowProperty(window, kProperty))
        return GKWindow::DefaultChildProc(window, message, wParam, lParam);
    switch (message) {
        case WM_DESTROY:
            // Freeing the buffer here leaves a null pointer for Destroy to delete.
            delete s.mainBuffer;
            s.mainBuffer = nullptr;
            break;
        case WM_PAINT:
            if (s.mainBuffer) s.mainBuffer->Paint(window, nullptr);
            return 0;
        case WM_SIZE: {
            if (wParam == SIZE_MINIMIZED || s.closing) break;
            int w = platform::SignedLowWord(lParam), h = platform::SignedHighWord(lParam);
            // The reported size gives way to the game size in state 1 and the screen size in state
            // 2; a different positive size remakes the buffer at the current depth.
            if (s.screenState == 1) {
                w = s.gameW;
                h = s.gameH;
            } else if (s.screenState == 2) {
                w = ScreenW();
                h = ScreenH();
            }
            if (s.mainBuffer && (w != s.mainBuffer->Width() || h != s.mainBuffer->Height()) && w > 0 &&
                h > 0) {
                s.bufferW = w;
                s.bufferH = h;
                SetBitDepth(0);
            }
            break;
        }
        default:
            break;
    }
    return GKWindow::DefaultChildProc(window, message, wParam, lParam);
}

void MainWindow::SetClosing(bool closing) { S().closing = closing; }
WindowId MainWindow::Frame() { return S().frame; }
WindowId MainWindow::GameWindow() { return S().child; }
GKWinDDBuffer* MainWindow::MainBuffer() { return S().mainBuffer; }
bool MainWindow::AppFullScreen() { return S().appFullScreen != 0; }
bool MainWindow::MainFullScreen() { return S().mainFullScreen != 0; }
bool MainWindow::ChildFullScreen() { return S().childFullScreen != 0; }
int MainWindow::CaptionShown() { return S().captionShown; }
int MainWindow::BitDepth() { return S().bitDepth; }
GKRect MainWindow::ChildPlacement() { return {S().childX, S().childY, S().childW, S().childH}; }
const char* MainWindow::Title() { return S().title; }

void MainWindow::Destroy() {
    State& s = S();
    if (s.frame) platform::DeleteWindow(s.frame);
    s.frame = s.child = 0;
    // If the child's destroy message has already freed the buffer, the pointer is null and this
    // delete does nothing.
    delete s.mainBuffer;
    s.mainBuffer = nullptr;
}

void MainWindow::ResetForTest() {
    State& s = S();
    // The buffers go first: the default procedures delete the buffers of a window they destroy.
    delete s.mainBuffer;
    delete s.wallpaper;
    if (s.frame) {
        // Clearing the property sends the destroy messages to the default procedures instead of
        // handlers that would touch the freed buffers.
        platform::SetWindowProperty(s.frame, kProperty, 0);
        if (s.child) platform::SetWindowProperty(s.child, kProperty, 0);
        platform::DeleteWindow(s.frame);
    }
    // Destroyed and rebuilt in place, so every field returns to its default.
    s.~State();
    new (&s) State();
}

// Walks the ring of buffers from the current one, flushing each dirty one inside one frame, and
// stops on coming back to the start; nothing happens without a current buffer.
void RepaintAllBuffers() {
    GKBuffer* start = GKCurrentBuffer;
    if (!start) return;
    platform::BeginFrame();
    GKBuffer* b = start;
    do {
        if (b->Dirty()) b->FlushDirty(true);
        b = b->Next();
    } while (b != start);
    platform::EndFrame();
}
