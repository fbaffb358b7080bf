#pragma once
#include <cstdint>

#include "graphics/GKPalette.h"
#include "simulation/world/SimWorld.h"

// What one frame does. The main loop and the modal dialog runner call a loop's four operations
// once per frame, always Pump, Update, Draw, Present. The plain loop's operations are the
// building blocks of the other three.
class ProgramLoop {
public:
    virtual ~ProgramLoop() = default;

    virtual void Pump(int32_t rate);
    virtual void Update();
    virtual void Draw();
    virtual void Present();

    // The four operations once, Pump with `rate`. Returns 1.
    int RunFrame(int32_t rate);

    // Copies a palette into the loop and into GKGlobalPalette; the next Present realises it.
    // A null palette clears the pending flag.
    void SetPalette(const GKPalette* palette);
    bool PalettePending() const { return palettePending_; }

private:
    bool palettePending_ = false;
    GKPalette palette_;
};

class DialogProgramLoop : public ProgramLoop {
public:
    void Update() override;
    void Present() override;
};

class PuzzleGameLoop : public ProgramLoop {
public:
    void Update() override;
    void Draw() override;
    void Present() override;
};

class RunGameLoop : public PuzzleGameLoop {
public:
    void Update() override;
    void Draw() override;
    void Present() override;
};

extern ProgramLoop* CurrentLoop;
extern int LoopMode;
extern ProgramLoop MenuLoop;
extern DialogProgramLoop DialogLoop;
extern PuzzleGameLoop PuzzleLoop;
extern RunGameLoop RunLoop;
extern uint8_t FrameRateCapOn;
extern int32_t FrameRateOverride;
// The dialog nesting depth seen by the dialog loop's previous Update; -1 before the first.
extern int32_t LastDialogDepth;

// Playfield state that the loops and the quit question read. GameMode lives in the simulation's
// context (SetGameMode in game/OpenLevel.h writes it); the editor sets PuzzleModified.
inline int32_t GameMode() { return Sim().context.gameMode; }
extern bool PuzzleModified;

// 0 plain loop, 1 puzzle loop, 2 run loop; any other value is stored and keeps the loop.
// Returns the previous mode.
int SetLoopMode(int mode);
int GetLoopMode();

// The frame-rate text of the overlay for a frame that took `ms` (0 counts as 1): "20.0" at 50.
const char* FrameRateText(uint32_t ms);

// Back to the start state (tests).
void ResetProgramLoopsForTest();
