#pragma once
#include <cstdint>

#include "platform/Window.h"
#include "ui/GKHotspot.h"

class GKFile;

// Tool windows that float inside the main window: a child window registered under a name keeps
// its place in the configuration ("PopupInfo", one entry a name) across runs, can be dragged by
// its caption or by one hotspot of its interface while the pointer stays in the main window's
// client area, and lets the mouse through to the window beneath while a modal dialog runs (unless
// its "IsDialog" property is that dialog's depth). Main thread only.

// The hotspot that drags a popup: captured for the drag, it moves the window with the pointer
// while the left button is held.
class PopupHotspot : public GKHotspot {
public:
    PopupHotspot() = default;
    uint32_t HandleMessage(uint32_t message) override;
    void BeginDrag(platform::WindowId window);

    platform::WindowId window = 0;
    int32_t offsetX = 0;  // window origin (main-window client) minus pointer (screen) at the start
    int32_t offsetY = 0;
};

// The one drag hotspot, made at start-up; null before.
extern PopupHotspot* PopupDragHotspot;
void MakePopupDragHotspot();
void FreePopupDragHotspot();

// Registers a child window of the main window under `name` (cut at its extension). A nonzero
// pickupPriority gives the lowest-id listed hotspot of that priority, when it has no message
// callback of its own, PopupPickupCallback. Registering again only restores the placement.
void RegisterPopupWindow(platform::WindowId window, const char* name, uint32_t pickupPriority);
// Undoes the registration; with forget the configuration entry goes too.
void UnregisterPopupWindow(platform::WindowId window, bool forget);
// For one window, or with 0 for every child of the main window.
void RestorePopupPlacement(platform::WindowId window);
void SavePopupPlacement(platform::WindowId window);
void StartPopupDrag(platform::WindowId window);

// The placement table as a stream: a 16-bit little-endian count, then each key and value as a
// NUL-terminated text. Saving is false after a write error; loading stores what it read (texts
// longer than 255 characters are passed over and reported), restores every popup's placement,
// and is false when the stream ended early.
[[nodiscard]] bool SavePopupInfo(GKFile* file);
[[nodiscard]] bool LoadPopupInfo(GKFile* file);

intptr_t PopupWindowProc(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
uint32_t PopupPickupCallback(GKHotspot* hotspot, uint32_t message);
