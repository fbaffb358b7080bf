#pragma once
#include <cstdint>

#include "graphics/GKRect.h"
#include "platform/Window.h"

// The library's window layer: the one parent window of the program (GKMainWindow), child and
// popup windows inside it, and the default window procedures that feed the input latch, paint
// and scroll window buffers and pause the sound devices while the program is inactive.
// Main thread only.

// The parent window, or 0; cleared when it is destroyed.
extern platform::WindowId GKMainWindow;
// A window whose progress messages (0x2402) are forwarded to it; cleared when it is destroyed.
extern platform::WindowId GKModelessDialog;
// The class name the next CreateParent uses once (set by GKSingleInstance).
extern const char* GKWindowClassName;
// Background brush of new windows: kept for the callers that set it; windows are painted by
// their buffers, so nothing reads it.
extern uintptr_t GKWindowBrush;

// Messages of the library.
inline constexpr uint32_t GKWM_HOTSPOT = 0x2400;
inline constexpr uint32_t GKWM_SCROLL = 0x2401;
inline constexpr uint32_t GKWM_PROGRESS = 0x2402;

// The coordinate that centres a new window.
inline constexpr int kCentre = -7777;

// What the window procedures hand to the game: WM_COMMAND ids (the game's HandleWindowCommand).
using GKWindowCommandHook = void (*)(uint32_t commandId);
void GKSetWindowCommandHook(GKWindowCommandHook hook);

// What WM_GETMINMAXINFO carries (through lParam).
struct GKMinMaxInfo {
    platform::Point maxSize;
    platform::Point maxPosition;
    platform::Point minTrackSize;
    platform::Point maxTrackSize;
};

class GKWindow {
public:
    static platform::WindowId CreateParent(const char* title, platform::WindowProc proc, uint32_t style,
                                           int x, int y, int w, int h);
    static platform::WindowId CreateChild(const char* title, platform::WindowProc proc, uint32_t style, int x,
                                          int y, int w, int h);
    static void DestroyWithBuffers(platform::WindowId window);

    static intptr_t DefaultWindowProc(platform::WindowId window, uint32_t message, uintptr_t wParam,
                                      intptr_t lParam);
    static intptr_t DefaultChildProc(platform::WindowId window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

    // The client rectangle in the parent's client coordinates.
    static bool GetRectInParent(platform::WindowId window, GKRect* rect);
    // Mode bits: 1 x relative, 4 x absolute, 2 y relative, 8 y absolute, 16 limits from the
    // scroll ranges.
    static void ScrollBuffer(platform::WindowId window, uint32_t mode, int x, int y);
    static bool OnSize(platform::WindowId window, uintptr_t wParam, intptr_t lParam);
    // lParam points at a GKMinMaxInfo.
    static bool OnGetMinMaxInfo(platform::WindowId window, intptr_t lParam);

    // Back to the state before the first window (tests).
    static void ResetForTest();
};

// The buffers shown in a window: deletes every one of them.
void GKDeleteWindowBuffers(platform::WindowId window);
