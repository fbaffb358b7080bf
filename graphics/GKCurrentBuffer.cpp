/*
 * Holds the current drawing target and gives the input latch callbacks that read a buffer's ring
 * link, window, origin and size.
 */
#include "graphics/GKCurrentBuffer.h"

#include "core/GKInputState.h"
#include "graphics/GKBuffer.h"
#include "graphics/GKNullBuffer.h"
#include "platform/Window.h"

GKBuffer* GKCurrentBuffer = nullptr;

void GKResetCurrentBuffer() { GKBuffer::SelectBuffer(&GKNullBuffer); }

void GKInstallInputBufferHooks() {
    GKInputBufferHooks hooks;
    hooks.current = [] { return GKCurrentBuffer; };
    hooks.next = [](GKBuffer* b) { return b->Next(); };
    hooks.window = [](GKBuffer* b) { return b->GetWindow(); };
    hooks.visible = [](GKBuffer* b) {
        // A buffer is visible only when it has a window and the platform reports that window as
        // shown.
        return b->GetWindow() != 0 && platform::IsWindowShown(b->GetWindow());
    };
    hooks.origin = [](GKBuffer* b, int32_t& x, int32_t& y) { b->GetOrigin(&x, &y); };
    hooks.size = [](GKBuffer* b, int32_t& w, int32_t& h) {
        w = b->Width();
        h = b->Height();
    };
    GKSetInputBufferHooks(hooks);
}
