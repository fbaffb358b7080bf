#pragma once
#include <cstdint>

#include "graphics/GKBuffer.h"
#include "graphics/GKGraphicsTable.h"
#include "graphics/GKPalette.h"

// A buffer whose pixels live in a bitmap made through the graphics function table, shown in a
// window (when it has one) by copying rectangles into the window's picture, stretched to the
// window's client size with draw flag 0x40. 16-bit window buffers are 555 to begin with; 8-bit
// ones get a palette of the system colours and are shown through it.
class GKWinBuffer : public GKBuffer {
public:
    GKWinBuffer(int width, int height, int bitsPerPixel, bool allocateNow);
    // The window's client size; bits 0 means the screen's depth.
    GKWinBuffer(platform::WindowId window, int bitsPerPixel, bool allocateNow);
    GKWinBuffer(const GKBuffer* source, bool allocateNow);
    ~GKWinBuffer() override;

    void AllocateImage();
    void SetWindow(platform::WindowId window) { window_ = window; }

    // Slots.
    void Present(const GKRect* rect) override;
    void Prepare(int mode) override;
    void Unprepare(int mode) override;
    void RealizePalette(int modeBits) override;
    void SetPalette(const GKPalette* palette) override;
    // An 8-bit buffer whose window shows its picture alone: the pixels are shown through the
    // palette's entries as they are, without the system colours of the window palette.
    void SetColorTable(const GKPalette& palette);
    // There are no device contexts: text is drawn with the library's fonts.
    GKDeviceContext* GetMemoryDC() override { return nullptr; }
    void ReservedHook(GKDeviceContext*) override {}
    platform::WindowId GetWindow() override { return window_; }
    void Paint(platform::WindowId window, GKDeviceContext* dc) override;

    // The first window buffer of the ring shown in this window; null for none or a null window.
    static GKWinBuffer* FromWindow(platform::WindowId window);

    // For tests: how deep the present bracket is, and how often the window was taken and let go.
    int PrepareCount() const { return prepareCount_; }
    int WindowTakes() const { return windowTakes_; }
    int WindowReleases() const { return windowReleases_; }

private:
    void InitOwnFields();

    platform::WindowId window_ = 0;
    GKBitmapHandle bitmap_ = nullptr;
    int prepareCount_ = 0;
    int windowTakes_ = 0;
    int windowReleases_ = 0;
};

// The program's one window palette, made from a GKPalette: its entries as the window system
// takes them (system colours at both ends, the rest marked not to collapse, and made distinct
// from the system colours), and a copy of the palette it was made from.
struct GKWindowPaletteState {
    bool exists = false;
    GKPalette::Entry entries[256] = {};
    GKPalette source;
    int made = 0;  // how often it was made
};
extern GKWindowPaletteState GKWindowPalette;

// The window-palette entries of a palette: a copy with the 20 system colours in 0-9 and 246-255;
// 10-245 flagged 4 (no collapse), each equal to one of 246-255 nudged one step darker.
void GKWindowPaletteEntries(const GKPalette& palette, GKPalette::Entry out[256]);

// Makes the window palette from `palette` unless it is made from an equal one and mode is 0, and
// realises it in the program's windows by the mode's bits (0 means 7): 1 clear to black, 2 select
// and realise, 4 redraw, 8 update colours. True-colour pictures need no realising, so only the
// redraw of bit 4 ever does anything, and only on a palette display.
void GKRealizePalette(const GKPalette* palette, int mode);

// Deletes every window buffer still on the ring (at exit).
void GKWinBufferManager();

// Forgets the window palette (tests).
void GKResetWindowPaletteForTest();
