/*
 * Runs the game's screen buffer: a zeroed 16-bit drawing surface in memory whose rectangles are
 * copied to a window's picture. Construction starts the screen once, may switch to full screen,
 * then makes the primary before the drawing surface, because the surface's pixel format is read
 * from the masks the primary leaves in GKSurfaceMasks. Prepare/Unprepare and
 * LockPrimary/UnlockPrimary only keep nesting counts, and ReleaseSurfaces unwinds both before
 * freeing. The started and full-screen flags are process-wide, so every screen buffer shares them.
 */
#include "graphics/GKScreenBuffer.h"

#include <algorithm>

#include "core/GKError.h"
#include "core/GKInputState.h"
#include "core/GKMemory.h"
#include "platform/Screen.h"

uint32_t GKSurfaceMasks[3] = {};
bool GKFullScreen = false;
int GKBackBufferCount = 0;

namespace {

bool screenStarted = false;

constexpr uint32_t kCapsPrimary = 0x200;
constexpr uint32_t kCapsOffScreen = 0x40;

}  // namespace

// Only the first successful call asks the platform; later calls return true at once until
// ReleaseDirectDraw clears the flag, and a failure reports and lets the next call try again.
bool CreateDirectDraw() {
    if (!screenStarted) {
        if (!platform::ScreenAvailable()) {
            GKReportError("Failed to create the IDirectDraw object.");
            return false;
        }
        screenStarted = true;
    }
    return screenStarted;
}

void ReleaseDirectDraw() { screenStarted = false; }

void GKResetScreenBufferForTest() {
    screenStarted = false;
    GKFullScreen = false;
    GKBackBufferCount = 0;
    std::fill(GKSurfaceMasks, GKSurfaceMasks + 3, 0u);
}

GKWinDDBuffer::GKWinDDBuffer(platform::WindowId window, bool fullScreen, int w, int h, int bitsPerPixel,
                             bool createSurfaces)
    : GKBuffer(0, 0, 0, false) {
    kind_ = GKBufferScreen;
    window_ = window;
    if (!CreateDirectDraw()) return;
    width_ = w;
    height_ = h;
    bytesPerPixel_ = bitsPerPixel / 8;
    // SetDisplayMode runs before any surface exists, so it has nothing to release or rebuild.
    if (fullScreen) SetDisplayMode(w, h, bitsPerPixel);
    if (createSurfaces) CreateSurfaces(fullScreen);
    clip_ = {0, 0, width_, height_};
}

GKWinDDBuffer::~GKWinDDBuffer() {
    GKInputForgetBuffer(this);
    // The base destructor frees `pixels`; the drawing surface is this buffer's own to free.
    ReleaseSurfaces();
    // The desktop comes back when the last screen buffer goes; a buffer that replaces another
    // keeps the display as it is.
    bool another = false;
    // Walks the ring reached by Next() back to this buffer looking for another screen buffer; only
    // when none is left does full screen end, and the flag is cleared only if the platform call
    // succeeds.
    for (GKBuffer* b = next_; b != this; b = b->Next()) another |= b->Kind() == GKBufferScreen;
    if (!another && screenStarted && GKFullScreen && platform::SetScreenFullScreen(false))
        GKFullScreen = false;
}

