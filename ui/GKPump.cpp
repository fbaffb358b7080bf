#include "ui/GKPump.h"

#include "core/GKCursor.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "sound/GKSoundDevice.h"
#include "ui/GKApp.h"
#include "ui/GKWindow.h"

uint32_t GKLastPumpTime = 0;
int32_t GKPumpCursorRestore = 0;

namespace {

uint32_t Deadline(int32_t ms) {
    uint32_t now = platform::TimeGetTime();
    if (ms >= 0) return now + static_cast<uint32_t>(ms);
    uint32_t period = static_cast<uint32_t>(-static_cast<int64_t>(ms));
    // Before the first pump (stamp 0) the period counts from now.
    if (GKLastPumpTime > period) return GKLastPumpTime + period;
    return now + period;
}

// The modeless library dialog's keyboard handling; the library has no such dialog yet.
bool DialogTakes(const platform::Message&) { return false; }

// The main window's accelerator table; the program has none yet.
bool AcceleratorTakes(const platform::Message&) { return false; }

// A message goes to the modeless dialog, then the accelerators, then its window. Character
// messages come from the back-end already translated, so what is left is dispatching it.
void Serve(const platform::Message& message) {
    if (GKModelessDialog && DialogTakes(message)) return;
    if (GKMainWindow && AcceleratorTakes(message)) return;
    platform::DispatchWindowMessage(message);
}

// The frame's latch keeps one key and one character (GKInputState), so a second one served in the
// same pump would overwrite the first and the player's keystroke would be lost. It stays queued
// for the next frame instead. Auto-repeats are served as they come: held back, a key kept down
// would pile up repeats that go on acting after it is let go.
struct KeysServed {
    bool key = false;
    bool character = false;

    bool HoldsBack(const platform::Message& m) const {
        if (m.lParam & platform::kKeyWasDown) return false;
        switch (m.message) {
            case platform::WM_KEYDOWN:
            case platform::WM_SYSKEYDOWN:
                return key || character;
            case platform::WM_CHAR:
            case platform::WM_SYSCHAR:
                return character;
            default:
                return false;
        }
    }
    // A modifier's press does not take the frame's key: the key it goes with follows at once.
    static bool IsModifier(uintptr_t vk) {
        return vk == uintptr_t(platform::VK_SHIFT) || vk == uintptr_t(platform::VK_CONTROL) ||
               vk == uintptr_t(platform::VK_MENU) ||
               (vk >= uintptr_t(platform::VK_LSHIFT) && vk <= uintptr_t(platform::VK_RMENU));
    }
    void Note(const platform::Message& m) {
        key = key || ((m.message == platform::WM_KEYDOWN || m.message == platform::WM_SYSKEYDOWN) &&
                      !IsModifier(m.wParam));
        character = character || m.message == platform::WM_CHAR || m.message == platform::WM_SYSCHAR;
    }
};

bool Inactive() {
    return GKMainWindow && (platform::ActiveWindow() == 0 || platform::IsWindowMinimised(GKMainWindow));
}

void StopEverySound() {
    GKSoundStop(kSoundAllDevices);
    GKSoundSuspend(kSoundAllDevices, 1);
}

}  // namespace

bool GKPumpMessages(int32_t ms, bool pauseWhenInactive) {
    uint32_t deadline = Deadline(ms);
    GKLastPumpTime = deadline;
    bool paused = false;
    bool quit = false;
    platform::Message message;
    KeysServed keys;
    bool holding = false;
    for (;;) {
        if (holding) {
            // The queue waits behind the held key: sleep out the frame.
            uint32_t now = platform::TimeGetTime();
            if (platform::TimeReached(now, deadline)) break;
            platform::SleepMs(deadline - now);
            continue;
        }
        if (platform::PeekWindowMessage(message, platform::PeekMode::Keep) && keys.HoldsBack(message)) {
            holding = true;
            continue;
        }
        if (platform::PeekWindowMessage(message, platform::PeekMode::Remove)) {
            keys.Note(message);
            Serve(message);
            if (message.message == platform::WM_QUIT) {
                quit = true;
                break;
            }
            continue;
        }
        if (pauseWhenInactive && Inactive()) {
            StopEverySound();
            paused = true;
            if (!platform::GetWindowMessage(message)) {
                quit = true;
                break;
            }
            Serve(message);
            continue;
        }
        if (paused) {
            int32_t shape = GKSetCursorShape(GKCursorQuery, -1);
            GKSetCursorShape(GKCursorWait, -1);
            GKSoundSuspend(kSoundAllDevices, 0);
            GKSetCursorShape(shape, -1);
            paused = false;
        }
        uint32_t now = platform::TimeGetTime();
        if (platform::TimeReached(now, deadline)) break;
        // Sleep until the deadline or the next message instead of polling.
        platform::WaitForMessage(deadline);
    }
    if (quit) GKExitCode = static_cast<int>(message.wParam);
    if (GKPumpCursorRestore) {
        GKSetCursorShape(GKPumpCursorRestore, -1);
        GKPumpCursorRestore = 0;
    }
    GKLastPumpTime = platform::TimeGetTime();
    return GKMainWindow != 0 && !quit;
}

void GKResetPumpForTest() {
    GKLastPumpTime = 0;
    GKPumpCursorRestore = 0;
}
