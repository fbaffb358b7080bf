#pragma once
#include <cstdint>

#include "graphics/GKBitmap.h"
#include "graphics/GKColor.h"
#include "graphics/GKDrawFlags.h"
#include "graphics/GKRect.h"
#include "platform/Window.h"

class GKBitmapTable;
class GKDirty;
class GKFont;
class GKPalette;
// Opaque drawing context of the window layer; plain buffers have none.
struct GKDeviceContext;

enum GKBufferKind : uint32_t {
    GKBufferPlain = 1,
    GKBufferWindow = 2,  // GKWinBuffer
    GKBufferScreen = 3,  // the main screen buffer
};

// The drawing surface: a rectangle of 8-bit palette indices or 16-bit pixels with a clip
// rectangle, a current colour, draw flags, a font, an origin and an optional dirty list. Every
// buffer sits on one ring list reached through GKCurrentBuffer. Drawing brackets its pixel access
// with Prepare(0) / Unprepare(0); presenting with Prepare(1) / Unprepare(1).
//
// Every operation that could change or draw into GKNullBuffer returns at once on it.
class GKBuffer {
public:
    // bytesPerPixel = bitsPerPixel / 8; stride = bytesPerPixel * width rounded up to 4. The new
    // buffer joins the ring after the current buffer and becomes current only when there is none.
    GKBuffer(int width, int height, int bitsPerPixel, bool allocateNow);
    // A buffer of the source's size, depth, colour, flags, font and pixel format that presents
    // into the source. `source` must not be null.
    GKBuffer(const GKBuffer* source, bool allocateNow);
    GKBuffer(const GKBuffer&) = delete;
    GKBuffer& operator=(const GKBuffer&) = delete;

    // The largest buffer that gets pixels: a bitmap's sizes are 16-bit, so at most kMaxHeight rows
    // and a stride of at most 32767 bytes (16,382 pixels a row at 16 bits).
    static constexpr int kMaxHeight = 32767;
    static int MaxWidth(int bitsPerPixel);

    // The twenty operations, in slot order.
    virtual ~GKBuffer();
    virtual void Present(const GKRect* rect);
    virtual void Prepare(int mode);
    virtual void Unprepare(int mode);
    virtual void RealizePalette(int modeBits);
    virtual void SetPalette(const GKPalette* palette);
    // Draws bm's top-left pixel (before mirroring) at (x, y); orient is GKOrientFlags. May
    // convert bm's pixels or colour table in place to this buffer's pixel format.
    virtual void Draw(GKBitmap* bm, int x, int y, int orient);
    // Outline in the current colour, or with GKDrawFill a fill through the fill loops.
    virtual void DrawRect(const GKRect* r);
    virtual GKDeviceContext* GetMemoryDC();
    virtual void ReservedHook(GKDeviceContext* dc);
    virtual platform::WindowId GetWindow();
    virtual void Paint(platform::WindowId window, GKDeviceContext* dc);
    virtual int GetPixelFormat() const;
    virtual void SetPixelFormat(int format);
    virtual void CopyTo(const GKRect* src, GKBuffer* dst, const GKRect* dstRect);
    // The dirty-list slots: they create an empty list when the buffer has none and hand the
    // rectangle (cut to the clip rectangle when `clip`) to the list.
    virtual void AddDirtyLine(const int line[4], bool clip);
    virtual void AddDirtyRect(const GKRect* r, bool clip);
    virtual void AddDirty(int x, int y, int w, int h, bool clip);
    virtual void FlushDirty(bool clearAfter);
    virtual void ClearDirty();

    void AllocateImage();
    // Makes b current; returns the buffer it replaces.
    static GKBuffer* SelectBuffer(GKBuffer* b);
    // Present of the whole of b (null: the current buffer).
    static void PresentWhole(GKBuffer* b);
    void SetOutput(GKBuffer* output) { this->output_ = output; }

    // A view of the buffer as a bitmap: size, depth, stride, pixels, the palette's colour table
    // (or null) and the 565 flag when the buffer is 565.
    GKBitmap GetBitmap() const;

    void GetClipRect(GKRect* out) const;
    void GetClipRectLTRB(GKRectLTRB* out) const;
    // The pointer forms clamp the caller's rectangle in place.
    void SetClipRect(GKRect* r);
    void SetClipRectXYWH(int x, int y, int w, int h);
    void SetClipRectLTRB(GKRectLTRB* r);

