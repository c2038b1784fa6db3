#include "platform/dispatch/dispatch_queue.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Every test binary runs its queues manually unless a test switches to threads itself.
    qor::platform::DispatchRuntime::setMode(qor::platform::DispatchRuntime::Mode::manual);
    return RUN_ALL_TESTS();
}
