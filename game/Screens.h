#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/ProgInterface.h"

class GKBuffer;
class ProgramLoop;

// Called with the new interface and the name it was shown by; fills texts, installs callbacks.
using ScreenInit = void (*)(ProgInterface* interface, const char* name);

// The dialog's result while it runs.
inline constexpr int32_t DialogStillOpen = 918273645;
// Id of the catcher hotspot that lies under a running dialog: it draws the saved screen and drags.
inline constexpr uint32_t kDialogCatcherId = 100;

// The screens and dialogs shown: one owner, one reset.
struct ScreenState {
    ProgInterface* currentInterface = nullptr;  // the current full screen
    uint32_t screenLeaveButton = 0;             // gets the screen's leave notification
    int32_t dialogResult = 0;
    int32_t dialogDepth = 0;                 // dialogs running
    std::vector<GKBuffer*> dialogBackdrops;  // a copy of the screen per running dialog
    int32_t dragX = 0;                       // grab offset of a dialog being dragged
    int32_t dragY = 0;
    std::set<std::string> mountedVolumes;  // screen volumes mounted this run
    uint32_t initFocus = 0;                // the button an init asked to have the focus
};
extern ScreenState Screens;
inline ProgInterface*& CurrentInterface = Screens.currentInterface;
inline uint32_t& ScreenLeaveButton = Screens.screenLeaveButton;
inline int32_t& DialogResult = Screens.dialogResult;
inline int32_t& DialogDepth = Screens.dialogDepth;

// Replaces the current full screen (null name: only removes it). The click that caused the switch
// does not reach the new screen.
void SwitchInterface(const char* name, ScreenProcessLogic handler, ScreenInit init, ProgramLoop* loop);
// Runs an interface as a modal dialog over a copy of the screen until DialogResult is set or
// Escape is latched; "Generic." is the message box built in code. False when there was no dialog
// to run (DialogResult is then unchanged), so that a caller waiting for a result stops.
bool RunModalDialog(const char* name, ScreenProcessLogic handler, ScreenInit init, ProgramLoop* loop);
void SetDialogResult(int32_t ignored, int32_t result);
// Makes a function the message callback of hotspot id, keeping its other callbacks.
void SetMessageCallback(uint32_t id, GKHotspot::MessageFunction callback);
// Mounts a screen's or dialog's volume at priority 1 the first time it is asked for in a run.
void MountScreenVolume(const char* volume);
// -1 pushes a copy of the main buffer; 0 draws the top copy back over the clip rectangle and pops
// it; any other value only draws it back.
void DialogBackdropStack(intptr_t command);
// The catcher's message callback: a press on the dialog's background drags the dialog, the
// pointer kept inside the game window.
uint32_t DragDialog(GKHotspot* hotspot, uint32_t message);
void FocusDefaultButton(const GKInterface* interface);
// Called by a screen's or dialog's init: that button, not the default one, gets the focus once the
// interface is up (a name field the player types into at once).
void FocusAfterInit(uint32_t id);
void RedrawInterfaceOfButton(uint32_t count, uint32_t buttonId);
// The frame's keys: the key handlers, then keyboard navigation, then the activated button.
void DispatchFrameKeys();

// The palette a screen file uses: its file-name part with the extension replaced by ".pal" (a
// name without one unchanged).
std::string ScreenPaletteName(const char* name);

// Ends every dialog and screen without notifications (tests).
void ResetScreensForTest();
