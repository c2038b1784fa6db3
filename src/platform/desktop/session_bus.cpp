/*
 * Judges whether a session bus is within reach, opens private bus connections, and uses one to ask
 * whether a tray host is registered. The tray question runs the cheap environment check first,
 * then connects, reads one property and closes. Calls block the calling thread, and failures come
 * back as a null pointer with a text, or as a plain false. The caller owns a returned connection
 * and must unref it.
 */
#include "platform/desktop/session_bus.h"

#include "platform/desktop/glib_error.h"
#include "platform/process/process_runner.h"

#include <gio/gio.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace qor::platform::SessionBus {

bool mayAnswer() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat found {};
        // The type check matters: a plain file or a folder at that path does not count as a bus.
        if (::stat((std::string(runtime) + "/bus").c_str(), &found) == 0 && S_ISSOCK(found.st_mode)) return true;
    }
    // D-Bus runs its own copy first, then looks along PATH.
    return !findExecutable("/usr/bin/dbus-launch").empty() || !findExecutable("dbus-launch").empty();
}

GDBusConnection* connectPrivately(Bus bus, const std::string& address, GCancellable* cancellable, std::string& why) {
    const std::string name = bus == Bus::session ? "세션 버스" : "시스템 버스";
    GError* error = nullptr;
    std::string where = address;
    if (where.empty()) {
        gchar* found = g_dbus_address_get_for_bus_sync(bus == Bus::session ? G_BUS_TYPE_SESSION : G_BUS_TYPE_SYSTEM,
                                                       cancellable, &error);
        if (!found) {
            why = name + " 주소 없음 (" + takeErrorMessage(error) + ")";
            return nullptr;
        }
        where = found;
        // GIO allocates the address for the caller, so it is freed once `where` holds a copy.
        g_free(found);
    }
    // The message-bus flag makes GIO send the opening Hello call, without which a bus daemon would
    // not route messages for this connection.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        where.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, &error);
    if (!connection) {
        why = name + " 응답 없음 (" + where + ": " + takeErrorMessage(error) + ")";
        return nullptr;
    }
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return connection;
}

bool hasStatusNotifierHost() {
    if (!mayAnswer()) return false;
    constexpr int kCallTimeoutMs = 1000;
    // A connection of its own, closed after the one question (the shared one would end the
    // process if the bus went away).
    std::string why;
    GDBusConnection* bus = connectPrivately(Bus::session, "", nullptr, why);
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, nullptr);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    if (!reply) return false;  // no watcher on the bus
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // `Get` wraps the property in a variant, so its inner type is checked before it is read as a
    // boolean. The unwrapped value is a reference of its own, released separately from the reply.
    const bool registered = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    if (value) g_variant_unref(value);
    g_variant_unref(reply);
    return registered;
}

}  // namespace qor::platform::SessionBus
