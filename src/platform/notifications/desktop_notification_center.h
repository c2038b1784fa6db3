#pragma once

#include "platform/notifications/notification_center.h"

#include <memory>
#include <optional>
#include <string>

namespace qor::platform {

class DispatchQueue;

/// The notification centre of a Linux desktop: the freedesktop notification service on the
/// session bus ("org.freedesktop.Notifications"). That service has no permission of its own, so
/// authorization is granted exactly when a notification server answers; without a session bus
/// or a server it is refused without an error, and nothing is ever shown.
/// Queue: any; the bus calls run on its serial queue "com.velmora.qor.notifications", where the
/// replies are delivered too.
class DesktopNotificationCenter final : public NotificationCenter {
public:
    /// `applicationIdentifier` names the sender of every notification.
    explicit DesktopNotificationCenter(std::string applicationIdentifier);
    ~DesktopNotificationCenter() override;
    DesktopNotificationCenter(const DesktopNotificationCenter&) = delete;
    DesktopNotificationCenter& operator=(const DesktopNotificationCenter&) = delete;

    std::optional<std::string> applicationIdentifier() const override;
    void requestAuthorization(NotificationAuthorizationOptions options, AuthorizationReply reply) override;
    void add(NotificationRequest request, AddReply reply) override;

    /// How long one bus call may take before it counts as failed.
    static constexpr int kCallTimeoutMs = 3000;

private:
    std::string identifier;
    std::shared_ptr<DispatchQueue> queue;
};

}  // namespace qor::platform
