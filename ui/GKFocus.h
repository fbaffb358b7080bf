#pragma once
#include <cstdint>

#include "ui/GKHotspot.h"

// The keyboard side of the hotspots: one hotspot id holds the focus; the latched key goes to the
// capture holder, the focused hotspot and the registered key handlers, and otherwise Tab, Enter,
// Escape and the arrows move the focus among tab stops and press the default and cancel buttons.

// Codes given to HandleKey and the key callbacks.
enum GKKeyCode : uint32_t {
    GKKEY_PRESSED = 1,  // a key was pressed this frame (read it from GKInputState)
    GKKEY_FOCUS = 4,    // the hotspot gains the focus
};

// GKNavigateKey flags; the low byte carries the modifier bits.
enum GKNavigateFlags : uint32_t {
    GKNAV_BACKWARDS = 0x4,
    GKNAV_ALLGROUPS = 0x100,
    GKNAV_SAMETABGROUP = 0x200,
    GKNAV_WRAP = 0x400,
    GKNAV_MOUSEFOCUS = 0x800,
    GKNAV_CAPTUREFOCUS = 0x1000,
    GKNAV_ACTIVEWINDOW = 0x2000,
    GKNAV_FOCUSRESULT = 0x4000,
    GKNAV_PRESS = 0x8000,
    GKNAV_DOUBLECLICK = 0x10000,
    GKNAV_MOUSEWINDOW = 0x20000,
};

// The id that makes GKSetFocus pick the default or the cancel button.
inline constexpr uint32_t kFocusDefault = 16;
inline constexpr uint32_t kFocusCancel = 32;
// GKWarpPointer's offset for "the centre".
inline constexpr int32_t kWarpCentre = 777;

void GKKeyHandlerAdd(GKKeyHandler::Function handler, uint32_t word, uint32_t group, uint32_t idLow,
                     uint32_t idHigh, uint32_t priority);
// Removes every record of this handler whose other words match; a 0 matches any value.
void GKKeyHandlerRemove(GKKeyHandler::Function handler, uint32_t word, uint32_t group, uint32_t idLow,
                        uint32_t idHigh, uint32_t priority);

// 0 nobody took the key, -1 it is consumed, otherwise a hotspot id to activate.
int32_t GKDispatchKeys();
uint32_t GKGetFocus();
// Returns the old focus id; 16 and 32 pick the default and the cancel button.
uint32_t GKSetFocus(uint32_t id, bool notify);
void GKWarpPointer(uint32_t id, int32_t dx, int32_t dy);
uint32_t GKNavigateKey(int32_t key, uint32_t flags);
uint32_t GKActivateKeyTarget(uint32_t id);

// Tab stops of a priority (0 = any) chained through filterNext, ascending by priority, tab
// order and id.
GKHotspot* GKTabOrderChain(uint32_t priority);
uint32_t GKNextTabStop(uint32_t priority, uint32_t flags);
uint32_t GKArrowTarget(uint32_t priority, int32_t dx, int32_t dy, uint32_t flags);
uint32_t GKGetDefaultButton(uint32_t priority);
uint32_t GKGetCancelButton(uint32_t priority);
