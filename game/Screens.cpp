/*
 * Shows full screens and runs modal dialogs over them, keeping all their state in the one Screens
 * object. SwitchInterface removes the current screen after its leave notification, then loads,
 * paints, focuses and flushes input for the next. RunModalDialog saves the screen on the backdrop
 * stack, centres the dialog, lays a catcher hotspot under it that redraws the saved screen and
 * drags the dialog, and runs DialogLoop frames until a result or Escape; then it undoes those
 * steps in reverse. Dialogs can nest: each pushes its own backdrop and takes the outer catcher out
 * while it runs.
 */
#include "game/Screens.h"

#include <algorithm>
#include <memory>

#include "core/GKCursor.h"
#include "core/GKFileSource.h"
#include "core/GKInputState.h"
#include "core/GKString.h"
#include "game/GenericBox.h"
#include "game/LoopSteps.h"
#include "game/MainWindow.h"
#include "game/ProgramLoop.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKCurrentBuffer.h"
#include "graphics/GKPalette.h"
#include "graphics/GKScreenBuffer.h"
#include "platform/MessageQueue.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "ui/GKApp.h"
#include "ui/GKFocus.h"
#include "ui/GKIButton.h"
#include "ui/GKPump.h"

// The one holder of screen and dialog state; the references in the header alias its members.
ScreenState Screens;

namespace {

constexpr uint32_t kReleaseMessage = 2;
constexpr int32_t kEscape = 27;
constexpr uint32_t kNavigateFlags = 0x400 | 0x1000;

// The main window's buffer, or the current buffer when there is none.
GKBuffer* ScreenBuffer() {
    GKBuffer* main = MainWindow::MainBuffer();
    return main ? main : GKCurrentBuffer;
}

// The main buffer current and unclipped; returns the buffer that was current.
GKBuffer* SelectWholeScreen() {
    GKBuffer* screen = ScreenBuffer();
    GKBuffer* previous = GKBuffer::SelectBuffer(screen);
    // The clip is widened to the whole buffer so later drawing is not cut by a clip left from
    // earlier.
    if (screen) screen->SetClipRectXYWH(0, 0, screen->Width(), screen->Height());
    return previous;
}

// Flushes what came before: the click that opened a screen or a dialog does not act on it. A close
// taken here stays queued, so that the loop asks about it once the screen is open.
void FlushInput() {
    // A false pump result posts a quit with GKExitCode.
    if (!GKPumpMessages(0, false)) platform::PostQuit(GKExitCode);
    GKLatchInput();
    GKClearInput();
}

void BusyCursor() {
    EmptySpeechQueueStep();
    GKSetCursorShape(GKCursorWait, -1);
}

// The last button of an interface in list order: the lowest id of its priority.
uint32_t LowestButtonId(uint32_t priority) {
    uint32_t lowest = 0;
    // Each hotspot found overwrites the last, so the final one in filter order wins.
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, priority, 0); h; h = h->filterNext)
        lowest = h->id;
    return lowest;
}

void SendLeave(GKHotspot* button) {
    // The leave notification is the notify callback called with uint32_t(-1) and 0.
    if (button && button->notifyCallback) button->notifyCallback(uint32_t(-1), 0);
}

// A pressed button under the mouse is let go visually before a dialog covers it.
void ReleaseCurrentHotspot() {
    GKHotspot* current = GKCurrentHotspot;
    if (!current) return;
    GKBuffer* latched = GKInputState.buffer;
    GKBuffer* clicked = GKLastClick.buffer;
    // Both buffers are cleared so the pending send and the release message run without the latched
    // click's buffer, then put back; GKCurrentHotspot is set again whatever those calls did to it.
    GKInputState.buffer = nullptr;
    GKLastClick.buffer = nullptr;
    GKHotspotSendPending(0, 0, 0);
    GKHotspotCallMessage(current, kReleaseMessage);
    GKHotspotDrawAll(0, 0);
    GKInputState.buffer = latched;
    GKLastClick.buffer = clicked;
    GKCurrentHotspot = current;
}

