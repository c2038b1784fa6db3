#pragma once

#include "platform/notifications/notification_center.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

class DispatchQueue;

/// The simulated desktop's notification centre: records every authorization question and every
/// delivered notification for tests to read, and answers as the test configured it. Replies are
/// posted to the reply queue (a global queue unless a test chooses one), so a test pumps before
/// it sees their effects.
/// Queue: any (guarded by lock); no reply runs under the lock.
class SimulatedNotificationCenter final : public NotificationCenter {
public:
    /// How the simulated user and system answer.
    struct Behaviour {
        std::optional<std::string> applicationIdentifier = std::string("com.velmora.qor");
        bool grants = true;                                 // the user's answer
        std::optional<std::string> authorizationError;      // the question itself fails
        std::optional<std::string> deliveryError;           // adding a request fails
    };

    SimulatedNotificationCenter();
    /// `replyQueue` (not owned) receives the replies; nullptr: the global utility queue.
    explicit SimulatedNotificationCenter(Behaviour behaviour, DispatchQueue* replyQueue = nullptr);
    SimulatedNotificationCenter(const SimulatedNotificationCenter&) = delete;
    SimulatedNotificationCenter& operator=(const SimulatedNotificationCenter&) = delete;

    std::optional<std::string> applicationIdentifier() const override;
    void requestAuthorization(NotificationAuthorizationOptions options, AuthorizationReply reply) override;
    void add(NotificationRequest request, AddReply reply) override;

    void setBehaviour(Behaviour behaviour);

    /// Every question asked, in order.
    std::vector<NotificationAuthorizationOptions> authorizationRequests() const;
    /// Every request handed to `add` (delivered or not), in order.
    std::vector<NotificationRequest> addedRequests() const;
    /// The requests that were delivered, in order.
    std::vector<NotificationRequest> deliveredNotifications() const;

private:
    DispatchQueue& replies() const;

    mutable std::mutex lock;
    Behaviour behaviour;
    DispatchQueue* replyQueue = nullptr;  // not owned
    std::vector<NotificationAuthorizationOptions> questions;
    std::vector<NotificationRequest> added;
    std::vector<NotificationRequest> delivered;
};

}  // namespace qor::platform
