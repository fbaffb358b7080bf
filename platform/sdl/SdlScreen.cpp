// The real screen: one renderer on the real window, one streaming texture per window picture,
// composited bottom first at the logical size of the top-level window's client area. With the
// software renderer at the logical size, only the rectangles that changed are redrawn, straight
// from the pictures into the window's surface (on an X11 display, into memory shared with it),
// and sent to the display; other renderers present whole.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Letterbox.h"
#include "platform/SystemInfo.h"
#include "platform/WidePixels.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlParts.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/sdl/X11Present.h"

namespace platform {
namespace {

bool DiagnosticsWanted() { return std::getenv("FANGLERATORS_DEBUG") != nullptr; }

// The overlap of two rectangles in `out`; false when they share no pixel (or either is empty).
// Inline, as the changed rectangles of every frame are cut several times each.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    *out = {x0, y0, x1 - x0, y1 - y0};
    return x1 > x0 && y1 > y0;
}

class SdlScreen final {
public:
    bool Available() { return ScreenSize().w > 0; }

    DisplayMode Desktop() {
        Size size = ScreenSize();  // starts the video system when needed
        SDL_DisplayMode mode;
        int display = 0;
        if (SDL_Window* w = SdlMainWindow()) display = std::max(0, SDL_GetWindowDisplayIndex(w));
        if (size.w <= 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) return {};
        return {int(SDL_BITSPERPIXEL(mode.format)), {mode.w, mode.h}};
    }

    bool SetFullScreen(bool fullScreen) {
        wantFullScreen_ = fullScreen;
        return SdlSetFullScreen(fullScreen);
    }

    void Masks(uint32_t m[3]) {
        m[0] = 0xf800;
        m[1] = 0x7e0;
        m[2] = 0x1f;
    }

