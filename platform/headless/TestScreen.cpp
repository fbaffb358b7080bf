#include "platform/headless/TestScreen.h"

#include <algorithm>
#include <cstring>

#include "platform/Clock.h"
#include "platform/headless/HeadlessScreen.h"

namespace platform {

void HeadlessScreen::Masks(uint32_t m[3]) const {
    m[0] = masks555 ? 0x7c00 : 0xf800;
    m[1] = masks555 ? 0x3e0 : 0x7e0;
    m[2] = 0x1f;
}

void HeadlessScreen::Show(const std::vector<ScreenPlacement>& placements, Size logical) {
    shown.size = logical;
    // Cleared by memset, not a fill: the sanitised tests run this unoptimised at every present,
    // where an element-wise fill of the screen cost more than the whole game's frame.
    const size_t count = size_t(std::max(logical.w, 0)) * size_t(std::max(logical.h, 0));
    shown.pixels.resize(count);
    std::memset(shown.pixels.data(), 0, count * sizeof(shown.pixels[0]));
    for (const ScreenPlacement& p : placements) {
        const ScreenPicture& pic = *p.picture;
        int x0 = std::max(0, p.at.x), y0 = std::max(0, p.at.y);
        int x1 = std::min(logical.w, p.at.x + pic.size.w), y1 = std::min(logical.h, p.at.y + pic.size.h);
        if (x1 <= x0) continue;
        // Row by row: the whole screen is composed at every present, so this runs for every frame
        // of every scripted test.
        for (int y = y0; y < y1; ++y) {
            const auto* from =
                pic.pixels.data() + size_t(y - p.at.y) * size_t(pic.size.w) + size_t(x0 - p.at.x);
            std::copy(from, from + (x1 - x0),
                      shown.pixels.data() + size_t(y) * size_t(logical.w) + size_t(x0));
        }
    }
}

void HeadlessScreen::CaptureDue(uint64_t nowMs) {
    while (!captureTimes.empty() && captureTimes.front() <= nowMs) {
        captured.push_back(shown);
        captureTimes.erase(captureTimes.begin());
    }
}

namespace test {

void SetDesktopDepth(int bitsPerPixel) { TheHeadlessScreen().depth = bitsPerPixel; }
void SetScreenUnavailable(bool unavailable) { TheHeadlessScreen().unavailable = unavailable; }
void SetScreenModeFails(bool windowedFails, bool fullScreenFails) {
    TheHeadlessScreen().windowedFails = windowedFails;
    TheHeadlessScreen().fullScreenFails = fullScreenFails;
}
void SetPresentationMasks555(bool on) { TheHeadlessScreen().masks555 = on; }
const std::vector<PresentRecord>& PresentLog() { return TheHeadlessScreen().log; }
void ClearPresentLog() { TheHeadlessScreen().log.clear(); }

Picture WindowPicture(WindowId window) {
    Picture out;
    if (const ScreenPicture* p = FindScreenPicture(window)) {
        out.size = p->size;
        out.pixels = p->pixels;
    }
    return out;
}

Picture ShownFrame() { return TheHeadlessScreen().shown; }

void CaptureFrameAfter(uint32_t ms) {
    std::vector<uint64_t>& times = TheHeadlessScreen().captureTimes;
    const uint64_t at = NowMs64() + ms;
    times.insert(std::upper_bound(times.begin(), times.end(), at), at);
}
const std::vector<Picture>& CapturedFrames() { return TheHeadlessScreen().captured; }

}  // namespace test
}  // namespace platform
