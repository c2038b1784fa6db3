#include "platform/desktop/portal_connection.h"

#include "platform/desktop/glib_error.h"
#include "platform/desktop/session_bus.h"
#include "platform/log/log_sink.h"

#include <gio/gio.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

namespace qor::platform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// The portal answers each method at once (a dialog answers through the Response signal), so a
// bus that takes longer than this has no portal worth waiting for.
constexpr int kCallTimeoutMs = 25000;

}  // namespace

namespace PortalResults {

std::string text(GVariant* results, const char* key) {
    if (!results) return {};
    GVariant* value = g_variant_lookup_value(results, key, nullptr);
    if (!value) return {};
    std::string found;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) || g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH))
        found = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return found;
}

std::uint32_t number(GVariant* results, const char* key) {
    guint32 value = 0;
    if (results) g_variant_lookup(results, key, "u", &value);
    return value;
}

GVariantBuilder* newOptions(const std::string& token) {
    GVariantBuilder* options = g_variant_builder_new(G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    return options;
}

}  // namespace PortalResults

struct PortalConnection::Impl {
    GMainContext* context = g_main_context_new();
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GCancellable* cancellable = g_cancellable_new();
    std::thread thread;
    std::atomic<bool> closing{false};

    // ---- The connection's thread only (and the destructor once the thread is joined) ----
    GDBusConnection* connection = nullptr;
    std::string senderElement;  // the unique name as the portal spells it in object paths
    std::uint64_t nextToken = 1;
    std::set<unsigned> subscriptions;
    std::set<std::string> failedMethods;  // logged once each

    struct Pending {
        Response done;
        unsigned subscription = 0;
    };
    std::map<std::uint64_t, Pending> pending;
    std::uint64_t nextPending = 1;

    struct Handler {
        Impl* owner;
        Signal signal;
    };

    static void deliver(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer data) {
        auto* handler = static_cast<Handler*>(data);
        if (handler->owner->closing.load()) return;
        handler->signal(parameters);
    }

    unsigned subscribe(const char* interface, const char* member, const std::string& path, Signal signal,
                       const char* sender = kPortalName) {
        if (!connection) return 0;
        const unsigned id = g_dbus_connection_signal_subscribe(
            connection, sender, interface, member, path.empty() ? nullptr : path.c_str(), nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, &Impl::deliver, new Handler{this, std::move(signal)},
            [](gpointer data) { delete static_cast<Handler*>(data); });
        subscriptions.insert(id);
        return id;
    }

    void unsubscribe(unsigned id) {
        if (!connection || id == 0 || !subscriptions.erase(id)) return;
        g_dbus_connection_signal_unsubscribe(connection, id);
    }

    /// Ends request `id` with `response`, once: the later of the Response and a failed call
    /// finds it gone.
    void finish(std::uint64_t id, PortalResponse response, GVariant* results) {
        const auto it = pending.find(id);
        if (it == pending.end()) return;
        Response done = std::move(it->second.done);
        unsubscribe(it->second.subscription);
        pending.erase(it);
        if (done && !closing.load()) done(response, results);
    }

    void logFailureOnce(const std::string& method, const std::string& why) {
        if (!failedMethods.insert(method).second) return;
        log("데스크톱 포털: " + method + " 호출 실패 (" + why + ")");
    }

    void connect(const std::string& address) {
        std::string why;
        connection = SessionBus::connectPrivately(SessionBus::Bus::session, address, cancellable, why);
        if (!connection) {
            if (!closing.load()) log("데스크톱 포털: " + why);
            return;
        }
        // ":1.42" is "1_42" in the portal's request and session paths.
        std::string unique = g_dbus_connection_get_unique_name(connection);
        if (!unique.empty() && unique[0] == ':') unique.erase(0, 1);
        for (char& c : unique)
            if (c == '.') c = '_';
        senderElement = unique;
    }

    void run(const std::string& address) {
        g_main_context_push_thread_default(context);
        connect(address);
        if (!closing.load()) g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
    }
};

PortalConnection::PortalConnection(std::unique_ptr<Impl> state) : impl(std::move(state)) {}

std::unique_ptr<PortalConnection> PortalConnection::open(const std::string& address) {
    auto impl = std::make_unique<Impl>();
    Impl* state = impl.get();
    impl->thread = std::thread([state, address] { state->run(address); });
    return std::unique_ptr<PortalConnection>(new PortalConnection(std::move(impl)));
}

void PortalConnection::stop() {
    if (!impl->thread.joinable()) return;
    impl->closing.store(true);
    g_cancellable_cancel(impl->cancellable);  // a connection still being made gives up
    post([loop = impl->loop] { g_main_loop_quit(loop); });
    impl->thread.join();
}

PortalConnection::~PortalConnection() {
    stop();
    // The thread is gone: what it left (calls cancelled, subscriptions) is undone here, with the
    // context this thread's default so the cancelled calls' callbacks run and free their state
    // (each sees `closing` and reaches no owner).
    g_main_context_push_thread_default(impl->context);
    if (impl->connection) {
        for (const unsigned id : impl->subscriptions) g_dbus_connection_signal_unsubscribe(impl->connection, id);
        impl->subscriptions.clear();
        g_dbus_connection_close_sync(impl->connection, nullptr, nullptr);
    }
    while (g_main_context_iteration(impl->context, FALSE)) {
    }
    impl->pending.clear();
    if (impl->connection) g_object_unref(impl->connection);
    impl->connection = nullptr;
    g_main_context_pop_thread_default(impl->context);
    g_main_loop_unref(impl->loop);
    g_main_context_unref(impl->context);
    g_object_unref(impl->cancellable);
}

