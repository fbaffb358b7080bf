/*
 * Drives a speaking mouth button from the voice device: while a voice plays, its loudness picks
 * the frame, and otherwise the closed shape shows. One shared state holds the countdown and
 * whether a line was heard; after the voice stops and the countdown reaches zero, GKHR_NOTIFY is
 * added once and the flag cleared.
 */
#include "game/ProfessorMouth.h"

#include "core/GKTimer.h"
#include "game/VoiceQueue.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKIButton.h"

namespace {

constexpr int32_t kClosed = 5;
constexpr uint32_t kFireDelayMs = 1000;

struct MouthState {
    GKCountDownTimer countDown{kFireDelayMs};
    bool speaking = false;
};

MouthState& State() {
    static MouthState state;
    return state;
}

void ShowShape(GKIButton& mouth, int32_t offset) {
    const uint32_t frame = mouth.firstFrame + uint32_t(offset);
    if (mouth.currentFrame == frame) return;
    mouth.currentFrame = frame;
    mouth.redrawCount = 1;
}

}  // namespace

// Example: loudness 0 gives 9, 128 gives 9 - 1024/255 = 9 - 4 = 5, and 255 gives 1.
int32_t MouthOffset(int32_t loudness) { return 9 - loudness * 8 / 255; }

uint32_t AnimateProfessorMouth(GKHotspot* hotspot, uint32_t message) {
    auto* mouth = dynamic_cast<GKIButton*>(hotspot);
    if (!mouth) return message;
    MouthState& s = State();
    const bool playing = GKSoundIsPlaying(kVoiceDeviceId) != 0;
    const int32_t loudness = playing ? GetVoiceLoudness() : -1;
    uint32_t result = message;
    int32_t offset = kClosed;
    if (loudness >= 0) {
        offset = MouthOffset(loudness);
        s.countDown.Remaining(1);
        s.speaking = true;
    } else if (s.speaking && !playing && s.countDown.Remaining(0) == 0) {
        result |= GKHR_NOTIFY;
        s.speaking = false;
    }
    ShowShape(*mouth, offset);
    return result;
}

void ResetProfessorMouth() { State() = MouthState{}; }
