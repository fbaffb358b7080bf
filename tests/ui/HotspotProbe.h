#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/GKInputState.h"
#include "graphics/GKMemoryBuffer.h"
#include "tests/ui/UiTestFixture.h"
#include "ui/GKHotspot.h"

// What the probes heard, in order: "m<id>:<message>", "n<id>", "d<id>", "k<id>:<code>".
inline std::vector<std::string> gProbeLog;

// A hotspot that records every call and answers with its message plus `result`.
struct Probe : GKHotspot {
    Probe(uint32_t id_, uint32_t priority_, GKRect r = {}, uint32_t flags_ = 0) {
        id = id_;
        SetPriority(priority_);
        SetRect(r);
        SetFlags(flags_);
    }
    uint32_t HandleMessage(uint32_t message) override {
        gProbeLog.push_back("m" + std::to_string(id) + ":" + std::to_string(message));
        uint32_t r = message | result;
        if (onMessage) onMessage(*this, message);
        return r;
    }
    uint32_t Notify(uint32_t r) override {
        gProbeLog.push_back("n" + std::to_string(id));
        return r;
    }
    void Draw() override { gProbeLog.push_back("d" + std::to_string(id)); }
    uint32_t HandleKey(uint32_t code) override {
        gProbeLog.push_back("k" + std::to_string(id) + ":" + std::to_string(code));
        return keyResult;
    }
    uint32_t result = 0;
    uint32_t keyResult = 0;
    std::function<void(Probe&, uint32_t)> onMessage;
};

// A UI test with one 16-bit memory buffer that the mouse is over.
class HotspotTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        gProbeLog.clear();
        buffer = std::make_unique<GKMemoryBuffer>(800, 600, 16, 565);
    }
    void TearDown() override {
        buffer.reset();
        UiTest::TearDown();
    }
    // Latches the mouse at (x, y) over the buffer with these left-button bits.
    void Mouse(int32_t x, int32_t y, uint32_t left = 0) {
        GKInputState.buffer = buffer.get();
        GKInputState.mouseX = x;
        GKInputState.mouseY = y;
        GKInputState.left = left;
    }
    // Lists a probe drawing into the test buffer.
    Probe& Add(std::vector<std::unique_ptr<Probe>>& store, uint32_t id, uint32_t priority, GKRect r = {},
               uint32_t flags = 0) {
        store.push_back(std::make_unique<Probe>(id, priority, r, flags));
        store.back()->buffer = buffer.get();
        GKHotspotAdd(store.back().get());
        return *store.back();
    }
    static std::vector<uint32_t> ListedIds() {
        std::vector<uint32_t> ids;
        for (GKHotspot* h = GKHotspotList.head; h; h = h->next) ids.push_back(h->id);
        return ids;
    }
    static std::vector<uint32_t> ListedIdsBackwards() {
        std::vector<uint32_t> ids;
        for (GKHotspot* h = GKHotspotList.tail; h; h = h->prev) ids.push_back(h->id);
        return ids;
    }
    std::unique_ptr<GKMemoryBuffer> buffer;
};
