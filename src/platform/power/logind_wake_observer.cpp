/*
 * Runs a reader thread that subscribes to logind's sleep signal on a private system bus connection
 * and posts the wake callback to the main queue. start() builds the shared state and launches the
 * thread; run() connects through listen(), reports once whether that worked, then iterates its own
 * GLib context until told to stop. Destruction stops and joins the thread before it touches the
 * connection.
 */
#include "platform/power/logind_wake_observer.h"

#include "platform/desktop/session_bus.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"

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

}  // namespace

struct LogindWakeObserver::Impl {
    std::function<void()> onWake;
    std::function<void(bool)> onListening;
    // A context of its own keeps signal delivery on the reader thread, apart from any loop on the
    // default GLib context.
    GMainContext* context = g_main_context_new();
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* connection = nullptr;  // the reader's until it is joined
    guint subscription = 0;
    std::atomic<bool> stopping{false};
    std::thread reader;

    ~Impl() {
        // The flag must be set before the wake-up: the reader then either sees it in its loop test
        // or has its next blocking iteration return at once. Cancelling also ends a NameHasOwner
        // call in progress.
        stopping = true;
        g_cancellable_cancel(cancellable);  // a connection still being made gives up
        g_main_context_wakeup(context);
        if (reader.joinable()) reader.join();
        // The reader is gone, so no callback can run any more.
        if (subscription != 0) g_dbus_connection_signal_unsubscribe(connection, subscription);
        if (connection) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        // Whatever the unsubscription left for the context goes with it.
        while (g_main_context_iteration(context, FALSE)) {
        }
        g_main_context_unref(context);
        g_object_unref(cancellable);
    }

    /// On the reader thread, for every PrepareForSleep from logind.
    static void prepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                GVariant* parameters, gpointer data) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) return;
        gboolean goingToSleep = TRUE;
        g_variant_get(parameters, "(b)", &goingToSleep);
        const Impl* state = static_cast<const Impl*>(data);
        if (goingToSleep || state->stopping) return;  // a late delivery after removal is dropped
        DispatchQueue::main().async(state->onWake);
    }

    /// On the reader thread, with `context` its default: connects and subscribes; false with
    /// one log line when the bus does not answer.
    bool listen() {
        std::string why;
        connection = SessionBus::connectPrivately(SessionBus::Bus::system, "", cancellable, why);
        if (!connection) {
            if (!stopping) log("절전 해제 감시 없음: " + why);
            return false;
        }
        // Delivered in the context that is this thread's default while subscribing.
        subscription = g_dbus_connection_signal_subscribe(connection, kLogindName, kManagerInterface,
                                                          "PrepareForSleep", kLogindPath, nullptr,
                                                          G_DBUS_SIGNAL_FLAGS_NONE, &Impl::prepareForSleep, this,
                                                          nullptr);
        GError* error = nullptr;
        // The answer only chooses the log line. A failed or timed-out call leaves present false,
        // and listening goes on either way, because the subscription above is already in place.
        GVariant* owned = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
            g_variant_new("(s)", kLogindName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
            cancellable, &error);
        gboolean present = FALSE;
        if (owned) {
            g_variant_get(owned, "(b)", &present);
            g_variant_unref(owned);
        }
        g_clear_error(&error);
        log(present ? "절전 해제 감시: logind PrepareForSleep (시스템 버스)"
                    : "절전 해제 감시: 시스템 버스에 logind 없음 — 나타나면 그 신호를 받음");
        return true;
    }

    void run() {
        // Must come before listen(), or the signals would go to a context this thread does not
        // iterate.
        g_main_context_push_thread_default(context);
        const bool listening = listen();
        if (onListening) {
            // The task holds its own copy of the callback because this object may be gone when the
            // main queue runs it.
            DispatchQueue::main().async([report = onListening, listening] { report(listening); });
        }
        while (listening && !stopping) g_main_context_iteration(context, TRUE);
        g_main_context_pop_thread_default(context);
    }
};

LogindWakeObserver::LogindWakeObserver(std::unique_ptr<Impl> state) : impl(std::move(state)) {}

LogindWakeObserver::~LogindWakeObserver() = default;

std::unique_ptr<LogindWakeObserver> LogindWakeObserver::start(std::function<void()> onWake,
                                                              std::function<void(bool listening)> onListening) {
    auto impl = std::make_unique<Impl>();
    impl->onWake = std::move(onWake);
    impl->onListening = std::move(onListening);
    // This address stays valid when the unique_ptr moves into the observer, and ~Impl joins the
    // thread before the fields go away. The callbacks are set before the thread starts because it
    // reads them without a lock.
    Impl* state = impl.get();
    impl->reader = std::thread([state] { state->run(); });
    return std::unique_ptr<LogindWakeObserver>(new LogindWakeObserver(std::move(impl)));
}

std::function<void()> LogindWakeObserver::observe(std::function<void()> onWake) {
    // std::function stores only copyable callables, so the observer is held by a shared_ptr rather
    // than the unique_ptr that start() returns.
    std::shared_ptr<LogindWakeObserver> observer = start(std::move(onWake));
    // A second call does nothing. Letting go of the last copy of this function also stops the
    // observer.
    return [observer]() mutable { observer.reset(); };
}

}  // namespace qor::platform
