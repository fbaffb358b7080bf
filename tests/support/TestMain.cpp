// Every test program starts here: the home and XDG folders point at a fresh temporary folder,
// so no test reads or writes the real user's settings, and the test back-end is selected.
#include <gtest/gtest.h>

#include "platform/Backend.h"
#include "tests/support/TestEnv.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testenv::IsolateHome();
    platform::SelectBackend(platform::BackendKind::Test);
    return RUN_ALL_TESTS();
}