// The game window's client area on the screen.
platform::Rect GameArea() {
    platform::WindowId game = MainWindow::GameWindow();
    platform::Rect client = platform::WindowRect(game);
    // Position from the client origin on the screen, size from WindowRect.
    platform::Point at = platform::ClientToScreen(game, {0, 0});
    return {at.x, at.y, client.w, client.h};
}

void DrawBackdrop(GKHotspot*) { DialogBackdropStack(1); }

// The button that stands for the dialog's background: the lowest id above the catcher.
void LetBackgroundDrag(uint32_t priority) {
    GKHotspot* reached = nullptr;
    // Walks from the first hotspot of the dialog's priority while ids stay above the catcher's and
    // keep falling, ending on the lowest.
    for (GKHotspot* h = GKHotspotFind(0, priority);
         h && h->Priority() == priority && h->id > kDialogCatcherId; h = h->next) {
        if (reached && h->id >= reached->id) break;
        reached = h;
    }
    // A background that does not track the mouse is set to take no messages, leaving presses on it
    // to the catcher's drag.
    if (reached && !(reached->Flags() & GKHS_TRACK)) reached->AddFlags(GKHS_NOMESSAGE);
}

// The button the init asked for gets the focus, else the default one.
void FocusInitialButton(const GKInterface* interface) {
    const uint32_t asked = Screens.initFocus;
    // Cleared before use, so an id asked for by one init never carries over to a later interface.
    Screens.initFocus = 0;
    if (asked && GKHotspotFind(asked, 0)) {
        GKSetFocus(asked, true);
        return;
    }
    FocusDefaultButton(interface);
}

}  // namespace

// Examples: "data\MAIN.SCR" gives "MAIN.pal"; "menu" stays "menu".
std::string ScreenPaletteName(const char* name) {
    std::string file = name ? name : "";
    size_t cut = file.find_last_of("\\/:");
    if (cut != std::string::npos) file.erase(0, cut + 1);
    size_t dot = file.rfind('.');
    if (dot != std::string::npos) file.replace(dot, std::string::npos, ".pal");
    return file;
}

void SwitchInterface(const char* name, ScreenProcessLogic handler, ScreenInit init, ProgramLoop* loop) {
    BusyCursor();
    // The old screen's leave button is notified while its hotspot still exists, before the
    // interface is deleted.
    if (ScreenLeaveButton) SendLeave(GKHotspotFind(ScreenLeaveButton, 0));
    ScreenLeaveButton = 0;
    delete CurrentInterface;
    CurrentInterface = nullptr;
    // Without a loop, the loop mode is set to 0 instead.
    if (loop)
        CurrentLoop = loop;
    else
        SetLoopMode(0);
    // A null name stops here, with the old screen already gone.
    if (!name) return;

    // Loaded with the whole screen selected and unclipped, then the previous buffer is selected
    // again.
    GKBuffer* previous = SelectWholeScreen();
    CurrentInterface = LoadProgInterface(name, GKIF_ATORIGIN, handler);
    GKBuffer::SelectBuffer(previous);
    if (!CurrentInterface) return;

    GKPalette palette;
    // With no palette file, the buffer's palette is left as it was.
    if (palette.Load(ScreenPaletteName(name).c_str())) {
        palette.AddSystemColors();
        if (CurrentInterface->buffer) CurrentInterface->buffer->SetPalette(&palette);
    }
    if (init) init(CurrentInterface, name);
    // Taken after init, so buttons the init adds count.
    ScreenLeaveButton = LowestButtonId(CurrentInterface->id);
    GKHotspotDrawAll(0, CurrentInterface->id);
    FocusInitialButton(CurrentInterface);
    // Last, so input from before the switch is dropped.
    FlushInput();
}

