#include "platform/power/logind_wake_observer.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <gio/gio.h>

#include <atomic>
#include <string>
#include <thread>

namespace qor::platform {

namespace {

constexpr const char* kLogindName = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";
constexpr int kCallTimeoutMs = 2000;

std::string messageOf(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    g_clear_error(&error);
    return text;
}

}  // namespace

struct LogindWakeObserver::Impl {
    std::function<void()> onWake;
    GMainContext* context = nullptr;
    GDBusConnection* connection = nullptr;
    guint subscription = 0;
    std::atomic<bool> stopping{false};
    std::thread reader;

    ~Impl() {
        if (reader.joinable()) {
            stopping = true;
            g_main_context_wakeup(context);
            reader.join();
        }
        // The reader is gone, so no callback can run any more.
        if (subscription != 0) g_dbus_connection_signal_unsubscribe(connection, subscription);
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (context) {
            // Whatever the unsubscription left for the context is dropped with it.
            while (g_main_context_iteration(context, FALSE)) {
            }
            g_main_context_unref(context);
        }
    }

    /// On the reader thread, for every PrepareForSleep from logind.
    static void prepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                GVariant* parameters, gpointer data) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
        gboolean goingToSleep = TRUE;
        g_variant_get(parameters, "(b)", &goingToSleep);
        const Impl* state = static_cast<const Impl*>(data);
        if (goingToSleep || state->stopping) return;  // a late delivery after removal is dropped
        const std::function<void()> onWake = state->onWake;
        DispatchQueue::main().async(onWake);
    }

    void run() {
        g_main_context_push_thread_default(context);
        while (!stopping) g_main_context_iteration(context, TRUE);
        g_main_context_pop_thread_default(context);
    }
};

LogindWakeObserver::LogindWakeObserver(std::unique_ptr<Impl> state) : impl(std::move(state)) {}

LogindWakeObserver::~LogindWakeObserver() = default;

std::unique_ptr<LogindWakeObserver> LogindWakeObserver::connect(std::function<void()> onWake) {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!address) {
        log("절전 해제 감시 없음: 시스템 버스 주소 없음 (" + messageOf(error) + ")");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->onWake = std::move(onWake);
    impl->context = g_main_context_new();
    // A connection of our own, not the process-wide one: it dies with this object.
    impl->connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    const std::string where = address;
    g_free(address);
    if (!impl->connection) {
        log("절전 해제 감시 없음: 시스템 버스 응답 없음 (" + where + ": " + messageOf(error) + ")");
        return nullptr;
    }
    g_dbus_connection_set_exit_on_close(impl->connection, FALSE);

    // Signals are delivered in the context that is the thread default while subscribing.
    g_main_context_push_thread_default(impl->context);
    impl->subscription = g_dbus_connection_signal_subscribe(
        impl->connection, kLogindName, kManagerInterface, "PrepareForSleep", kLogindPath, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &Impl::prepareForSleep, impl.get(), nullptr);
    g_main_context_pop_thread_default(impl->context);

    GVariant* owned = g_dbus_connection_call_sync(
        impl->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", kLogindName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
        &error);
    gboolean present = FALSE;
    if (owned) {
        g_variant_get(owned, "(b)", &present);
        g_variant_unref(owned);
    } else {
        g_clear_error(&error);
    }
    log(present ? "절전 해제 감시: logind PrepareForSleep (시스템 버스)"
                : "절전 해제 감시: 시스템 버스에 logind 없음 — 나타나면 그 신호를 받음");

    Impl* state = impl.get();
    impl->reader = std::thread([state] { state->run(); });
    return std::unique_ptr<LogindWakeObserver>(new LogindWakeObserver(std::move(impl)));
}

std::function<void()> LogindWakeObserver::observe(std::function<void()> onWake) {
    std::shared_ptr<LogindWakeObserver> observer = connect(std::move(onWake));
    if (!observer) return [] {};
    return [observer]() mutable { observer.reset(); };
}

}  // namespace qor::platform
