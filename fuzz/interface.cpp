#include <cstddef>
#include <cstdint>

#include "FuzzFile.h"
#include "core/GKInputState.h"
#include "graphics/GKAnimWriter.h"
#include "graphics/GKBuffer.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/headless/TestBackend.h"
#include "ui/GKHotspot.h"
#include "ui/GKIButton.h"
#include "ui/GKIPushButton.h"
#include "ui/GKInterface.h"

namespace {

// The animation the seeds' interfaces name, written once beside their file under each of those
// names (and the working folder moved there, where names are looked up): 48 frames of filled
// rectangles in sequences of three, so that every button's looks draw.
void WriteAnimations() {
    GKAnimSource anim;
    anim.width = 64;
    anim.height = 48;
    for (uint16_t i = 0; i < 48; ++i) {
        const int16_t w = int16_t(8 + i % 24), h = int16_t(6 + i % 16);
        anim.frames.push_back(
            {0, 0, w, h, {GKAnimRectangle, 0, 0, uint16_t(w), uint16_t(h), i, uint16_t(0x8000 | (i * 683))}});
        if (i % 3 == 0) anim.sequences.push_back({i, uint16_t(i / 3 + 1)});
    }
    for (const char* name : {"DemoAnim.gka", "a.gka", "x.gka"})
        GKWriteAnim((FuzzDirectory() + "/" + name).c_str(), anim);
    platform::SetCurrentDirectory(FuzzDirectory());
}

}  // namespace

// Loads the bytes as a .gki file (with an animation beside it), runs a mouse pass with a click
// over every button, draws them all, then unloads: a clear refusal or a loaded interface, never a
// read past the record or a button left listed. Widgets ask the platform for cursors, so the
// headless back-end stands in, on its virtual clock so that no input's path hangs on the time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool headless = [] {
        platform::UseHeadlessBackend();
        platform::UseVirtualClock(true);
        WriteAnimations();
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
