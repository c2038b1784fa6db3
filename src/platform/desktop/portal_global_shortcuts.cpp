#include "platform/desktop/portal_global_shortcuts.h"

#include "platform/desktop/kde_global_accel.h"
#include "platform/desktop/portal_connection.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qor::platform {

namespace {

constexpr const char* kInterface = "org.freedesktop.portal.GlobalShortcuts";

}  // namespace

struct PortalGlobalShortcuts::Impl {
    ~Impl() {
        // The thread goes before the state it works on, stopped while `connection` still names it.
        if (connection) connection->stop();
        connection.reset();
    }

    SimulatedKeyEventMonitors* monitors = nullptr;
    Options options;
    std::shared_ptr<void> alive = std::make_shared<int>(0);  // deliveries hold it weakly
    std::atomic<std::size_t> signalsRead{0};
    std::atomic<bool> active{false};  // a press was delivered and its release not yet

    mutable std::mutex lock;
    std::condition_variable settledSignal;
    State state = State::starting;  // guarded by lock
    std::string trigger;            // guarded by lock

    // ---- The connection's thread only ----
    PortalShortcut shortcut;
    std::string session;
    unsigned closedSubscription = 0;
    bool noPortal = false;  // no bus or no portal: nothing to bind at, now or on a rebinding
    bool atKde = false;  // the key is bound at KDE's own service, whose signals are subscribed
    std::uint64_t generation = 0;  // bumped by each binding, so answers for an older one are dropped

    std::unique_ptr<PortalConnection> connection;  // last: destroyed first

    void deliver(const MonitoredKeyEvent& event) {
        DispatchQueue::main().async([weak = std::weak_ptr<void>(alive), target = monitors, event] {
            if (weak.lock()) target->deliverToOtherApplication(event);
        });
    }

    void releaseIfHeld() {
        if (active.exchange(false)) deliver(shortcut.release);
    }

    /// On the thread: the end of a start or a binding; the line is written and the listener
    /// told before the state shows.
    void settle(State now, const std::string& line, const std::string& boundTrigger = {}) {
        log(line);
        if (options.onSettled) options.onSettled(now == State::bound);
        {
            std::lock_guard guard(lock);
            state = now;
            trigger = boundTrigger;
        }
        settledSignal.notify_all();
    }

    void failed(PortalResponse response, const char* step) {
        if (response == PortalResponse::cancelled) {
            settle(State::refused, "푸시투토크: 전역 단축키 등록이 거부됨 — 다른 앱 창에서 누른 키를 받지 못함");
            return;
        }
        settle(State::unavailable, std::string("푸시투토크: 전역 단축키 포털의 ") + step + " 실패 (응답 " +
                                       std::to_string(static_cast<int>(response)) + ") — 다른 앱 창에서 누른 키를 받지 못함");
    }