void* GKWinDDBuffer::CreateSurface(int w, int h, int backBuffers, uint32_t caps) {
    (void)backBuffers;  // no page flipping: GKBackBufferCount is always 0
    // Zero width and height select the primary whatever the caps; nothing is allocated and this is
    // returned only as a non-null marker, sized from the window's client area when that is
    // non-empty.
    if (w == 0 && h == 0) {
        // The primary: the window's picture, in the presentation layout.
        if (window_) {
            platform::Rect client = platform::WindowRect(window_);
            if (client.w && client.h) {
                width_ = client.w;
                height_ = client.h;
            }
        }
        platform::PresentationMasks(primaryMasks_);
        primaryBytesPerPixel_ = 2;
        primaryPitch_ = width_ * 2;
        primary_ = true;
        return this;
    }
    if (!(caps & kCapsOffScreen)) return nullptr;
    width_ = w;
    height_ = h;
    bytesPerPixel_ = 2;
    // Rows are padded to a multiple of 4 bytes: width 3 gives 6 bytes, (6 + 3) & ~3 = 8.
    stride_ = (2 * w + 3) & ~3;
    if (RefuseOversize("GKScreenBuffer")) return nullptr;
    GKFree(surface_);
    surface_ = static_cast<uint8_t*>(GKAlloc(size_t(stride_) * size_t(h), GKAllocZero));
    if (!surface_) return nullptr;
    pixels_ = surface_;
    // A red mask of 0x7c00 means 555; anything else, including 0 before any primary has set the
    // masks, means 565.
    SetPixelFormat(GKSurfaceMasks[0] == 0x7c00 ? GKPixelFormat555 : GKPixelFormat565);
    return surface_;
}

void GKWinDDBuffer::CreateSurfaces(bool fullScreen) {
    // The size is captured first because making the primary may replace width_ and height_ with
    // the client size; the drawing surface takes the requested size back.
    const int w = width_, h = height_;
    if (!CreateSurface(0, 0, GKBackBufferCount, kCapsPrimary)) {
        if (fullScreen) GKReportError("Failed to create the primary surface!");
        return;
    }
    // Every drawing surface takes the layout of the primary (always 16-bit here).
    std::copy(primaryMasks_, primaryMasks_ + 3, GKSurfaceMasks);
    if (!CreateSurface(w, h, 0, kCapsOffScreen)) GKReportError("Failed to create back buffer surface.");
}

// Locks are unwound first so both counts end at 0 and the primary's screen origin is cleared;
// pixels_ is cleared because it points into the surface being freed.
void GKWinDDBuffer::ReleaseSurfaces() {
    while (primaryLockCount_ > 0) UnlockPrimary();
    while (lockCount_ > 0) Unprepare(0);
    if (window_) platform::ForgetWindowPicture(window_);
    primary_ = false;
    GKFree(surface_);
    surface_ = nullptr;
    pixels_ = nullptr;
}

bool GKWinDDBuffer::SetDisplayMode(int w, int h, int bitsPerPixel) {
    (void)w, (void)h, (void)bitsPerPixel;  // the desktop keeps its mode; the picture is scaled to it
    if (!screenStarted && !CreateDirectDraw()) return false;
    if (GKFullScreen) return true;
    // Surfaces are rebuilt after the switch only if some existed, which is not so during
    // construction.
    const bool hadSurfaces = surface_ || primary_;
    ReleaseSurfaces();
    GKFullScreen = true;
    if (!platform::SetScreenFullScreen(true)) {
        GKReportError("Failed to set display mode.");
        return false;
    }
    if (hadSurfaces) CreateSurfaces(true);
    return true;
}

bool GKWinDDBuffer::RestoreDisplayMode(int w, int h, int bitsPerPixel) {
    if (!GKFullScreen) return true;
    if (!screenStarted) return false;
    ReleaseSurfaces();
    if (!platform::SetScreenFullScreen(false)) {
        GKReportError("Failed to restore the display mode.");
        return false;
    }
    GKFullScreen = false;
    width_ = w;
    height_ = h;
    CreateSurfaces(false);
    // Set again after CreateSurfaces so the buffer keeps the requested size whatever the primary
    // took from the window.
    width_ = w;
    height_ = h;
    bytesPerPixel_ = bitsPerPixel / 8;
    return true;
}

int GKWinDDBuffer::CountVideoPages(int) {
    GKBackBufferCount = 0;
    return 0;
}

void GKWinDDBuffer::Prepare(int mode) {
    if (mode == 1) return;
    if (mode == 2) LockPrimary();
    // Only the step from 0 to 1 counts as a surface lock and repoints pixels_; nested calls only
    // count.
    if (++lockCount_ == 1 && surface_) {
        ++surfaceLocks_;
        pixels_ = surface_;
    }
}

