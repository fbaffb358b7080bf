/*
 * Returns every part of the platform layer to its initial state by calling each part's reset in
 * turn.
 */
#include "platform/PlatformReset.h"

#include "platform/AudioOutput.h"
#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/ClockDrivenAudio.h"
#include "platform/Cursor.h"
#include "platform/Mci.h"
#include "platform/MessageQueue.h"
#include "platform/Screen.h"
#include "platform/ScriptedInput.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

namespace platform {

void ResetPlatformLayer() {
    ResetWindowsForTest();
    ResetMessageQueueForTest();
    ProcessScriptedInput().Clear();
    DestroyAllCursors();
    ResetScreenForTest();
    SetMciHandlerForTest(nullptr);
    MciShutdown();
    AuxResetForTest();
    UseClockDrivenAudio(false);
    StopAudioCapture();
    SetPulledAudioAvailable(true);
    ClearClipboardFormats();
    ReleaseAllInstancesForTest();
    // Last, so the resets above that still call into the back-end, such as the screen forgetting
    // its pictures, find its state intact.
    CurrentBackend().Reset();
}

}  // namespace platform