    void onSignal(GVariant* parameters, bool activated) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(osta{sv})"))) return;
        const gchar* from = nullptr;
        const gchar* id = nullptr;
        g_variant_get(parameters, "(&o&st@a{sv})", &from, &id, nullptr, nullptr);
        if (session.empty() || session != from || shortcut.id != id) return;
        onEdge(activated);
    }

    /// globalShortcutPressed / globalShortcutReleased of KDE's service: (component, action,
    /// timestamp). A key held repeats its press there; the first one counts.
    void onKdeSignal(GVariant* parameters, bool activated) {
        if (!atKde || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssx)"))) return;
        const gchar* component = nullptr;
        const gchar* action = nullptr;
        g_variant_get(parameters, "(&s&sx)", &component, &action, nullptr);
        if (std::string(component) != KdeGlobalAccel::kComponent || shortcut.id != action) return;
        onEdge(activated);
    }

    void onEdge(bool activated) {
        if (activated) {
            if (!active.exchange(true)) deliver(shortcut.press);
        } else {
            releaseIfHeld();
        }
        // Counted once the key event is on the main queue, so whoever sees the count and then
        // drains that queue finds the event.
        ++signalsRead;
    }

    void begin() {
        GVariant* version = connection->property(kInterface, "version");
        if (!version) {
            noPortal = true;
            settle(State::unavailable,
                   "푸시투토크: 전역 단축키 포털 없음 (org.freedesktop.portal.GlobalShortcuts) — 다른 앱 창에서 누른 키를 받지 못함");
            return;
        }
        g_variant_unref(version);
        connection->subscribe(kInterface, "Activated", "/org/freedesktop/portal/desktop",
                              [this](GVariant* parameters) { onSignal(parameters, true); });
        connection->subscribe(kInterface, "Deactivated", "/org/freedesktop/portal/desktop",
                              [this](GVariant* parameters) { onSignal(parameters, false); });
        createSession();
    }

    void createSession() {
        const std::uint64_t current = ++generation;
        const std::string token = connection->newToken();
        GVariantBuilder* options = PortalResults::newOptions(token);
        g_variant_builder_add(options, "{sv}", "session_handle_token", g_variant_new_string(connection->newToken().c_str()));
        connection->request(kInterface, "CreateSession", g_variant_new("(a{sv})", options), token,
                            [this, current](PortalResponse response, GVariant* results) {
                                if (current != generation) return;
                                session = PortalResults::text(results, "session_handle");
                                if (response != PortalResponse::success || session.empty()) {
                                    failed(response, "CreateSession");
                                    return;
                                }
                                watchSession(current);
                                bind(current);
                            });
        g_variant_builder_unref(options);
    }

    /// The desktop may end the session (the user took the shortcut away): a held shortcut is let
    /// go then, so no take stays open.
    void watchSession(std::uint64_t current) {
        connection->unsubscribe(closedSubscription);
        closedSubscription = connection->subscribe("org.freedesktop.portal.Session", "Closed", session, [this, current](GVariant*) {
            if (current != generation) return;
            releaseIfHeld();
            session.clear();
            settle(State::unavailable, "푸시투토크: 전역 단축키 세션이 닫힘 — 다른 앱 창에서 누른 키를 받지 못함");
        });
    }

    void bind(std::uint64_t current) {
        GVariantBuilder properties;
        g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(shortcut.description.c_str()));
        if (!shortcut.preferredTrigger.empty())
            g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                                  g_variant_new_string(shortcut.preferredTrigger.c_str()));
        GVariantBuilder shortcuts;
        g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
        g_variant_builder_add(&shortcuts, "(sa{sv})", shortcut.id.c_str(), &properties);
        const std::string token = connection->newToken();
        GVariantBuilder* options = PortalResults::newOptions(token);
        connection->request(
            kInterface, "BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", session.c_str(), &shortcuts, "", options),
            token, [this, current](PortalResponse response, GVariant* results) {
                if (current != generation) return;
                if (response != PortalResponse::success) {
                    failed(response, "BindShortcuts");
                    return;
                }
                if (!lists(results)) {
                    bindAtKde();
                    return;
                }
                const std::string described = boundTrigger(results);
                const std::string shown = !described.empty() ? described : shortcut.preferredTrigger;
                settle(State::bound, "키 모니터: 전역 단축키 포털 — 푸시투토크 " + (shown.empty() ? shortcut.id : shown) +
                                         " (다른 앱 창에 포커스가 있어도 받음)",
                       described);
            });
        g_variant_builder_unref(options);
    }

    /// KDE's portal (5.27) answers BindShortcuts with nothing bound behind the 1.16 frontend, for
    /// any application: it registers nothing with KDE's service.
    /// KDE's own global shortcut service, which that portal fronts, binds the key then.
    void bindAtKde() {
        const int key = KdeGlobalAccel::keyCode(shortcut.preferredTrigger);
        const KdeGlobalAccel::Binding binding =
            KdeGlobalAccel::bind(connection->bus(), shortcut.id, shortcut.description, key);
        const std::string name = shortcut.preferredTrigger.empty() ? shortcut.id : shortcut.preferredTrigger;
        if (binding.outcome == KdeGlobalAccel::Outcome::noService) {
            settle(State::unavailable, "푸시투토크: 전역 단축키 포털이 단축키를 등록하지 않음 — 다른 앱 창에서 누른 키를 받지 못함");
            return;
        }
        if (!atKde) {
            atKde = true;
            connection->subscribe(KdeGlobalAccel::kComponentInterface, "globalShortcutPressed", "",
                                  [this](GVariant* parameters) { onKdeSignal(parameters, true); }, KdeGlobalAccel::kService);
            connection->subscribe(KdeGlobalAccel::kComponentInterface, "globalShortcutReleased", "",
                                  [this](GVariant* parameters) { onKdeSignal(parameters, false); }, KdeGlobalAccel::kService);
        }
        if (key == 0) {
            settle(State::unavailable, "푸시투토크: KDE는 " + name +
                                           " 하나만으로 된 전역 단축키를 받지 않음 — 다른 앱 창에서 누른 키를 받지 못함 (F 키나 조합 키를 고르세요)");
            return;
        }
        if (binding.outcome == KdeGlobalAccel::Outcome::taken) {
            settle(State::unavailable, "푸시투토크: KDE에서 " + name + " 키는 다른 단축키가 쓰고 있음 — 다른 앱 창에서 누른 키를 받지 못함");
            return;
        }
        settle(State::bound, "키 모니터: KDE 전역 단축키 — 푸시투토크 " + name + " (다른 앱 창에 포커스가 있어도 받음)",
               shortcut.preferredTrigger);
    }

    /// Whether BindShortcuts' results name our shortcut as bound.
    bool lists(GVariant* results) const {
        GVariant* list = results ? g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})")) : nullptr;
        if (!list) return false;
        bool found = false;
        GVariantIter iter;
        g_variant_iter_init(&iter, list);
        const gchar* id = nullptr;
        GVariant* properties = nullptr;
        while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
            found = found || shortcut.id == id;
            g_variant_unref(properties);
        }
        g_variant_unref(list);
        return found;
    }

    /// The desktop's trigger_description of our shortcut among BindShortcuts' results.
    std::string boundTrigger(GVariant* results) const {
        if (!results) return {};
        GVariant* list = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
        if (!list) return {};
        std::string found;
        GVariantIter iter;
        g_variant_iter_init(&iter, list);
        const gchar* id = nullptr;
        GVariant* properties = nullptr;
        while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &properties)) {
            if (shortcut.id == id) found = PortalResults::text(properties, "trigger_description");
            g_variant_unref(properties);
        }
        g_variant_unref(list);
        return found;
    }
};