bool RunModalDialog(const char* name, ScreenProcessLogic handler, ScreenInit init, ProgramLoop* loop) {
    // The previously current buffer is not selected again afterwards.
    SelectWholeScreen();
    ReleaseCurrentHotspot();
    BusyCursor();
    if (loop) CurrentLoop = loop;
    // Pushed before loading, so a failed load must pop it again.
    DialogBackdropStack(-1);

    std::unique_ptr<ProgInterface> dialog;
    if (name && GKStringCompareNoCase(name, kGenericDialogName) == 0) {
        dialog.reset(BuildGenericInterface());
        dialog->Build(GKIF_ATORIGIN, handler);
    } else {
        dialog.reset(LoadProgInterface(name, GKIF_ATORIGIN, handler));
    }
    if (!dialog) {
        DialogBackdropStack(0);
        return false;
    }

    // A captured hotspot is let go for the dialog and remembered by id and priority; afterwards it
    // is captured again only if a hotspot with those still exists.
    GKHotspot* captured = GKCapturedHotspot;
    const uint32_t capturedId = captured ? captured->id : 0,
                   capturedPriority = captured ? captured->Priority() : 0;
    GKCapturedHotspot = nullptr;

    platform::Rect client = platform::WindowRect(MainWindow::GameWindow());
    GKBuffer* screen = ScreenBuffer();
    if (!MainWindow::GameWindow() && screen) client = {0, 0, screen->Width(), screen->Height()};
    const GKRect box = dialog->bounds;
    // Centres the box in the client area: 640 by 480 with box {10, 20, 200, 100} gives dx 210 and
    // dy 170.
    const int32_t dx = (client.w - box.w) / 2 - box.x, dy = (client.h - box.h) / 2 - box.y;
    dialog->MoveAll(dx, dy);

    // An outer dialog's catcher is taken out so only one hotspot has the catcher's id; it is put
    // back at the end.
    GKHotspot* outerCatcher = GKHotspotRemove(kDialogCatcherId, 0);
    auto* catcher = new GKIUserButton(dialog.get(), 0, nullptr);
    catcher->id = kDialogCatcherId;
    catcher->SetPriority(dialog->id);
    catcher->AddFlags(GKHS_INTERFACE);
    catcher->SetRect({box.x + dx, box.y + dy, box.w, box.h});
    catcher->buffer = dialog->buffer;
    catcher->drawCallback = &DrawBackdrop;
    catcher->messageCallback = &DragDialog;
    // If the list refuses the catcher, the dialog runs without one.
    if (!GKHotspotAdd(catcher)) delete catcher;

    const uint32_t oldThreshold = GKHotspotDrawThreshold;
    GKHotspotDrawThreshold = dialog->id;
    // Raised before init, so code the init runs sees this dialog counted.
    ++DialogDepth;
    if (init) init(dialog.get(), name);
    GKHotspotDrawAll(0, dialog->id);
    LetBackgroundDrag(dialog->id);
    // The key that opened the dialog is spent: a field taking the focus acts on the frame's
    // latched key, and an Enter would confirm the new dialog at once.
    GKInputState.virtualKey = 0;
    GKInputState.character = 0;
    FocusInitialButton(dialog.get());
    FlushInput();

    DialogResult = DialogStillOpen;
    // On Escape the loop ends with DialogResult still DialogStillOpen, and true is returned all
    // the same.
    do {
        DialogLoop.RunFrame(20);
    } while (GKInputState.virtualKey != kEscape && DialogResult == DialogStillOpen);

    --DialogDepth;
    // The first hotspot of the dialog's priority is notified before the dialog is destroyed; the
    // steps after it undo the set-up in reverse.
    SendLeave(GKHotspotFind(0, dialog->id));
    dialog.reset();
    GKHotspotDrawThreshold = oldThreshold;
    DialogBackdropStack(0);
    if (outerCatcher) GKHotspotAdd(outerCatcher);
    if (capturedId)
        if (GKHotspot* again = GKHotspotFind(capturedId, capturedPriority)) GKCapturedHotspot = again;
    return true;
}

void SetDialogResult(int32_t, int32_t result) {
    DialogResult = result;
    // A result set after an inner dialog closed in this frame is the running dialog's own: the
    // frame's depth step, which drops what the inner one left, must keep it.
    LastDialogDepth = std::min(LastDialogDepth, DialogDepth);
}

void SetMessageCallback(uint32_t id, GKHotspot::MessageFunction callback) {
    if (GKHotspot* h = GKHotspotFind(id, 0)) h->messageCallback = callback;
}

