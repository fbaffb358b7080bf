// Every test program starts here: the home and XDG folders point at a fresh temporary folder,
// so no test reads or writes the real user's settings, the headless back-end is installed, and SDL
// (where a test uses it) runs on its dummy drivers unless the caller chose others.
#include <gtest/gtest.h>

#include "platform/headless/TestBackend.h"
#include "tests/support/TestEnv.h"

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    testenv::IsolateHome();
    platform::UseHeadlessBackend();
    const int result = RUN_ALL_TESTS();
    // Each program's home would otherwise stay behind in the temporary folder, thousands a run.
    testenv::RemoveHome();
    return result;
}
