/*
 * Picks the microphone authorization service the process uses and implements the simulated one.
 * Callers go through current(), which returns the installed service or a simulated fallback made
 * on first need. In the simulated service one lock guards the status, the request count and the
 * waiting replies: requestAccess parks a reply or posts it at once, and answerRequests settles the
 * status and releases the parked ones.
 */
#include "platform/permissions/microphone_authorization.h"

#include "platform/dispatch/dispatch_queue.h"

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<MicrophoneAuthorization*> installedService{nullptr};

}  // namespace

MicrophoneAuthorization& MicrophoneAuthorization::current() {
    if (MicrophoneAuthorization* service = installedService.load()) return *service;
    // Never destroyed on purpose: queues may still ask while the process exits.
    static SimulatedMicrophoneAuthorization* const fallback = new SimulatedMicrophoneAuthorization();
    return *fallback;
}

void MicrophoneAuthorization::install(MicrophoneAuthorization* service) { installedService.store(service); }

SimulatedMicrophoneAuthorization::SimulatedMicrophoneAuthorization(MicAuthorizationStatus initial)
    : currentStatus(initial) {}

MicAuthorizationStatus SimulatedMicrophoneAuthorization::status() const {
    std::lock_guard guard(lock);
    return currentStatus;
}

void SimulatedMicrophoneAuthorization::requestAccess(std::function<void(bool granted)> reply) {
    bool answerNow = false;
    bool granted = false;
    {
        std::lock_guard guard(lock);
        ++requests;
        // An undetermined status parks the reply; otherwise the caller gets true for authorized
        // and false for denied or restricted.
        if (currentStatus == MicAuthorizationStatus::notDetermined) {
            openReplies.push_back(std::move(reply));
        } else {
            answerNow = true;
            granted = currentStatus == MicAuthorizationStatus::authorized;
        }
    }
    // The reply was moved away only if it was parked, so it is still whole here.
    if (answerNow && reply) DispatchQueue::global().async([reply, granted] { reply(granted); });
}

void SimulatedMicrophoneAuthorization::setStatus(MicAuthorizationStatus value) {
    std::lock_guard guard(lock);
    currentStatus = value;
}

int SimulatedMicrophoneAuthorization::requestCount() const {
    std::lock_guard guard(lock);
    return requests;
}

void SimulatedMicrophoneAuthorization::answerRequests(bool granted) {
    std::vector<std::function<void(bool)>> replies;
    {
        std::lock_guard guard(lock);
        currentStatus = granted ? MicAuthorizationStatus::authorized : MicAuthorizationStatus::denied;
        // Emptying the list under the lock gives each parked reply one answer, even when two
        // threads answer together.
        replies.swap(openReplies);
    }
    for (auto& reply : replies) {
        if (reply) DispatchQueue::global().async([reply, granted] { reply(granted); });
    }
}

}  // namespace qor::platform