void MountScreenVolume(const char* volume) {
    // insert's second is true only on the first request, so each volume is added once.
    if (Screens.mountedVolumes.insert(volume).second) GKAddSourceFile(volume, 1);
}

void DialogBackdropStack(intptr_t command) {
    GKBuffer* screen = ScreenBuffer();
    if (!screen) return;
    std::vector<GKBuffer*>& stack = Screens.dialogBackdrops;
    if (command == -1) {
        // A full-size copy with the screen's bit depth and pixel format.
        auto* copy = new GKBuffer(screen->Width(), screen->Height(), screen->BytesPerPixel() * 8, true);
        copy->SetPixelFormat(screen->GetPixelFormat());
        GKRect all{0, 0, screen->Width(), screen->Height()};
        screen->CopyTo(&all, copy, &all);
        stack.push_back(copy);
        return;
    }
    // Drawing back or popping with nothing pushed does nothing.
    if (stack.empty()) return;
    // Only what lies in the screen's current clip is restored.
    GKRect clip = screen->Clip();
    stack.back()->CopyTo(&clip, screen, &clip);
    if (command == 0) {
        delete stack.back();
        stack.pop_back();
    }
}

uint32_t DragDialog(GKHotspot* hotspot, uint32_t message) {
    int32_t mx = 0, my = 0;
    GKGetMousePos(hotspot->buffer, &mx, &my);
    // A press inside starts a drag: the grab offset is taken against the catcher's bounds, the
    // pointer is confined to the game area and the catcher captured.
    if ((message & GKHM_INSIDE) && (GKInputState.left & GKButtonPressed)) {
        Screens.dragX = mx - hotspot->Bounds().x;
        Screens.dragY = my - hotspot->Bounds().y;
        platform::Rect area = GameArea();
        platform::ClipPointer(&area);
        GKCapturedHotspot = hotspot;
    } else if (GKCapturedHotspot != hotspot) {
        return 0;
    }
    // Letting go ends the drag and frees the pointer.
    if (!(GKInputState.left & GKButtonDown)) {
        GKCapturedHotspot = nullptr;
        platform::ClipPointer(nullptr);
        return 0;
    }
    if (GKInterface* owner = GKFindInterfaceOfButton(hotspot->id, hotspot->Priority())) {
        // Moves by the pointer's offset less the grab offset: grabbed 5 in and now 10 in, the
        // dialog moves 5; on the pressing frame the move is 0.
        owner->MoveAll(mx - hotspot->Bounds().x - Screens.dragX, my - hotspot->Bounds().y - Screens.dragY);
        RedrawInterfaceOfButton(1, hotspot->id);
    }
    return GKHR_CONSUMED;
}

void FocusAfterInit(uint32_t id) { Screens.initFocus = id; }

void FocusDefaultButton(const GKInterface* interface) {
    if (!interface) return;
    // The first default button in filter order gets the focus; with none, the focus is unchanged.
    for (GKHotspot* h = GKHotspotFilter(GKHotspotList.head, interface->id, 0); h; h = h->filterNext)
        if (h->Flags() & GKHS_DEFAULT) {
            GKSetFocus(h->id, true);
            return;
        }
}

void RedrawInterfaceOfButton(uint32_t count, uint32_t buttonId) {
    // A button with no owning interface marks nothing.
    if (GKInterface* owner = GKFindInterfaceOfButton(buttonId, 0)) GKHotspotSetRedraw(count, 0, owner->id);
}

void DispatchFrameKeys() {
    int32_t target = GKDispatchKeys();
    // Navigation runs only when no key handler gave a target; a negative target activates nothing.
    if (target == 0)
        target = int32_t(GKNavigateKey(GKInputState.virtualKey, GKInputState.modifiers | kNavigateFlags));
    if (target > 0) GKActivateKeyTarget(uint32_t(target));
}

void ResetScreensForTest() {
    // Deletes the backdrops and the current screen without leave notifications, then resets every
    // field, the record of mounted volumes included.
    for (GKBuffer* copy : Screens.dialogBackdrops) delete copy;
    delete Screens.currentInterface;
    Screens = ScreenState();
}
