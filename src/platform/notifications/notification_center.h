#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qor::platform {

/// What a notification may do once the user allows it.
struct NotificationAuthorizationOptions {
    bool alert = false;
    bool sound = false;
    bool badge = false;
    bool operator==(const NotificationAuthorizationOptions&) const = default;
};

/// The visible part of a notification. An empty body shows the title alone.
struct NotificationContent {
    std::string title;
    std::string body;
    bool sound = false;
    bool operator==(const NotificationContent&) const = default;
};

/// One notification to deliver at once (there is no trigger: nothing is scheduled for later).
struct NotificationRequest {
    std::string identifier;  // unique per request
    NotificationContent content;
    bool operator==(const NotificationRequest&) const = default;
};

/// The user-notification centre of the desktop: asks the user's permission and delivers
/// notifications. Replies arrive later, on a queue of the centre's choosing, never inline.
/// Queue: any (implementations are thread-safe).
class NotificationCenter {
public:
    /// `granted` is the user's answer; `error` carries a description when the question itself
    /// failed (then `granted` is false).
    using AuthorizationReply = std::function<void(bool granted, std::optional<std::string> error)>;
    /// None on success, else a description of why delivery failed.
    using AddReply = std::function<void(std::optional<std::string> error)>;

    virtual ~NotificationCenter() = default;

    /// The application identity notifications are posted under; none when the process has
    /// none, and then it cannot post at all.
    virtual std::optional<std::string> applicationIdentifier() const = 0;
    virtual void requestAuthorization(NotificationAuthorizationOptions options, AuthorizationReply reply) = 0;
    virtual void add(NotificationRequest request, AddReply reply) = 0;

    /// The centre in use; never null. Until one is installed it is a centre without an
    /// application identity, so nothing is posted (a process started for a command-line mode).
    static NotificationCenter& current();
    /// Installs `center` (not owned; it must outlive its use). nullptr restores the default.
    static void install(NotificationCenter* center);
};

}  // namespace qor::platform
