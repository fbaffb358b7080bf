#pragma once
#include <cstdint>

#include "core/GKTimer.h"
#include "ui/GKIButton.h"

class ProgInterface;

// The puzzle-solved dialog: it records the solve, then offers the next puzzle, staying, the
// solution or a run again; its follow-up sets the run state the run control reads.
void FangleratorSolvedShow();
void FangleratorSolvedInit(ProgInterface* interface, const char* name);
uint32_t FangleratorSolvedProcessLogic(uint32_t id, uint32_t flags);

// The dialog's invisible button: one cheer 500 ms after the dialog opened.
class WhewButton : public GKIButton {
public:
    explicit WhewButton(GKInterface* owner);
    uint32_t HandleMessage(uint32_t message) override;

    GKCountDownTimer timer{500};
};

// Whether the level being played came from a home-made file.
bool PlayingHomemadeLevel();
