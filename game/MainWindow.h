#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "graphics/GKRect.h"
#include "platform/Window.h"

class GKWinDDBuffer;
class GKWinBuffer;

// What the main window needs from parts of the game that come later; either hook may stay null.
struct MainWindowHooks {
    // Ends the program after an internal failure (no main buffer). Null: FatalError.
    void (*fatalError)() = nullptr;
    // After a switch of display mode, when the playfield has a buffer: redraw its whole view.
    void (*displaySwitched)() = nullptr;
};

// The game's main window: a frame window and, inside it, the game window that owns the main
// buffer, shown windowed or full screen. One object, reached through the static functions.
// Placement is remembered in the INI section "WinInfo". Main thread only.
class MainWindow {
public:
    // Option bits.
    static constexpr uint32_t kResizable = 0x1;        // the windowed frame may be resized
    static constexpr uint32_t kDragByCaption = 0x2;    // the game window may be dragged by its caption
    static constexpr uint32_t kRevealMaximised = 0x4;  // caption reveal also while maximised
    static constexpr uint32_t kGreyMenus = 0x8;        // grey the frame's menu items in full screen

    // Messages of the frame window.
    static constexpr uint32_t kCheckDataDiscMessage = 1147;
    static constexpr uint32_t kOutsideQuitMessage = 1148;

    // Set before Create.
    static void SetTitle(const char* text);
    static void SetFlags(uint32_t flags);
    // Both keep style & 0x10CF0000 and return the old kept bits.
    static uint32_t SetWindowedStyle(uint32_t style);
    static uint32_t SetFullScreenStyle(uint32_t style);
    // 0 windowed game area, 1 full-screen game area of the game size, 2 of the screen size.
    static void SetFullScreen(int state);
    static void SetSize(int width, int height);
    // 0 keeps the depth; 8 and 16 are accepted. Makes (or remakes) the main buffer once the
    // game window exists. Returns the depth, or 0 for a refused one.
    static int SetBitDepth(int bits);
    static void SetHooks(const MainWindowHooks& hooks);
    static const MainWindowHooks& Hooks();

    // Creates the frame and the game window, the main buffer (which becomes current, with dirty
    // tracking on), and chooses full screen or windowed play. Ends the process (code 0) on a
    // desktop below 8 bits per pixel.
    static void Create(int bits);
    // Loads bitmap `index` of the table as the wallpaper tiled around the game window; a null name
    // removes it. True when a wallpaper was made (or removed).
    static bool SetWallpaper(const char* fileName, int index);
    // 0 windowed, 1 full screen, -1 the other one.
    static void SwitchDisplayMode(int mode);
    // Slides the frame's caption in while the mouse rests at the top of the screen; called once
    // per frame with false.
    static void CaptionReveal(bool force);
    // Where a window of the layout goes; with a null rect the window is also moved there.
    static GKRect PlaceWindow(platform::WindowId window, GKRect* rect);

    static intptr_t FrameProc(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
    static intptr_t ChildProc(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // Set by the exit path: the procedures then pass most messages on unchanged.
    static void SetClosing(bool closing);

    // State.
    static platform::WindowId Frame();
    static platform::WindowId GameWindow();
    static GKWinDDBuffer* MainBuffer();
    static bool AppFullScreen();
    static bool MainFullScreen();
    static bool ChildFullScreen();
    static int CaptionShown();
    static int BitDepth();
    static GKRect ChildPlacement();
    static const char* Title();

    // Destroys the windows and the main buffer (the frame's WM_DESTROY writes "WinInfo").
    static void Destroy();
    // Back to the state before Create, without touching the INI (tests).
    static void ResetForTest();
};

// Presents the dirty rectangles of every buffer that has a dirty list and empties the lists, as
// one frame.
void RepaintAllBuffers();

// Choosing a home-made puzzle file (*.kog). Flags bit 2: open a file that must exist; otherwise
// save (asking before an existing file is replaced). `suggestedName` is the name offered (null:
// the one chosen last). The full path, or nothing when cancelled; the chosen folder becomes
// HomemadeFolder. The game's own chooser asks, unless the back-end holds a scripted answer.
std::optional<std::string> ChooseFanglerFile(const char* title, const char* initialFolder, uint32_t flags,
                                             const char* suggestedName = nullptr);
