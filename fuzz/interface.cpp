#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "platform/headless/TestBackend.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIPushButton.h"
#include "ui/GKInterface.h"

// Loads the bytes as a .gki file (without an animation beside it), runs a mouse pass with a
// click over every button, draws them all, then unloads: a clear refusal or a loaded interface,
// never a read past the record or a button left listed. Widgets ask the platform for cursors, so
// the headless back-end stands in.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool headless = [] {
        platform::UseHeadlessBackend();
        return true;
    }();
    (void)headless;
    static GKBuffer buffer(64, 48, 16, true);
    GKResetUiState();
    GKInterface itf;
    itf.Load(FuzzMemoryFile(data, size, "Fuzz.gki").c_str(), GKIF_ATORIGIN);
    itf.SetBuffer(&buffer);
    for (GKHotspot* h = GKHotspotList.head; h; h = h->next) {
        GKInputState.buffer = &buffer;
        GKInputState.mouseX = h->Bounds().x;
        GKInputState.mouseY = h->Bounds().y;
        GKInputState.left = GKButtonDown | GKButtonPressed;
        GKHotspotProcessMouse(0);
        GKSetButtonState(h->id, 2);
    }
    GKHotspotDrawAll(0, 0);
    itf.Unload();
    if (GKHotspotList.head) __builtin_trap();
    GKInputState = {};
    return 0;
}
