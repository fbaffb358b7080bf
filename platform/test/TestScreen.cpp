/*
 * Implements the screen backend for tests. Switches set from test helpers choose the desktop
 * depth, whether the screen or a mode change fails, and which 16-bit layout the masks report.
 * Uploads are only logged, while Show composes the placed pictures into one frame that ShownFrame
 * returns. Reset puts every switch and record back to its default.
 */
#include "platform/test/TestScreen.h"

#include <algorithm>

#include "platform/ScreenBackends.h"
#include "platform/test/TestBackend.h"

namespace platform {
namespace {

class TestScreen final : public ScreenBackend {
public:
    int depth = 32;
    bool unavailable = false;
    bool windowedFails = false;
    bool fullScreenFails = false;
    bool masks555 = false;
    std::vector<test::PresentRecord> log;
    test::Picture shown;

    bool Available() override { return !unavailable; }
    DisplayMode Desktop() override { return {depth, ScreenSize()}; }
    bool SetFullScreen(bool fullScreen) override { return fullScreen ? !fullScreenFails : !windowedFails; }
    void Masks(uint32_t m[3]) override {
        // Red and green masks take the 5-5-5 layout when masks555 is set and 5-6-5 otherwise; blue
        // is the same in both.
        m[0] = masks555 ? 0x7c00 : 0xf800;
        m[1] = masks555 ? 0x3e0 : 0x7e0;
        m[2] = 0x1f;
    }
    // Only the window and the changed rectangle are kept; the picture itself is not looked at.
    void Upload(WindowId window, const ScreenPicture&, Rect changed) override {
        log.push_back({window, changed});
    }
    void Show(const std::vector<ScreenPlacement>& placements, Size logical) override {
        shown.size = logical;
        // The frame starts all zero at the logical size; a negative size gives an empty frame.
        shown.pixels.assign(size_t(std::max(logical.w, 0)) * size_t(std::max(logical.h, 0)), 0);
        for (const ScreenPlacement& p : placements) {
            const ScreenPicture& pic = *p.picture;
            // Each picture is clipped to the frame, so one at x -3 and 10 wide covers columns 0 to
            // 6; later placements overwrite earlier ones.
            int x0 = std::max(0, p.at.x), y0 = std::max(0, p.at.y);
            int x1 = std::min(logical.w, p.at.x + pic.size.w), y1 = std::min(logical.h, p.at.y + pic.size.h);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    shown.pixels[size_t(y) * logical.w + x] =
                        pic.pixels[size_t(y - p.at.y) * pic.size.w + (x - p.at.x)];
        }
    }
    void Forget(WindowId) override {}
    void Reset() override {
        depth = 32;
        unavailable = windowedFails = fullScreenFails = masks555 = false;
        log.clear();
        shown = {};
    }
};

TestScreen& Impl() {
    static TestScreen screen;
    return screen;
}

}  // namespace

ScreenBackend& TestScreenInstance() { return Impl(); }

namespace test {

void SetDesktopDepth(int bitsPerPixel) { Impl().depth = bitsPerPixel; }
void SetScreenUnavailable(bool unavailable) { Impl().unavailable = unavailable; }
void SetScreenModeFails(bool windowedFails, bool fullScreenFails) {
    Impl().windowedFails = windowedFails;
    Impl().fullScreenFails = fullScreenFails;
}
void SetPresentationMasks555(bool on) { Impl().masks555 = on; }
const std::vector<PresentRecord>& PresentLog() { return Impl().log; }
void ClearPresentLog() { Impl().log.clear(); }

Picture WindowPicture(WindowId window) {
    Picture out;
    if (const ScreenPicture* p = FindScreenPicture(window)) {
        out.size = p->size;
        out.pixels = p->pixels;
    }
    return out;
}

Picture ShownFrame() { return Impl().shown; }

}  // namespace test
}  // namespace platform
