/*
 * Defines the frame loops and the mode switch between them. Each frame runs Pump, Update, Draw and
 * Present on CurrentLoop: the plain loop pumps messages and latches input, steps sound, keys,
 * hotspots and tooltips, draws the hotspots, then presents with the overlay and a pending palette.
 * The dialog, puzzle and run loops reuse or replace these steps, and SetLoopMode picks which one
 * is current.
 */
#include "game/ProgramLoop.h"

#include <cstdio>

#include "core/GKConfig.h"
#include "core/GKCursor.h"
#include "core/GKInputState.h"
#include "core/GKRandom.h"
#include "game/ConfirmQuit.h"
#include "game/FpsOverlay.h"
#include "game/LoopSteps.h"
#include "game/MainWindow.h"
#include "game/OpenLevel.h"
#include "graphics/GKScreenBuffer.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKPump.h"
#include "ui/GKWindow.h"

ProgramLoop MenuLoop;
DialogProgramLoop DialogLoop;
PuzzleGameLoop PuzzleLoop;
RunGameLoop RunLoop;
ProgramLoop* CurrentLoop = &MenuLoop;
int LoopMode = 0;
uint8_t FrameRateCapOn = 1;
int32_t FrameRateOverride = 0;
int32_t LastDialogDepth = -1;
bool PuzzleModified = false;

namespace {

// This key toggles the frame cap only when the FrameRateCap setting is 0.
constexpr uint8_t kGraveAccent = 0x60;

// Discards 0 to 15 numbers by the clock, so the random sequence depends on frame timing.
void StirRandom() { GKGlobalRandom.Discard(platform::TimeGetTime() % 16); }

void ClipMainBufferWhole() {
    if (GKWinDDBuffer* main = MainWindow::MainBuffer())
        main->SetClipRectXYWH(0, 0, main->Width(), main->Height());
}

}  // namespace

const char* FrameRateText(uint32_t ms) {
    static char text[32];
    if (ms == 0) ms = 1;
    // Example: 50 ms gives "20.0"; 30 ms gives 1000/30 = 33 and (10000/30) % 10 = 3, so "33.3".
    std::snprintf(text, sizeof text, "%u.%u", 1000 / ms, (10000 / ms) % 10);
    return text;
}

void ProgramLoop::Pump(int32_t rate) {
    if (FrameRateOverride) rate = FrameRateOverride;
    if (GKInputState.character == kGraveAccent && GKInputState.modifiers == 0 &&
        GKGetProfileInt(nullptr, "FrameRateCap", 1, nullptr) == 0)
        FrameRateCapOn = !FrameRateCapOn;
    // The frame period in milliseconds, negated; 0 when the cap is off or no rate is given.
    // Example: rate 30 gives -33.
    int32_t deadline = FrameRateCapOn && rate != 0 ? -(1000 / rate) : 0;
    // A failed pump asks whether to quit instead of ending at once.
    if (!GKPumpMessages(deadline, true)) ConfirmQuit();
    GKLatchInput();
    GKSetCursorShape(GKCursorDefault, 0);
    // Alt+Enter switches the display mode.
    if (GKInputState.virtualKey == platform::VK_RETURN && GKInputState.modifiers == GKModAlt)
        MainWindow::SwitchDisplayMode(-1);
    ClipMainBufferWhole();
}

void ProgramLoop::Update() {
    MainWindow::CaptionReveal(false);
    SpeechQueueStep();
    MusicTickStep();
    GKSoundUpdate();
    StaleLoopSoundStep();
    FrameKeyDispatchStep();
    HotspotMouseStep(0);
    TooltipStep();
    StirRandom();
}

void ProgramLoop::Draw() {
    GKWinDDBuffer* main = MainWindow::MainBuffer();
    if (!main) return;
    main->SetClipRectXYWH(0, 0, main->Width(), main->Height());
    main->Prepare(0);
    HotspotDrawStep();
    main->Unprepare(0);
}

void ProgramLoop::Present() {
    bool overlay = FpsOverlay::On();
    if (overlay)
        FpsOverlay::Draw(MainWindow::MainBuffer(), FrameRateText(FpsOverlay::FrameTime()),
                         FpsOverlay::PartToShow());
    // The palette set by SetPalette is realised on one Present only.
    if (palettePending_) {
        if (GKWinDDBuffer* main = MainWindow::MainBuffer()) main->RealizePalette(0);
        palettePending_ = false;
    }
    RepaintAllBuffers();
    GKSetCursorShape(GKCursorPending, -1);
    // The overlay is drawn before the repaint and restored after it.
    if (overlay) FpsOverlay::Restore(MainWindow::MainBuffer());
}

int ProgramLoop::RunFrame(int32_t rate) {
    Pump(rate);
    Update();
    Draw();
    Present();
    return 1;
}

void ProgramLoop::SetPalette(const GKPalette* palette) {
    if (!palette) {
        palettePending_ = false;
        return;
    }
    palette_.CopyFrom(palette);
    GKGlobalPalette.CopyFrom(palette);
    palettePending_ = true;
}

void DialogProgramLoop::Update() {
    MusicTickStep();
    SpeechQueueStep();
    GKSoundUpdate();
    StaleLoopSoundStep();
    FrameKeyDispatchStep();
    // Mouse handling is limited to the dialog's hotspot priority.
    HotspotMouseStep(DialogHotspotPriority());
    TooltipStep();
    StirRandom();
    DialogDepthStep();
}

void DialogProgramLoop::Present() {
    // Presents through the loop beneath the dialog; nothing when the dialog loop is itself
    // current.
    if (CurrentLoop && CurrentLoop != this) CurrentLoop->Present();
}

void PuzzleGameLoop::Update() {
    ProgramLoop::Update();
    if (CurrentLoop != &PuzzleLoop) return;
    PuzzleEditingStep();
}

void PuzzleGameLoop::Draw() {
    GKWinDDBuffer* main = MainWindow::MainBuffer();
    // The whole frame, base drawing and playfield, sits inside one Prepare and Unprepare pair.
    if (main) main->Prepare(0);
    ProgramLoop::Draw();
    PlayfieldDrawStep();
    if (main) main->Unprepare(0);
}

void PuzzleGameLoop::Present() {
    ProgramLoop::Present();
    // The parts snapshot is taken after the frame is shown.
    SnapshotPartsStep();
}

void RunGameLoop::Update() { RunLoopUpdateStep(); }
void RunGameLoop::Draw() { RunLoopDrawStep(); }
void RunGameLoop::Present() { RunLoopPresentStep(); }

int SetLoopMode(int mode) {
    int previous = LoopMode;
    LoopMode = mode;
    switch (mode) {
        case 0:
            CurrentLoop = &MenuLoop;
            break;
        case 1:
            CurrentLoop = &PuzzleLoop;
            // Each entry into puzzle mode clears PuzzleModified and runs the entry step.
            PuzzleModified = false;
            PuzzleEnterStep();
            break;
        case 2:
            CurrentLoop = &RunLoop;
            break;
        default:
            break;
    }
    return previous;
}

int GetLoopMode() { return LoopMode; }

void ResetProgramLoopsForTest() {
    CurrentLoop = &MenuLoop;
    LoopMode = 0;
    FrameRateCapOn = 1;
    FrameRateOverride = 0;
    LastDialogDepth = -1;
    SetGameMode(kModeStartUp);
    PuzzleModified = false;
    FpsOverlay::ResetForTest();
    // A null palette drops any pending realisation.
    MenuLoop.SetPalette(nullptr);
}
