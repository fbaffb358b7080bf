#pragma once
#include <cstdint>
#include <string>

#include "graphics/GKRect.h"
#include "platform/Window.h"

class GKBitmapTable;
class GKFont;
class GKHotspot;
class GKWinBuffer;

// Labels what lies under the mouse: once the mouse has rested on a hotspot for 1250 ms a small
// child window opens beside the cursor with the hotspot's text from "ToolTips.gkt" (string list
// 9000); it closes after 8000 ms, when the mouse moves to another hotspot, or when the text for
// the same hotspot changes. On while GameOptions has 0x40. Main thread only.

inline constexpr uint32_t kToolTipOption = 0x40;
inline constexpr uint32_t kToolTipShowDelay = 1250;
inline constexpr uint32_t kToolTipHideDelay = 8000;
inline constexpr uint32_t kToolTipTextBase = 90000;

struct ToolTipState {
    uint32_t id = 0;  // the hotspot under the mouse this frame and its key
    uint32_t key = 0;
    uint32_t lastId = 0;  // the previous frame's
    uint32_t lastKey = 0;
    GKHotspot* last = nullptr;  // compared, and followed only while listed
    uint32_t lastPriority = 0;
    GKHotspot* target = nullptr;  // the hotspot the mouse rests on
    bool pending = false;         // waiting to show
    uint32_t stamp = 0;           // of the last change
    int32_t mouseX = 0;           // in the target's buffer
    int32_t mouseY = 0;
    platform::WindowId window = 0;
    GKWinBuffer* buffer = nullptr;
    std::string text;
    bool hasText = false;
    int32_t textWidth = 0;
    int32_t textHeight = 0;
    uint32_t shownKey = 0;
    GKFont* font = nullptr;
    GKBitmapTable* cels = nullptr;
    bool loaded = false;
    GKRect mainRect;  // the game window in its parent, taken by ToolTipsShow
    bool haveMainRect = false;
};
ToolTipState& ToolTips();

void ToolTipsUpdate();
void ToolTipsShow();
void ToolTipsCreate();
void ToolTipsHide();
// The text key of a hotspot id in the current game mode and screen state.
uint32_t ToolTipKey(uint32_t id);
uint32_t ToolTipElapsed();

// Hides the popup, lets the resources go and forgets the string list (tests, exit).
void ResetToolTips();
