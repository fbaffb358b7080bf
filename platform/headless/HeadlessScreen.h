#pragma once
#include <cstdint>
#include <vector>

#include "platform/Backend.h"
#include "platform/headless/TestScreen.h"

// The headless back-end's screen: injected desktop figures and failures, the log of uploads and
// the last composed frame. Held by the headless back-end; only platform/headless/ sees this.
namespace platform {

struct HeadlessScreen {
    int depth = 32;
    bool unavailable = false;
    bool windowedFails = false;
    bool fullScreenFails = false;
    bool masks555 = false;
    std::vector<test::PresentRecord> log;
    test::Picture shown;
    std::vector<uint64_t> captureTimes;  // clock readings at which `shown` is kept, soonest first
    std::vector<test::Picture> captured;

    void Masks(uint32_t masks[3]) const;
    // Composites the pictures, bottom first, into `shown`.
    void Show(const std::vector<ScreenPlacement>& placements, Size logical);
    // Keeps `shown` for every capture time the clock has reached.
    void CaptureDue(uint64_t nowMs);
};

HeadlessScreen& TheHeadlessScreen();

}  // namespace platform
