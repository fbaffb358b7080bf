/*
 * Runs the first screen: an animated button is stepped one frame per message until its last frame,
 * then, once the chime has stopped, a 1250 ms hold starts. AmuzoriaUpdate, installed as the
 * button's message callback by AmuzoriaInit, returns GKHR_NOTIFY when the hold ends or on any
 * click or key, and AmuzoriaProcessLogic turns that notice for the showcase button into the switch
 * to the intro.
 */
#include "game/screens/Amuzoria.h"

#include <cstdint>

#include "core/GKInputState.h"
#include "core/GKTimer.h"
#include "game/Screens.h"
#include "game/screens/Intro.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIButton.h"

namespace {

constexpr uint32_t kShowcase = 33000;
constexpr uint32_t kChime = 3400;
constexpr uint32_t kHoldMs = 1250;

struct AmuzoriaState {
    // The timer is only read once the animation has finished; Elapsed(1) marks that moment for the
    // Elapsed(0) reads that follow.
    GKTimer timer{UINT32_MAX, 1};
    bool finished = false;
};
AmuzoriaState state;

bool AnyInput() {
    // A press, a double click, a virtual key or a typed character each count as input.
    return (GKInputState.left & (GKButtonPressed | GKButtonDoubleClicked)) || GKInputState.virtualKey ||
           GKInputState.character;
}

}  // namespace

void ResetAmuzoria() { state = AmuzoriaState{}; }

void AmuzoriaRun() {
    // Cleared on every run, so the animation plays again each time the screen is shown.
    state.finished = false;
    MountScreenVolume("Amuzoria.gkv");
    SwitchInterface("Amuzoria.gki", AmuzoriaProcessLogic, AmuzoriaInit, nullptr);
}

void AmuzoriaInit(ProgInterface*, const char*) { SetMessageCallback(kShowcase, AmuzoriaUpdate); }

uint32_t AmuzoriaUpdate(GKHotspot* hotspot, uint32_t) {
    auto* show = dynamic_cast<GKIButton*>(hotspot);
    if (!state.finished && show) {
        // The last frame is first + count - 1; a button with no frames counts its first frame as
        // its last.
        const uint32_t last = show->firstFrame + (show->frameCount ? show->frameCount - 1 : 0);
        // The hold starts only when the animation is at its end and the chime is over; until then
        // the button advances one frame per message and is marked for redraw.
        if (!GKSoundIsPlaying(kChime) && show->currentFrame == last) {
            state.timer.Elapsed(1);
            state.finished = true;
        } else if (show->currentFrame != last) {
            ++show->currentFrame;
            show->redrawCount = 1;
        }
    }
    // Once the hold is longer than 1250 ms, the screen notifies on every message until it is left.
    if (state.finished && state.timer.Elapsed(0) > kHoldMs) return GKHR_NOTIFY;
    return AnyInput() ? uint32_t(GKHR_NOTIFY) : 0u;
}

uint32_t AmuzoriaProcessLogic(uint32_t id, uint32_t flags) {
    // Any notice from the showcase, whether from the timer or from input, leads to the intro.
    if (id == kShowcase) IntroShow();
    return flags;
}
