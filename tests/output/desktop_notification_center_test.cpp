/*
 * Checks how the notification center behaves when no session bus can be reached. The fixture
 * redirects the bus address before a test creates its center and puts it back afterwards. Answers
 * come through callbacks that run when the test pumps the queue, so the order is call, pump,
 * check.
 */
#include "platform/notifications/desktop_notification_center.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace qor::platform {
namespace {

/// Points the session bus at a socket that does not exist, so no test can reach a real desktop.
class DesktopNotificationCenterTest : public testing::PlatformTest {
protected:
    DesktopNotificationCenterTest() {
        // The pointer from getenv may go stale once setenv changes the variable, so the text is
        // copied first.
        if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved = previous;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home() / "no-bus").string()).c_str(), 1);
    }
    ~DesktopNotificationCenterTest() override {
        if (saved) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
        } else {
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        }
    }

    // Stays nullopt if the variable was not set at all, and the destructor then unsets it; a
    // variable set to an empty string is put back as such.
    std::optional<std::string> saved;
};

TEST_F(DesktopNotificationCenterTest, WithoutABusAuthorizationIsRefusedSilentlyAndDeliveryFails) {
    DesktopNotificationCenter center("com.velmora.qor");
    EXPECT_EQ(center.applicationIdentifier(), "com.velmora.qor");

    bool answered = false;
    // Starts as the opposite of the expected answer, as does the error text below, so a callback
    // that left them alone could not pass.
    bool granted = true;
    std::optional<std::string> authorizationError = "unset";
    center.requestAuthorization({true, false, false}, [&](bool g, std::optional<std::string> e) {
        answered = true;
        granted = g;
        authorizationError = std::move(e);
    });
    EXPECT_FALSE(answered) << "the answer arrives on the centre's queue";
    pump();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(granted);
    EXPECT_EQ(authorizationError, std::nullopt);

    std::optional<std::string> deliveryError;
    bool delivered = false;
    center.add({"ID", {"title \xFF invalid", "", false}}, [&](std::optional<std::string> e) {
        delivered = true;
        deliveryError = std::move(e);
    });
    pump();
    ASSERT_TRUE(delivered);
    EXPECT_TRUE(deliveryError.has_value());
}

TEST_F(DesktopNotificationCenterTest, EmptyIdentifierMeansNoApplicationIdentity) {
    DesktopNotificationCenter center("");
    EXPECT_EQ(center.applicationIdentifier(), std::nullopt);
}

}  // namespace
}  // namespace qor::platform
