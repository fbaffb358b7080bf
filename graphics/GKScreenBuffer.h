#pragma once
#include <cstdint>
#include <vector>

#include "graphics/GKBuffer.h"

// The screen buffer, GKWinDDBuffer: the game's main buffer. Its pixels live in a drawing surface
// in memory; its primary is the picture of the window it is shown in (platform/Screen.h), shown
// either in a window or full screen. Presenting copies rectangles of the drawing surface to the
// same place in the window's picture; the buffer's origin plays no part.
//
// The drawing surface stays at one address for its whole life, so Prepare and Unprepare only
// keep their nesting counts and never make the pixels come and go.
class GKWinDDBuffer : public GKBuffer {
public:
    // With fullScreen the display is switched to full screen first; with createSurfaces the
    // surfaces are made. Without a screen (CreateDirectDraw fails) the buffer stays empty: size 0,
    // no surfaces.
    GKWinDDBuffer(platform::WindowId window, bool fullScreen, int width, int height, int bitsPerPixel,
                  bool createSurfaces);
    ~GKWinDDBuffer() override;

    void SetWindow(platform::WindowId window) { window_ = window; }
    void CreateSurfaces(bool fullScreen);
    // The drawing surface is made when width and height are non-zero (caps 0x40), else the
    // primary; null on failure.
    void* CreateSurface(int width, int height, int backBuffers, uint32_t caps);

    bool SetDisplayMode(int width, int height, int bitsPerPixel);
    bool RestoreDisplayMode(int width, int height, int bitsPerPixel);
    // Back buffers to use; there is no page flipping here, so always 0 (kept in GKBackBufferCount).
    int CountVideoPages(int wanted);

    void LockPrimary();
    void UnlockPrimary();
    // Presents the whole buffer (there are no back buffers to flip).
    void Flip();
    // The rectangles of rect that are visible: one rectangle, the whole buffer (the window's
    // picture is never covered by other programs). Returns their count.
    int GetClipList(const GKRect* rect, std::vector<GKRect>* out);
    bool ContainsPoint(platform::WindowId window, int x, int y);

    // Slots.
    void Present(const GKRect* rect) override;
    void Prepare(int mode) override;
    void Unprepare(int mode) override;
    void Draw(GKBitmap* bm, int x, int y, int orient) override;
    void DrawRect(const GKRect* r) override;
    platform::WindowId GetWindow() override { return window_; }
    void Paint(platform::WindowId window, GKDeviceContext* dc) override;

    // State, for the main window and for tests.
    bool HasSurfaces() const { return surface_ != nullptr; }
    bool HasPrimary() const { return primary_; }
    int LockCount() const { return lockCount_; }
    int PrimaryLockCount() const { return primaryLockCount_; }
    // Surface locks actually taken and released (the step from 0 to 1 and back).
    int SurfaceLocks() const { return surfaceLocks_; }
    int SurfaceUnlocks() const { return surfaceUnlocks_; }
    uint32_t PrimaryRedMask() const { return primaryMasks_[0]; }

private:
    void ReleaseSurfaces();

    platform::WindowId window_ = 0;
    int32_t lockCount_ = 0;
    bool primary_ = false;
    uint8_t* surface_ = nullptr;  // the drawing surface
    int32_t primaryBytesPerPixel_ = 0;
    int32_t primaryPitch_ = 0;
    int32_t primaryLockCount_ = 0;
    uint32_t primaryMasks_[3] = {};
    int32_t screenX_ = 0;
    int32_t screenY_ = 0;
    int surfaceLocks_ = 0;
    int surfaceUnlocks_ = 0;
};

// Starts the screen (the video system) once; false when there is none, with a report.
bool CreateDirectDraw();
void ReleaseDirectDraw();

// The red, green and blue masks given to every drawing surface.
extern uint32_t GKSurfaceMasks[3];
// The display is in full screen.
extern bool GKFullScreen;
// Back buffers of a full-screen primary; always 0.
extern int GKBackBufferCount;

// Forgets the screen's globals (tests).
void GKResetScreenBufferForTest();