void GKWinDDBuffer::Unprepare(int mode) {
    if (mode == 1) return;
    if (mode == 2) UnlockPrimary();
    // An unbalanced call stops at 0; in mode 2 the primary is still unlocked first.
    if (lockCount_ == 0) return;
    if (--lockCount_ == 0 && surface_) ++surfaceUnlocks_;
}

void GKWinDDBuffer::LockPrimary() {
    // Only the first lock of an existing primary sets the screen origin: 0,0 in full screen, else
    // the client area's top-left on screen.
    if (++primaryLockCount_ != 1 || !primary_) return;
    screenX_ = screenY_ = 0;
    if (!GKFullScreen && window_) {
        platform::Point o = platform::ClientToScreen(window_, {0, 0});
        screenX_ = o.x;
        screenY_ = o.y;
    }
}

void GKWinDDBuffer::UnlockPrimary() {
    if (primaryLockCount_ == 0) return;
    if (--primaryLockCount_ == 0) screenX_ = screenY_ = 0;
}

void GKWinDDBuffer::Present(const GKRect* rect) {
    if (!surface_ || !rect) return;
    // Clipped in 64 bits so x + w cannot overflow: {-5, 10, 20, 5} on a 640-wide buffer becomes
    // {0, 10, 15, 5}, used as both source and destination.
    int64_t x0 = std::max(rect->x, 0), y0 = std::max(rect->y, 0);
    int64_t x1 = std::min<int64_t>(int64_t(rect->x) + rect->w, width_);
    int64_t y1 = std::min<int64_t>(int64_t(rect->y) + rect->h, height_);
    if (x1 <= x0 || y1 <= y0) return;
    platform::Rect r{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
    platform::PresentPixels(window_, reinterpret_cast<const uint16_t*>(surface_), stride_, GetPixelFormat(),
                            r, r);
}

void GKWinDDBuffer::Paint(platform::WindowId window, GKDeviceContext* dc) {
    // The window's picture needs no device context here: a paint request is enough.
    (void)dc;
    if (window != window_) return;
    // Raised directly rather than through Prepare, so neither the surface counters nor the primary
    // lock change while PresentWhole runs.
    ++lockCount_;
    PresentWhole(this);
    --lockCount_;
}

void GKWinDDBuffer::Flip() { PresentWhole(this); }

int GKWinDDBuffer::GetClipList(const GKRect* rect, std::vector<GKRect>* out) {
    (void)rect;
    if (out) *out = {GKRect{0, 0, width_, height_}};
    return 1;
}

bool GKWinDDBuffer::ContainsPoint(platform::WindowId window, int x, int y) {
    if (window != window_ || !platform::IsWindowShown(window)) return false;
    // Offset by the origin in 64 bits so large coordinates cannot overflow before the bounds
    // check.
    const int64_t px = int64_t(x) + originX_, py = int64_t(y) + originY_;
    return px >= 0 && py >= 0 && px < width_ && py < height_;
}

void GKWinDDBuffer::Draw(GKBitmap* bm, int x, int y, int orient) {
    // A null bitmap is ignored; a draw DrawBitmap refuses is reported with each set flag: 0x1
    // transparent, 0x100 remapped, 0x80 z-buffered, 0x4 translucent, 0x200 XOR, or copy when none
    // is set.
    if (!bm || DrawBitmap(bm, x, y, orient)) return;
    const uint32_t f = flags_;
    GKReportError(
        "GKBuffer::Draw(Bitmap)\nThe following draw mode is not supported when drawing a %d bit bitmap to a "
        "%d "
        "bit buffer.\n%s%s%s%s%s%s",
        bm->bytesPerPixel * 8, bytesPerPixel_ * 8, f == 0 ? "*  Copy" : "",
        (f & 0x1) ? "*  Transparent " : "", (f & 0x100) ? "*  Remapped " : "",
        (f & 0x80) ? "*  ZBuffering " : "", (f & 0x4) ? "*  Translucent " : "",
        (f & 0x200) ? "*  XOR'd " : "");
}

void GKWinDDBuffer::DrawRect(const GKRect* r) { GKBuffer::DrawRect(r); }
