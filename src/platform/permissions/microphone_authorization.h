#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace qor::platform {

/// The microphone authorisation status of the audio capture device; raw values are the numbers
/// the start-up log line shows.
enum class MicAuthorizationStatus : int { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

/// Whether this process may record from the microphone, and the request that makes the system
/// ask the user.
/// Queue: any (implementations are thread-safe).
class MicrophoneAuthorization {
public:
    virtual ~MicrophoneAuthorization() = default;

    virtual MicAuthorizationStatus status() const = 0;
    /// Asks the user (only when the status is not determined); `reply` runs on another queue
    /// with the answer.
    virtual void requestAccess(std::function<void(bool granted)> reply) = 0;

    /// The service in use; never null. This host grants every process the microphone, so the
    /// default is a simulated service that answers authorised.
    static MicrophoneAuthorization& current();
    /// Installs `service` (not owned; it must outlive its use). nullptr restores the default.
    static void install(MicrophoneAuthorization* service);
};

/// A microphone authorisation that tests set; a request stays open until the test answers it,
/// and the answer (which also sets the status) is delivered on the global utility queue.
/// Queue: any (guarded by lock); no reply runs under the lock.
class SimulatedMicrophoneAuthorization final : public MicrophoneAuthorization {
public:
    explicit SimulatedMicrophoneAuthorization(
        MicAuthorizationStatus initial = MicAuthorizationStatus::authorized);

    MicAuthorizationStatus status() const override;
    void requestAccess(std::function<void(bool granted)> reply) override;

    void setStatus(MicAuthorizationStatus value);
    int requestCount() const;
    /// Answers every open request: the status becomes authorised or denied, then each reply is
    /// posted to the global utility queue.
    void answerRequests(bool granted);

private:
    mutable std::mutex lock;
    MicAuthorizationStatus currentStatus = MicAuthorizationStatus::authorized;
    int requests = 0;
    std::vector<std::function<void(bool)>> openReplies;
};

}  // namespace qor::platform