PortalGlobalShortcuts::PortalGlobalShortcuts() : impl(std::make_shared<Impl>()) {}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
    // The thread ends first, so the press state is final; a held shortcut is let go.
    if (impl->connection) impl->connection->stop();
    impl->connection.reset();
    if (impl->active.exchange(false)) {
        DispatchQueue::main().async(
            [target = impl->monitors, event = impl->shortcut.release] { target->deliverToOtherApplication(event); });
    }
}

std::unique_ptr<PortalGlobalShortcuts> PortalGlobalShortcuts::start(SimulatedKeyEventMonitors& monitors,
                                                                    PortalShortcut shortcut, Options options) {
    std::unique_ptr<PortalGlobalShortcuts> shortcuts(new PortalGlobalShortcuts());
    Impl* state = shortcuts->impl.get();
    state->monitors = &monitors;
    state->options = std::move(options);
    state->shortcut = std::move(shortcut);
    state->connection = PortalConnection::open(state->options.busAddress);
    // Raw: the connection's thread ends before the state it works on.
    state->connection->post([state] {
        if (!state->connection->bus()) {
            state->noPortal = true;
            state->settle(State::unavailable, "푸시투토크: 전역 단축키 포털에 닿을 세션 버스 없음");
            return;
        }
        state->begin();
    });
    return shortcuts;
}

PortalGlobalShortcuts::State PortalGlobalShortcuts::state() const {
    std::lock_guard guard(impl->lock);
    return impl->state;
}

PortalGlobalShortcuts::State PortalGlobalShortcuts::waitUntilSettled(double timeoutSec) {
    std::unique_lock guard(impl->lock);
    if (DispatchQueue::main().isCurrent()) return impl->state;
    impl->settledSignal.wait_for(guard, std::chrono::duration<double>(timeoutSec),
                                 [this] { return impl->state != State::starting; });
    return impl->state;
}

void PortalGlobalShortcuts::rebind(PortalShortcut shortcut) {
    Impl* self = impl.get();
    self->connection->post([self, shortcut = std::move(shortcut)]() mutable {
        if (self->noPortal) {
            // No portal to bind it at: kept for nothing, but the state stays true.
            self->shortcut = std::move(shortcut);
            return;
        }
        self->releaseIfHeld();
        // Our own close is no news: the old session's Closed finds a newer generation.
        self->connection->unsubscribe(self->closedSubscription);
        self->closedSubscription = 0;
        self->connection->closeSession(self->session);
        self->session.clear();
        self->shortcut = std::move(shortcut);
        {
            std::lock_guard guard(self->lock);
            self->state = State::starting;
            self->trigger.clear();
        }
        self->createSession();
    });
}

std::string PortalGlobalShortcuts::triggerDescription() const {
    std::lock_guard guard(impl->lock);
    return impl->trigger;
}

std::size_t PortalGlobalShortcuts::signalsRead() const { return impl->signalsRead.load(); }

}  // namespace qor::platform
