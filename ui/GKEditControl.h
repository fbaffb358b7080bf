#pragma once
#include <cstdint>

#include "platform/Window.h"

// The "Edit" window class: a child window whose procedure is the library's own text field. It
// keeps the edit-field model (the same text, selection and editing keys as GKIEditButton), draws
// with the window system's font into a window buffer of its own, takes keys while it is the
// focus window and tells its parent what happens:
//   WM_SETTEXT (lParam text), WM_GETTEXT (wParam room with the NUL, lParam buffer; returns the
//   characters copied), WM_GETTEXTLENGTH, EM_LIMITTEXT (wParam characters, 0 the largest),
//   EM_SETSEL (wParam start, lParam end; -1 start none, -1 end the end), EM_GETRECT (lParam a
//   platform::Rect: the one-line text rectangle), WM_GETDLGCODE, WM_ENABLE, WM_SETFOCUS and
//   WM_KILLFOCUS (EN_SETFOCUS and EN_KILLFOCUS to the parent), keys and characters (EN_CHANGE
//   when the text changed), a left press (focus and caret).
// Notifications are WM_COMMAND with wParam (code << 16 | low word of the control id) and lParam
// the control. Before drawing it sends the parent WM_CTLCOLOREDIT with wParam a
// GKEditControlColors the parent may fill and lParam the control.

inline constexpr const char* kEditClassName = "Edit";

// The colours a parent chooses for its edit control, as 0xBBGGRR values.
struct GKEditControlColors {
    bool textSet = false;
    uint32_t text = 0;
    bool backSet = false;
    uint32_t back = 0;
};

// Makes an "Edit" child of parent at rect (the parent's client coordinates) with the text and
// ES_/WS_ style bits; 0 when the window could not be made.
platform::WindowId GKCreateEditControl(platform::WindowId parent, const char* text, uint32_t style,
                                       platform::Rect rect, uint32_t controlId);
intptr_t GKEditControlProc(platform::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// The control's text, or null for a window that is not an edit control (tests).
const char* GKEditControlText(platform::WindowId window);
