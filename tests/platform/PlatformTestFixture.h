/*
 * Gives each platform test a reset platform layer running on the virtual clock, and resets
 * everything again afterwards with the real clock back. Windows made by MakeTop and MakeChild use
 * LogProc, which records each message in a shared log before the default procedure handles it.
 * Drain pumps the queue so a test can inspect both what was queued and what the procedures
 * received.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"
#include "platform/headless/TestBackend.h"

// A fresh platform layer on the virtual clock, with a log of what window procedures received.
class PlatformTest : public testing::Test {
protected:
    struct Received {
        platform::WindowId window;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
    };
    // The log is static because LogProc is a plain function pointer with no object; SetUp clears
    // it, so each test sees only its own messages.
    static inline std::vector<Received> received;

    void SetUp() override {
        // The reset runs before the clock switch, and the same order is kept in TearDown.
        platform::test::ResetPlatform();
        platform::UseVirtualClock(true);
        received.clear();
    }
    void TearDown() override {
        platform::test::ResetPlatform();
        platform::UseVirtualClock(false);
    }

    static intptr_t LogProc(platform::WindowId w, uint32_t m, uintptr_t wp, intptr_t lp) {
        received.push_back({w, m, wp, lp});
        // After logging, the default procedure handles the message, so logged windows behave like
        // unlogged ones.
        return platform::DefaultWindowProcedure(w, m, wp, lp);
    }

    static platform::WindowId MakeTop(platform::Rect rect = {0, 0, 800, 600}) {
        platform::WindowDesc d;
        d.title = "Main";
        d.className = "Fanglerators";
        d.proc = LogProc;
        d.style = platform::WS_VISIBLE;
        d.rect = rect;
        return platform::NewWindow(d);
    }

    static platform::WindowId MakeChild(platform::WindowId parent, platform::Rect rect, uint32_t style = 0) {
        platform::WindowDesc d;
        d.proc = LogProc;
        d.parent = parent;
        d.style = platform::WS_CHILD | platform::WS_VISIBLE | style;
        d.rect = rect;
        return platform::NewWindow(d);
    }

    // Removes and dispatches everything queued; returns the messages seen.
    static std::vector<platform::Message> Drain() {
        std::vector<platform::Message> seen;
        platform::Message m;
        // Remove mode makes the loop end once the queue is empty; messages posted during dispatch
        // are drained in the same loop.
        while (platform::PeekWindowMessage(m, platform::PeekMode::Remove)) {
            seen.push_back(m);
            platform::DispatchWindowMessage(m);
        }
        return seen;
    }
};