    // The rectangle is written into the window's texture when a frame composites through the
    // renderer; a frame drawn straight into the window's surface leaves it owed until then.
    void Upload(WindowId window, const ScreenPicture& picture, Rect changed) {
        if (!EnsureRenderer()) return;
        Texture& t = textures_[window];
        if (t.texture && t.size != picture.size) {
            SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
        }
        const Rect whole{0, 0, picture.size.w, picture.size.h};
        if (!t.texture) {
            t.texture = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STREAMING,
                                          picture.size.w, picture.size.h);
            t.size = picture.size;
            wholeFrame_ = true;
            if (!t.texture) return;
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);  // pictures are opaque
            // A new texture holds nothing defined: it gets the whole picture.
            t.owed.assign(1, whole);
            return;
        }
        if (!t.owed.empty() && t.owed[0] == whole) return;
        if (t.owed.size() >= kOwedLimit)
            t.owed.assign(1, whole);
        else
            t.owed.push_back(changed);
    }

    void Show(const std::vector<ScreenPlacement>& placements, Size logical) {
        if (!EnsureRenderer()) return;
        SdlSetFullScreen(wantFullScreen_);
        UpdateLetterbox(logical);
        for (const ScreenPlacement& p : placements) {
            auto it = textures_.find(p.window);
            if (it == textures_.end() || !it->second.texture)
                Upload(p.window, *p.picture, {0, 0, p.picture->size.w, p.picture->size.h});
        }
        const bool changesOnly = OnlyChangesNeeded(placements, logical);
        // On an X11 display the changes go through memory shared with it, without a wait for
        // the display each frame. The window's surface is then behind: a frame that cannot go
        // that way after such frames is composited whole.
        if (changesOnly && x11_.BeginFrame(rendererWindow_, logical, ChangedPixels(placements, logical))) {
            DrawChangesIntoX11(placements, logical);
            x11_.Send();
            surfaceBehind_ = true;
            CountSent();
        } else if (changesOnly && !surfaceBehind_) {
            // The software renderer draws into the window's surface: only the rectangles that
            // changed are redrawn there and sent to the display. Where the surface takes the
            // textures' words as they are, the pictures are widened straight into it.
            if (SDL_Surface* surface = SurfaceTakingTextureWords()) {
                DrawChangesIntoSurface(placements, logical, surface);
            } else {
                PayOwedUploads(placements);
                CompositeChanges(placements, logical);
                SDL_RenderFlush(renderer_);
            }
            SDL_UpdateWindowSurfaceRects(rendererWindow_, sent_.data(), int(sent_.size()));
            CountSent();
        } else {
            x11_.Settle();  // the display takes the frames sent that way before this one
            PayOwedUploads(placements);
            CompositeWhole(placements);
            SDL_RenderPresent(renderer_);
            surfaceBehind_ = false;
            Size output;
            SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
            sent_.assign(1, SDL_Rect{0, 0, output.w, output.h});
            CountSent();
        }
        if (!firstShown_) {
            firstShown_ = true;
            if (DiagnosticsWanted()) {
                SDL_RendererInfo info;
                const char* name = SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "?";
                std::fprintf(stderr,
                             "screen: renderer %s (made in %.0f ms); first frame %.0f ms after start\n", name,
                             rendererMs_, MsSinceProcessStart());
            }
        }
    }

    // The frame last shown, read back from the display when it went through shared memory,
    // else from the renderer (tests): 0xAARRGGBB, rows top-down.
    bool ReadShown(std::vector<uint32_t>& argb, Size& size) {
        if (x11_.Sending()) return x11_.ReadWindow(argb, size);
        if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &size.w, &size.h) != 0) return false;
        argb.assign(size_t(size.w) * size_t(size.h), 0);
        return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), size.w * 4) ==
               0;
    }

    const Letterbox& Mapping() const { return letterbox_; }
    const PresentCounts& Counts() const { return counts_; }

    void Forget(WindowId window) {
        auto it = textures_.find(window);
        if (it == textures_.end()) return;
        wholeFrame_ = true;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }

    void Reset() { Release(); }

    void Release() {
        x11_.Release();
        surfaceBehind_ = false;
        for (auto& [window, t] : textures_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        textures_.clear();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        rendererWindow_ = nullptr;
        wholeFrame_ = true;
        letterbox_ = {};
    }

private:
    // The picture's place in the window, from the renderer's output size now: the window may
    // have been resized or gone full screen since the last frame.
    void UpdateLetterbox(Size logical) {
        Size output;
        if (logical.w <= 0 || logical.h <= 0 ||
            SDL_GetRendererOutputSize(renderer_, &output.w, &output.h) != 0)
            return;
        SDL_RendererInfo info;
        const bool software =
            SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        letterbox_ = FitPicture(output, logical, software);
    }

    void CountSent() {
        ++counts_.frames;
        counts_.x11Frames = x11_.FramesSent();
        counts_.rectangles += int64_t(sent_.size());
        for (const SDL_Rect& r : sent_) counts_.pixels += int64_t(r.w) * r.h;
    }

    SDL_Rect OnWindow(Rect r) const {
        const Rect w = letterbox_.ToWindow(r);
        return {w.x, w.y, w.w, w.h};
    }

    // Where a picture was composited in the last frame.
    struct Shown {
        WindowId window;
        Point at;
        Size size;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    // Whether redrawing the rectangles that changed makes the whole frame: the renderer keeps
    // what it drew (the software renderer draws into the window's own surface), nothing moved,
    // appeared, went or was resized, and the output is the logical size (no scaling seams).
    bool OnlyChangesNeeded(const std::vector<ScreenPlacement>& placements, Size logical) {
        std::vector<Shown> now;
        for (const ScreenPlacement& p : placements) now.push_back({p.window, p.at, p.picture->size});
        Size output;
        SDL_GetRendererOutputSize(renderer_, &output.w, &output.h);
        SDL_RendererInfo info;
        const bool keeps = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
        const bool same =
            !wholeFrame_ && keeps && now == lastShown_ && logical == lastLogical_ && output == logical;
        lastShown_ = std::move(now);
        lastLogical_ = logical;
        wholeFrame_ = false;
        return same;
    }

    // Whether one picture covers the whole area (then no black shows through it).
    static bool Covered(const std::vector<ScreenPlacement>& placements, const SDL_Rect& area) {
        for (const ScreenPlacement& p : placements) {
            const SDL_Rect place{p.at.x, p.at.y, p.picture->size.w, p.picture->size.h};
            SDL_Rect part;
            if (Overlap(area, place, &part) && part.w == area.w && part.h == area.h) return true;
        }
        return false;
    }

    void CompositeWhole(const std::vector<ScreenPlacement>& placements) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const ScreenPlacement& p : placements) {
            auto it = textures_.find(p.window);
            if (it == textures_.end() || !it->second.texture) continue;
            const SDL_Rect dst = OnWindow({p.at.x, p.at.y, p.picture->size.w, p.picture->size.h});
            SDL_RenderCopy(renderer_, it->second.texture, nullptr, &dst);
        }
    }

    // Calls `visit(area)` with each changed rectangle cut to the screen, in the order they are walked.
    template <class Visit>
    void ForEachChange(const std::vector<ScreenPlacement>& placements, Size logical, Visit visit) const {
        const SDL_Rect screen{0, 0, logical.w, logical.h};
        for (const ScreenPlacement& changedIn : placements) {
            for (const Rect& c : changedIn.picture->changed) {
                const SDL_Rect moved{c.x + changedIn.at.x, c.y + changedIn.at.y, c.w, c.h};
                SDL_Rect area;
                if (Overlap(moved, screen, &area)) visit(area);
            }
        }
    }

    // The pixels of the window the frame's changes cover, counting each changed rectangle.
    int64_t ChangedPixels(const std::vector<ScreenPlacement>& placements, Size logical) const {
        int64_t pixels = 0;
        ForEachChange(placements, logical, [&](const SDL_Rect& area) {
            const SDL_Rect sent = OnWindow({area.x, area.y, area.w, area.h});
            pixels += int64_t(sent.w) * sent.h;
        });
        return pixels;
    }

    // For each changed rectangle on the screen, calls `begin(window rectangle)`, then
    // `fill(area)` where no picture covers it, then `draw(placement, from, to)` for each picture
    // over it, bottom first, with the picture's rectangle and the window's: redrawn so, it holds
    // what a whole composite gives there. Each rectangle goes on the list sent to the display.
    template <class Begin, class Fill, class Draw>
    void WalkChanges(const std::vector<ScreenPlacement>& placements, Size logical, Begin begin, Fill fill,
                     Draw draw) {
        sent_.clear();
        ForEachChange(placements, logical, [&](const SDL_Rect& area) {
            sent_.push_back(OnWindow({area.x, area.y, area.w, area.h}));
            begin(sent_.back());
            if (!Covered(placements, area)) fill(sent_.back());
            for (const ScreenPlacement& p : placements) {
                const SDL_Rect place{p.at.x, p.at.y, p.picture->size.w, p.picture->size.h};
                SDL_Rect part;
                if (!Overlap(area, place, &part)) continue;
                const SDL_Rect from{part.x - p.at.x, part.y - p.at.y, part.w, part.h};
                draw(p, from, OnWindow({part.x, part.y, part.w, part.h}));
            }
        });
    }

    // The changes composited by the renderer from the textures.
    void CompositeChanges(const std::vector<ScreenPlacement>& placements, Size logical) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        WalkChanges(
            placements, logical, [](const SDL_Rect&) {},
            [this](const SDL_Rect& fill) { SDL_RenderFillRect(renderer_, &fill); },
            [this](const ScreenPlacement& p, const SDL_Rect& from, const SDL_Rect& to) {
                auto it = textures_.find(p.window);
                if (it != textures_.end() && it->second.texture)
                    SDL_RenderCopy(renderer_, it->second.texture, &from, &to);
            });
    }

    // The window's surface when the software renderer draws into it at the logical size and it
    // is in the textures' 32-bit format, so that a picture widened into it gives the pixels the
    // renderer's copy of the texture would.
    SDL_Surface* SurfaceTakingTextureWords() {
        if (textureFormat_ != SDL_PIXELFORMAT_ARGB8888 && textureFormat_ != SDL_PIXELFORMAT_RGB888)
            return nullptr;
        SDL_Surface* surface = SDL_GetWindowSurface(rendererWindow_);
        if (!surface || surface->format->format != textureFormat_ || letterbox_.scale != 1) return nullptr;
        return surface;
    }

    // 32-bit pixels the changes are widened into: the window's pixel (x, y) inside `bounds` is
    // at `rows` + (y - bounds.y) * `pitch` + (x - bounds.x) * 4.
    struct WideTarget {
        uint8_t* rows = nullptr;
        int pitch = 0;
        SDL_Rect bounds{};
    };

    // The changes widened from the pictures into the window's surface (the colour the renderer's
    // fill maps to where no picture is), without the textures or the renderer.
    void DrawChangesIntoSurface(const std::vector<ScreenPlacement>& placements, Size logical,
                                SDL_Surface* surface) {
        const bool locks = SDL_MUSTLOCK(surface);
        if (locks && SDL_LockSurface(surface) != 0) return;
        const WideTarget whole{
            static_cast<uint8_t*>(surface->pixels), surface->pitch, {0, 0, surface->w, surface->h}};
        DrawChangesInto(placements, logical, SDL_MapRGBA(surface->format, 0, 0, 0, 255),
                        [&](const SDL_Rect&) { return whole; });
        if (locks) SDL_UnlockSurface(surface);
    }

    // The changes widened into the images sent to the X11 display, each changed rectangle where
    // the display's link places it (black is 0 there). At the logical size every rectangle sent
    // lies in the window; the link refuses one that does not.
    void DrawChangesIntoX11(const std::vector<ScreenPlacement>& placements, Size logical) {
        DrawChangesInto(placements, logical, 0, [&](const SDL_Rect& sent) {
            const X11Present::Place place = x11_.Add(sent);
            return place.rows ? WideTarget{place.rows, place.pitch, sent} : WideTarget{};
        });
    }

    // The changes widened from the pictures into the targets `place(window rectangle)` gives
    // for each changed rectangle, `black` where no picture is.
    template <class Place>
    void DrawChangesInto(const std::vector<ScreenPlacement>& placements, Size logical, uint32_t black,
                         Place place) {
        WideTarget target;
        auto row = [&](int x, int y) {
            return reinterpret_cast<uint32_t*>(target.rows + int64_t(y - target.bounds.y) * target.pitch) +
                   (x - target.bounds.x);
        };
        WalkChanges(
            placements, logical, [&](const SDL_Rect& sent) { target = place(sent); },
            [&](const SDL_Rect& fill) {
                SDL_Rect cut;
                if (!target.rows || !Overlap(fill, target.bounds, &cut)) return;
                for (int y = 0; y < cut.h; ++y) std::fill_n(row(cut.x, cut.y + y), cut.w, black);
            },
            [&](const ScreenPlacement& p, const SDL_Rect& from, const SDL_Rect& to) {
                SDL_Rect cut;
                if (!target.rows || !Overlap(to, target.bounds, &cut)) return;
                const int width = p.picture->size.w;
                const uint16_t* source = p.picture->pixels.data() + size_t(from.y + cut.y - to.y) * width +
                                         size_t(from.x + cut.x - to.x);
                WidenRgb565Rect(source, width, row(cut.x, cut.y), target.pitch, cut.w, cut.h);
            });
    }

    // Writes into each shown picture's texture the rectangles it is owed.
    void PayOwedUploads(const std::vector<ScreenPlacement>& placements) {
        for (const ScreenPlacement& p : placements) {
            auto it = textures_.find(p.window);
            if (it == textures_.end() || !it->second.texture) continue;
            for (const Rect& r : it->second.owed) WriteTexture(it->second.texture, *p.picture, r);
            it->second.owed.clear();
        }
    }

    // The texture is in a format the renderer draws natively: 32-bit rows are widened straight
    // into the locked texture, which SDL then holds without its per-update conversion set-up.
    void WriteTexture(SDL_Texture* tex, const ScreenPicture& picture, Rect changed) {
        SDL_Rect r{changed.x, changed.y, changed.w, changed.h};
        const uint16_t* from = picture.pixels.data() + size_t(changed.y) * picture.size.w + changed.x;
        if (textureFormat_ == SDL_PIXELFORMAT_RGB565) {
            SDL_UpdateTexture(tex, &r, from, picture.size.w * 2);
            return;
        }
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(tex, &r, &pixels, &pitch) != 0) return;
        WidenRgb565Rect(from, picture.size.w, static_cast<uint32_t*>(pixels), pitch, changed.w, changed.h);
        SDL_UnlockTexture(tex);
    }

    struct Texture {
        SDL_Texture* texture = nullptr;
        Size size;
        std::vector<Rect> owed;  // picture rectangles not yet written into the texture
    };
    // Past this many owed rectangles the texture is owed the whole picture instead.
    static constexpr size_t kOwedLimit = 64;

    bool EnsureRenderer() {
        SDL_Window* w = SdlMainWindow();
        if (w != rendererWindow_) Release();
        if (!w) return false;
        if (renderer_) return true;
        // Frames are paced by the message pump; waiting for the display would only add to it.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        const uint64_t before = SDL_GetPerformanceCounter();
        renderer_ = SdlCreateRenderer(w);
        rendererMs_ =
            double(SDL_GetPerformanceCounter() - before) * 1000.0 / double(SDL_GetPerformanceFrequency());
        if (!renderer_) {
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "cannot draw into the window: %s", SDL_GetError());
            return false;
        }
        rendererWindow_ = w;
        ChooseTextureFormat();
        return true;
    }

    // The software renderer draws into the window's surface: textures in the surface's own
    // 32-bit format are copied without conversion (a converting blit sets itself up again after
    // every update). Other renderers take RGB565 when they draw it natively. Pictures are
    // converted on upload into a 32-bit texture; failing all that, SDL converts RGB565.
    void ChooseTextureFormat() {
        textureFormat_ = SDL_PIXELFORMAT_RGB565;
        rgb565Native_ = false;
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer_, &info) != 0) return;
        const uint32_t surface = SDL_GetWindowPixelFormat(rendererWindow_);
        const bool software = info.flags & SDL_RENDERER_SOFTWARE;
        uint32_t wide = 0;
        for (uint32_t i = 0; i < info.num_texture_formats; ++i) {
            const uint32_t f = info.texture_formats[i];
            if (f == SDL_PIXELFORMAT_RGB565) rgb565Native_ = true;
            const bool is32 = f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_RGB888;
            if (is32 && (!wide || f == surface)) wide = f;
        }
        if (software && wide == surface)
            textureFormat_ = wide;
        else if (!rgb565Native_ && wide)
            textureFormat_ = wide;
    }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* rendererWindow_ = nullptr;
    std::map<WindowId, Texture> textures_;
    bool wantFullScreen_ = false;
    bool wholeFrame_ = true;  // the next frame is composited whole
    uint32_t textureFormat_ = SDL_PIXELFORMAT_RGB565;
    bool rgb565Native_ = false;
    bool firstShown_ = false;  // for the start-up diagnostic
    double rendererMs_ = 0;
    std::vector<Shown> lastShown_;
    std::vector<SDL_Rect> sent_;  // the window rectangles the last frame sent to the display
    PresentCounts counts_;
    X11Present x11_;
    bool surfaceBehind_ = false;  // frames went to the display past the window's surface
    Size lastLogical_;
    Letterbox letterbox_;  // where the pictures were last shown in the window
};

SdlScreen& Impl() {
    static SdlScreen screen;
    return screen;
}

}  // namespace

bool SdlScreenAvailable() { return Impl().Available(); }
DisplayMode SdlDesktopMode() { return Impl().Desktop(); }
bool SdlScreenSetFullScreen(bool fullScreen) { return Impl().SetFullScreen(fullScreen); }
void SdlPresentationMasks(uint32_t masks[3]) { Impl().Masks(masks); }
void SdlUploadPicture(WindowId window, const ScreenPicture& picture, Rect changed) {
    Impl().Upload(window, picture, changed);
}
void SdlShowPictures(const std::vector<ScreenPlacement>& placements, Size logical) {
    Impl().Show(placements, logical);
}
void SdlForgetPicture(WindowId window) { Impl().Forget(window); }
bool SdlReadShownFrame(std::vector<uint32_t>& argb, Size& size) { return Impl().ReadShown(argb, size); }
void SdlResetScreen() { Impl().Reset(); }
Letterbox SdlLetterbox() { return Impl().Mapping(); }
PresentCounts SdlPresentCounts() { return Impl().Counts(); }

void SdlScreenWindowClosing() { Impl().Release(); }

}  // namespace platform
