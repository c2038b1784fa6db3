/*
 * Answers permission questions and deliveries from a configured Behaviour and records them for
 * inspection. Each request is recorded and decided under the lock, and its reply is then queued
 * with the outcome already fixed. Changing the behaviour therefore affects later requests, not
 * replies on their way, and the records stay.
 */
#include "platform/notifications/simulated_notification_center.h"

#include "platform/dispatch/dispatch_queue.h"

namespace qor::platform {

SimulatedNotificationCenter::SimulatedNotificationCenter() : SimulatedNotificationCenter(Behaviour{}) {}

SimulatedNotificationCenter::SimulatedNotificationCenter(Behaviour behaviour, DispatchQueue* replyQueue)
    : behaviour(std::move(behaviour)), replyQueue(replyQueue) {}

DispatchQueue& SimulatedNotificationCenter::replies() const {
    // A queue passed in is not owned, so it must outlive this centre's use of it.
    return replyQueue ? *replyQueue : DispatchQueue::global(QoS::utility);
}

std::optional<std::string> SimulatedNotificationCenter::applicationIdentifier() const {
    std::lock_guard guard(lock);
    return behaviour.applicationIdentifier;
}

void SimulatedNotificationCenter::requestAuthorization(NotificationAuthorizationOptions options,
                                                       AuthorizationReply reply) {
    bool granted = false;
    std::optional<std::string> error;
    {
        std::lock_guard guard(lock);
        questions.push_back(options);
        error = behaviour.authorizationError;
        // An error overrules `grants`: with both set, the reply is false plus the error.
        granted = !error && behaviour.grants;
    }
    // Without a reply the question still counts as asked. The lock is released by now, so a reply
    // may call back into this centre.
    if (!reply) return;
    replies().async([reply = std::move(reply), granted, error = std::move(error)] { reply(granted, error); });
}

void SimulatedNotificationCenter::add(NotificationRequest request, AddReply reply) {
    std::optional<std::string> error;
    {
        std::lock_guard guard(lock);
        // Copied before the outcome is known: a refused request appears in addedRequests() but not
        // in deliveredNotifications().
        added.push_back(request);
        // Delivery needs the user's permission, as on a real desktop.
        if (behaviour.deliveryError) {
            // A delivery error comes before the permission check, so it is the one reported when
            // both apply. Permission is read from `behaviour`; no earlier requestAuthorization()
            // call is needed.
            error = behaviour.deliveryError;
        } else if (behaviour.authorizationError || !behaviour.grants) {
            error = std::string("Notifications are not allowed for this application");
        } else {
            delivered.push_back(std::move(request));
        }
    }
    if (!reply) return;
    replies().async([reply = std::move(reply), error = std::move(error)] { reply(error); });
}

void SimulatedNotificationCenter::setBehaviour(Behaviour next) {
    std::lock_guard guard(lock);
    behaviour = std::move(next);
}

std::vector<NotificationAuthorizationOptions> SimulatedNotificationCenter::authorizationRequests() const {
    std::lock_guard guard(lock);
    return questions;
}

std::vector<NotificationRequest> SimulatedNotificationCenter::addedRequests() const {
    std::lock_guard guard(lock);
    return added;
}

std::vector<NotificationRequest> SimulatedNotificationCenter::deliveredNotifications() const {
    std::lock_guard guard(lock);
    return delivered;
}

}  // namespace qor::platform
