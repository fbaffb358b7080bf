// The real screen: one renderer on the real window, one streaming texture per window picture,
// composited bottom first at the logical size of the top-level window's client area.
#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/sdl/SdlParts.h"
#include "platform/sdl/SdlWindow.h"

namespace platform {
namespace {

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

    void Upload(WindowId window, const ScreenPicture& picture, Rect changed) {
        if (!EnsureRenderer()) return;
        SDL_Texture*& tex = textures_[window].texture;
        Size& size = textures_[window].size;
        if (tex && size != picture.size) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
        if (!tex) {
            tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                    picture.size.w, picture.size.h);
            size = picture.size;
            if (!tex) return;
            // A new texture holds nothing defined: it gets the whole picture.
            changed = {0, 0, picture.size.w, picture.size.h};
        }
        SDL_Rect r{changed.x, changed.y, changed.w, changed.h};
        const uint16_t* from = picture.pixels.data() + size_t(changed.y) * picture.size.w + changed.x;
        SDL_UpdateTexture(tex, &r, from, picture.size.w * 2);
    }

    void Show(const std::vector<ScreenPlacement>& placements, Size logical) {
        if (!EnsureRenderer()) return;
        SdlSetFullScreen(wantFullScreen_);
        if (logical.w > 0 && logical.h > 0) SDL_RenderSetLogicalSize(renderer_, logical.w, logical.h);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const ScreenPlacement& p : placements) {
            auto it = textures_.find(p.window);
            if (it == textures_.end() || !it->second.texture) {
                Upload(p.window, *p.picture, {0, 0, p.picture->size.w, p.picture->size.h});
                it = textures_.find(p.window);
                if (it == textures_.end() || !it->second.texture) continue;
            }
            SDL_Rect dst{p.at.x, p.at.y, p.picture->size.w, p.picture->size.h};
            SDL_RenderCopy(renderer_, it->second.texture, nullptr, &dst);
        }
        SDL_RenderPresent(renderer_);
    }

    void Forget(WindowId window) {
        auto it = textures_.find(window);
        if (it == textures_.end()) return;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        textures_.erase(it);
    }

    void Reset() { Release(); }

    void Release() {
        for (auto& [window, t] : textures_)
            if (t.texture) SDL_DestroyTexture(t.texture);
        textures_.clear();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        rendererWindow_ = nullptr;
    }

private:
    struct Texture {
        SDL_Texture* texture = nullptr;
        Size size;
    };

    bool EnsureRenderer() {
        SDL_Window* w = SdlMainWindow();
        if (w != rendererWindow_) Release();
        if (!w) return false;
        if (renderer_) return true;
        // Frames are paced by the message pump; waiting for the display would only add to it.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        renderer_ = SdlCreateRenderer(w);
        if (!renderer_) {
            SDL_LogError(SDL_LOG_CATEGORY_RENDER, "cannot draw into the window: %s", SDL_GetError());
            return false;
        }
        rendererWindow_ = w;
        return true;
    }

    SDL_Renderer* renderer_ = nullptr;
    SDL_Window* rendererWindow_ = nullptr;
    std::map<WindowId, Texture> textures_;
    bool wantFullScreen_ = false;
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
void SdlResetScreen() { Impl().Reset(); }

void SdlScreenWindowClosing() { Impl().Release(); }

}  // namespace platform
