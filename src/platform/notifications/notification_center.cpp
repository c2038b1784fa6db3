#include "platform/notifications/notification_center.h"

#include <atomic>

namespace qor::platform {

namespace {

/// The centre of a process without an application identity: refuses everything silently.
/// Queue: any (no state).
class DetachedNotificationCenter final : public NotificationCenter {
public:
    std::optional<std::string> applicationIdentifier() const override { return std::nullopt; }
    void requestAuthorization(NotificationAuthorizationOptions, AuthorizationReply) override {}
    void add(NotificationRequest, AddReply) override {}
};

std::atomic<NotificationCenter*> installed{nullptr};

}  // namespace

NotificationCenter& NotificationCenter::current() {
    if (NotificationCenter* center = installed.load()) return *center;
    // Never destroyed on purpose: callers on other threads may still reach it at exit.
    static NotificationCenter* const detached = new DetachedNotificationCenter();
    return *detached;
}

void NotificationCenter::install(NotificationCenter* center) { installed.store(center); }

}  // namespace qor::platform
