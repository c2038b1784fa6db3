/*
 * Turns permission questions and notifications into blocking D-Bus calls, run one after another on
 * a serial queue so that the caller never waits for the bus. Each queued block fetches the session
 * bus, makes its call, releases the bus and then runs the reply, if there is one. A slow server or
 * a slow reply therefore delays the blocks behind it.
 */
#include "platform/notifications/desktop_notification_center.h"

#include "platform/desktop/session_bus.h"
#include "platform/dispatch/dispatch_queue.h"

#include <gio/gio.h>

namespace qor::platform {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

/// The session bus, or none (with the reason) when this session has none.
GDBusConnection* sessionBus(std::string& failure) {
    // Checked first, so that no connection is attempted when the session has no bus to answer.
    if (!SessionBus::mayAnswer()) {
        failure = "no session bus";
        return nullptr;
    }
    GError* error = nullptr;
    // GLib hands out one shared connection with a new reference for each caller, so whoever gets a
    // non-null bus from here must unref it once.
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        failure = error ? error->message : "no session bus";
        if (error) g_error_free(error);
    }
    return bus;
}

/// One method call on the notification service; none on success, else the bus's reason.
std::optional<std::string> call(GDBusConnection* bus, const char* method, GVariant* parameters) {
    GError* error = nullptr;
    // Takes over the floating `parameters`, so callers must not unref them; null stands for a
    // method without arguments.
    GVariant* result = g_dbus_connection_call_sync(bus, kService, kPath, kInterface, method, parameters,
                                                   nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                   DesktopNotificationCenter::kCallTimeoutMs, nullptr, &error);
    if (result) {
        // Only success matters here: the reply's values, such as the id that Notify returns, are
        // dropped.
        g_variant_unref(result);
        return std::nullopt;
    }
    std::string reason = error ? error->message : "call failed";
    if (error) g_error_free(error);
    return reason;
}

}  // namespace

DesktopNotificationCenter::DesktopNotificationCenter(std::string applicationIdentifier)
    : identifier(std::move(applicationIdentifier)),
      queue(DispatchQueue::serial("com.velmora.qor.notifications")) {}

DesktopNotificationCenter::~DesktopNotificationCenter() = default;

std::optional<std::string> DesktopNotificationCenter::applicationIdentifier() const {
    if (identifier.empty()) return std::nullopt;
    return identifier;
}

void DesktopNotificationCenter::requestAuthorization(NotificationAuthorizationOptions, AuthorizationReply reply) {
    queue->async([reply = std::move(reply)] {
        std::string failure;
        GDBusConnection* bus = sessionBus(failure);
        // Asking the server for its identity also starts a server that is started on demand.
        const bool granted = bus && !call(bus, "GetServerInformation", nullptr);
        if (bus) g_object_unref(bus);
        if (reply) reply(granted, std::nullopt);
    });
}

void DesktopNotificationCenter::add(NotificationRequest request, AddReply reply) {
    // The block owns copies of what it needs and does not capture `this`, so it never reads the
    // centre's members from the queue.
    queue->async([request = std::move(request), reply = std::move(reply), sender = identifier] {
        std::string failure;
        GDBusConnection* bus = sessionBus(failure);
        if (!bus) {
            if (reply) reply(failure);
            return;
        }
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        // The hint is sent only to silence a notification; with sound on, the server follows its
        // own default.
        if (!request.content.sound) {
            g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
        }
        // Texts go to the bus as typed values, never parsed: a title cannot change the call.
        gchar* title = g_utf8_make_valid(request.content.title.c_str(), -1);
        // GVariant strings must be valid UTF-8, so broken bytes are replaced first. Each
        // conversion allocates a new string that is freed below.
        gchar* body = g_utf8_make_valid(request.content.body.c_str(), -1);
        gchar* name = g_utf8_make_valid(sender.c_str(), -1);
        // Building the tuple copies the strings and consumes both builders, so the strings can be
        // freed at once and the builders need no clearing. The 0 replaces no earlier notification,
        // and -1 leaves the display time to the server.
        GVariant* parameters =
            g_variant_new("(susssasa{sv}i)", name, 0u, "", title, body, &actions, &hints, -1);
        g_free(title);
        g_free(body);
        g_free(name);
        std::optional<std::string> error = call(bus, "Notify", parameters);
        g_object_unref(bus);
        if (reply) reply(error);
    });
}

}  // namespace qor::platform