    // Returns the previous stored colour.
    GKColor SetColor(GKColor c);
    // Both return old flags & bits; a bits argument above bit 15 is a query of the whole word.
    uint32_t SetFlags(uint32_t bits);
    uint32_t ClearFlags(uint32_t bits);
    // Clamped to 0..1; returns the previous opacity.
    float SetOpacity(float opacity);
    GKFont* SetFont(GKFont* font);
    void SetShapeColor(uint32_t out[3], uint32_t red, uint32_t green, uint32_t blue);
    void SetOrigin(int x, int y);
    void GetOrigin(int* x, int* y) const;

    // 8-bit index, or the 16-bit value marked with bit 16; 0 outside the buffer.
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(const int point[2]);
    void Clear(GKColor c);

    void DrawScaled(GKBitmap* bm, int x, int y, int w, int h, int orient);
    // Turned a quarter clockwise after mirroring; covers bm.height columns and bm.width rows.
    void DrawRotated(GKBitmap* bm, int x, int y, int orient);
    // Scaled to w x h in its own orientation, then turned: covers h columns and w rows.
    void DrawRotatedScaled(GKBitmap* bm, int x, int y, int w, int h, int orient);

    // Defined with the lines, the frames and the fonts.
    void DrawLine(const int line[4]);
    void DrawFrame(GKBitmapTable* table, int firstCel, const GKRect* rect, uint32_t mode);
    void DrawText(const char* text, int x, int y);

    // Read access for the drawing code of the library.
    uint32_t Kind() const { return kind_; }
    GKBuffer* Next() const { return next_; }
    uint8_t* Pixels() const { return pixels_; }
    GKPalette* Palette() const { return palette_; }
    GKBuffer* Output() const { return output_; }
    GKDirty* Dirty() const { return dirty_; }
    const GKRect& Clip() const { return clip_; }
    int Stride() const { return stride_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    uint32_t Color() const { return color_; }
    uint32_t Flags() const { return flags_; }
    float Opacity() const { return opacity_; }
    uint32_t ShapeRed() const { return shapeRed_; }
    uint32_t ShapeGreen() const { return shapeGreen_; }
    uint32_t ShapeBlue() const { return shapeBlue_; }
    GKFont* Font() const { return font_; }
    bool IsNull() const;
    // True when draws record their rectangles: a dirty list exists and GKDrawDirty is set.
    bool TracksDirty() const { return dirty_ && (flags_ & GKDrawDirty); }

protected:
    // True, with a report naming `who`, when the buffer's pixels could not be handed out as a
    // GKBitmap view (its sizes are 16-bit): such a buffer gets no pixels.
    bool RefuseOversize(const char* who) const;
    // Cuts r to the buffer (0, 0, width, height); false when nothing is left.
    bool ClipToBuffer(GKRect& r) const;
    // Draw's work; false when no loop or conversion ran (an unsupported pairing of depths, an
    // empty table entry, a 1-byte bitmap without colour table), so that a subclass can report it.
    bool DrawBitmap(GKBitmap* bm, int x, int y, int orient);
    // The report of a draw that DrawBitmap could not do: both depths and the modes of the flags.
    void ReportUnsupportedDraw(const GKBitmap* bm) const;
    // Adds (x, y, w, h) cut to the clip rectangle to the dirty list when tracking.
    void RecordDirty(int x, int y, int w, int h);

    uint32_t kind_ = GKBufferPlain;
    GKBuffer* next_ = nullptr;
    uint8_t* pixels_ = nullptr;
    GKPalette* palette_ = nullptr;
    GKBuffer* output_ = nullptr;
    GKDirty* dirty_ = nullptr;
    GKRect clip_;
    int32_t stride_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bytesPerPixel_ = 0;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    uint32_t color_ = 0;
    uint32_t flags_ = GKDrawTransparent;
    float opacity_ = 1.0f;
    uint32_t shapeRed_ = 0;
    uint32_t shapeGreen_ = 0;
    uint32_t shapeBlue_ = 0;
    uint32_t pixelFormat_ = GKPixelFormat555;
    GKFont* font_ = nullptr;

private:
    void InitFields(int width, int height, int bitsPerPixel);
    void LinkIntoRing();
    // Creates an empty dirty list when the buffer has none.
    void EnsureDirtyList();
    void DestroyDirtyList();
};