void PortalConnection::post(std::function<void()> work) {
    using Work = std::function<void()>;
    g_main_context_invoke_full(
        impl->context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<Work*>(data))();
            return G_SOURCE_REMOVE;
        },
        new Work(std::move(work)), [](gpointer data) { delete static_cast<Work*>(data); });
}

GDBusConnection* PortalConnection::bus() const { return impl->connection; }

std::string PortalConnection::newToken() { return "qor" + std::to_string(impl->nextToken++); }

std::string PortalConnection::objectPath(const std::string& kind, const std::string& token) const {
    return std::string(kPortalPath) + "/" + kind + "/" + impl->senderElement + "/" + token;
}

void PortalConnection::request(const char* interface, const char* method, GVariant* parameters,
                               const std::string& token, Response done) {
    g_variant_ref_sink(parameters);
    if (!impl->connection) {
        g_variant_unref(parameters);
        if (done) done(PortalResponse::unreachable, nullptr);
        return;
    }
    Impl* state = impl.get();
    const std::uint64_t id = state->nextPending++;
    auto onResponse = [state, id](GVariant* signal) {
        if (!g_variant_is_of_type(signal, G_VARIANT_TYPE("(ua{sv})"))) return;
        guint32 code = 2;
        GVariant* results = nullptr;
        g_variant_get(signal, "(u@a{sv})", &code, &results);
        const PortalResponse response = code <= 2 ? static_cast<PortalResponse>(code) : PortalResponse::ended;
        state->finish(id, response, results);
        g_variant_unref(results);
    };
    // Subscribed before the call, on the path the token gives: the portal may answer before the
    // call's own reply is read.
    const std::string expected = objectPath("request", token);
    state->pending[id] = Impl::Pending{std::move(done), state->subscribe(kRequestInterface, "Response", expected, onResponse)};

    struct Call {
        Impl* state;
        std::uint64_t id;
        std::string expected;
        Signal onResponse;
    };
    g_dbus_connection_call(
        state->connection, kPortalName, kPortalPath, interface, method, parameters, G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, state->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            Impl* state = call->state;
            if (state->closing.load()) {
                if (reply) g_variant_unref(reply);
                g_clear_error(&error);
                return;
            }
            if (!reply) {
                g_clear_error(&error);  // the caller says what failed; no portal is the usual cause
                state->finish(call->id, PortalResponse::unreachable, nullptr);
                return;
            }
            const gchar* handle = nullptr;
            g_variant_get(reply, "(&o)", &handle);
            const auto it = state->pending.find(call->id);
            // A portal older than the handle_token convention names its own path.
            if (it != state->pending.end() && call->expected != handle) {
                state->unsubscribe(it->second.subscription);
                it->second.subscription =
                    state->subscribe(kRequestInterface, "Response", handle, std::move(call->onResponse));
            }
            g_variant_unref(reply);
        },
        new Call{state, id, expected, onResponse});
    g_variant_unref(parameters);
}

void PortalConnection::call(const char* interface, const char* method, GVariant* parameters,
                            std::function<void(bool)> answered) {
    g_variant_ref_sink(parameters);
    if (!impl->connection) {
        g_variant_unref(parameters);
        if (answered) answered(false);
        return;
    }
    struct Call {
        Impl* state;
        std::string name;
        std::function<void(bool)> answered;
    };
    const std::string name = std::string(interface).substr(std::string(interface).rfind('.') + 1) + "." + method;
    g_dbus_connection_call(
        impl->connection, kPortalName, kPortalPath, interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, impl->cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> call(static_cast<Call*>(data));
            GError* error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (reply) g_variant_unref(reply);
            const bool closing = call->state->closing.load();
            if (!reply && !closing) call->state->logFailureOnce(call->name, takeErrorMessage(error));
            g_clear_error(&error);
            if (call->answered && !closing) call->answered(reply != nullptr);
        },
        new Call{impl.get(), name, std::move(answered)});
    g_variant_unref(parameters);
}

void PortalConnection::closeSession(const std::string& path) {
    if (!impl->connection || path.empty()) return;
    g_dbus_connection_call(impl->connection, kPortalName, path.c_str(), "org.freedesktop.portal.Session", "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, impl->cancellable, nullptr,
                           nullptr);
}

GVariant* PortalConnection::property(const char* interface, const char* name) {
    if (!impl->connection) return nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        impl->connection, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
        impl->cancellable, &error);
    g_clear_error(&error);
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

unsigned PortalConnection::subscribe(const char* interface, const char* member, const std::string& path,
                                     Signal handler, const char* sender) {
    return impl->subscribe(interface, member, path, std::move(handler), sender ? sender : kPortalName);
}

void PortalConnection::unsubscribe(unsigned id) { impl->unsubscribe(id); }

}  // namespace qor::platform
