#include "platform/desktop/portal_remote_desktop.h"

#include "platform/desktop/keysyms.h"
#include "platform/desktop/portal_connection.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace qor::platform {

namespace {

constexpr const char* kInterface = "org.freedesktop.portal.RemoteDesktop";
constexpr const char* kSessionInterface = "org.freedesktop.portal.Session";
constexpr std::uint32_t kKeyboardDevice = 1;
// Kept until the user revokes it: the desktop asks once, not at every start.
constexpr std::uint32_t kPersistUntilRevoked = 2;
// The first version whose sessions persist (restore tokens, persist_mode).
constexpr std::uint32_t kPersistingVersion = 2;
// A restore token is a UUID; anything far longer in its file is not ours.
constexpr std::size_t kMaxTokenBytes = 256;

/// One key of the portal's keyboard: a keysym and whether it goes down.
struct Keystroke {
    std::uint32_t keysym = 0;
    bool pressed = true;
};

}  // namespace

struct PortalRemoteDesktop::Impl {
    explicit Impl(Options given) : options(std::move(given)) {}

    ~Impl() {
        // The thread goes first: no callback can reach the state below after this. A key
        // answered while `reset` had cleared the pointer sent the next one through it.
        if (connection) connection->stop();
        connection.reset();
    }

    Options options;
    std::thread::id creator = std::this_thread::get_id();
    std::atomic<std::size_t> keysSent{0};

    mutable std::mutex lock;
    std::condition_variable settledSignal;
    State state = State::starting;  // guarded by lock

    // Modifiers held by the last shortcut's key-down until its key-up (guarded by keyLock).
    std::mutex keyLock;
    std::vector<std::uint32_t> heldModifiers;
    std::optional<std::uint16_t> heldFor;
    std::optional<PasteKey> pasteKeyHeld;

    // ---- The connection's thread only ----
    std::string session;
    // The frontend runs each call on a thread of its own, so two keys sent together may reach
    // the desktop swapped: each key waits for the one before it to be answered.
    std::deque<Keystroke> outgoing;
    bool keyInFlight = false;
    std::uint32_t version = 0;
    bool keyboardAdvertised = true;  // AvailableDeviceTypes named the keyboard (or was not there)
    unsigned closedSubscription = 0;

    std::unique_ptr<PortalConnection> connection;  // last: destroyed first

    /// On the thread (the only writer of `state`): the start's end, or the session's.
    void settle(State now, const std::string& line) {
        {
            std::lock_guard guard(lock);
            // A start that failed ends its session too (the frontend closes it): that is no news.
            if (now == State::closed ? state != State::ready : state != State::starting) return;
        }
        // Written before the state shows, so whoever sees the state finds the line.
        log(line);
        {
            std::lock_guard guard(lock);
            state = now;
        }
        settledSignal.notify_all();
    }

    std::string readToken() const {
        if (options.tokenFile.empty()) return {};
        std::optional<std::string> text = FileSystem::readOwnFile(options.tokenFile, nullptr, kMaxTokenBytes);
        if (!text) return {};
        std::string token = *text;
        while (!token.empty() && (token.back() == '\n' || token.back() == ' ')) token.pop_back();
        if (!g_utf8_validate(token.c_str(), static_cast<gssize>(token.size()), nullptr)) return {};
        return token;
    }

    void keepToken(const std::string& token) const {
        if (options.tokenFile.empty() || token.empty()) return;
        std::string why;
        const FileSystem::OwnFolder folder = FileSystem::useOwnFolder(options.tokenFile.parent_path(), &why);
        if (folder == FileSystem::OwnFolder::notOurs || folder == FileSystem::OwnFolder::cannotBeMade ||
            !FileSystem::atomicWrite(options.tokenFile, token + "\n", 0600, &why)) {
            log("원격 데스크톱 포털: 복원 토큰을 저장하지 못함 (" + options.tokenFile.string() + ": " + why + ")");
        }
    }

    /// On the thread: a new start after a refusal or a closed session, as the first one went.
    void restart() {
        if (closedSubscription != 0) connection->unsubscribe(closedSubscription);
        closedSubscription = 0;
        if (!session.empty()) connection->closeSession(session);
        session.clear();
        outgoing.clear();
        begin();
    }

    /// On the thread: the first step of the start.
    void begin() {
        GVariant* versionValue = connection->property(kInterface, "version");
        if (!versionValue) {
            settle(State::unavailable, "Wayland 키 입력 불가: 컴포지터에 가상 키보드가 없고 원격 데스크톱 포털도 없음 — 받아쓴 글을 입력하지 않음");
            return;
        }
        if (g_variant_is_of_type(versionValue, G_VARIANT_TYPE_UINT32)) version = g_variant_get_uint32(versionValue);
        g_variant_unref(versionValue);
        // Only a hint: KDE's portal answers no device types and grants the keyboard all the
        // same, so the keyboard is asked for anyway and what Start grants decides.
        if (GVariant* types = connection->property(kInterface, "AvailableDeviceTypes")) {
            keyboardAdvertised = g_variant_is_of_type(types, G_VARIANT_TYPE_UINT32) &&
                                 (g_variant_get_uint32(types) & kKeyboardDevice) != 0;
            g_variant_unref(types);
        }
        const std::string token = connection->newToken();
        GVariantBuilder* options = PortalResults::newOptions(token);
        g_variant_builder_add(options, "{sv}", "session_handle_token", g_variant_new_string(connection->newToken().c_str()));
        connection->request(kInterface, "CreateSession", g_variant_new("(a{sv})", options), token,
                            [this](PortalResponse response, GVariant* results) { created(response, results); });
        g_variant_builder_unref(options);
    }

    void failed(PortalResponse response, const char* step) {
        if (response == PortalResponse::cancelled) {
            settle(State::refused, "Wayland 키 입력 불가: 원격 데스크톱 포털에서 키보드 사용이 거부됨 — 받아쓴 글을 입력하지 않음");
            return;
        }
        settle(State::unavailable, std::string("Wayland 키 입력 불가: 원격 데스크톱 포털의 ") + step + " 실패 (응답 " +
                                       std::to_string(static_cast<int>(response)) + ") — 받아쓴 글을 입력하지 않음");
    }

    void created(PortalResponse response, GVariant* results) {
        session = PortalResults::text(results, "session_handle");
        if (response != PortalResponse::success || session.empty()) {
            failed(response, "CreateSession");
            return;
        }
        closedSubscription = connection->subscribe(kSessionInterface, "Closed", session, [this](GVariant*) {
            session.clear();
            settle(State::closed, "Wayland 키 입력 불가: 원격 데스크톱 포털 세션이 닫힘 — 받아쓴 글을 입력하지 않음");
        });
        const std::string token = connection->newToken();
        GVariantBuilder* options = PortalResults::newOptions(token);
        g_variant_builder_add(options, "{sv}", "types", g_variant_new_uint32(kKeyboardDevice));
        if (version >= kPersistingVersion) {
            g_variant_builder_add(options, "{sv}", "persist_mode", g_variant_new_uint32(kPersistUntilRevoked));
            const std::string restore = readToken();
            if (!restore.empty()) g_variant_builder_add(options, "{sv}", "restore_token", g_variant_new_string(restore.c_str()));
        }
        connection->request(kInterface, "SelectDevices", g_variant_new("(oa{sv})", session.c_str(), options), token,
                            [this](PortalResponse response, GVariant*) { selected(response); });
        g_variant_builder_unref(options);
    }

    void selected(PortalResponse response) {
        if (response != PortalResponse::success) {
            failed(response, "SelectDevices");
            return;
        }
        const std::string token = connection->newToken();
        GVariantBuilder* options = PortalResults::newOptions(token);
        connection->request(kInterface, "Start", g_variant_new("(osa{sv})", session.c_str(), "", options), token,
                            [this](PortalResponse response, GVariant* results) { started(response, results); });
        g_variant_builder_unref(options);
    }

    void started(PortalResponse response, GVariant* results) {
        if (response != PortalResponse::success) {
            failed(response, "Start");
            return;
        }
        if ((PortalResults::number(results, "devices") & kKeyboardDevice) == 0) {
            if (!keyboardAdvertised) {
                settle(State::unavailable, "Wayland 키 입력 불가: 원격 데스크톱 포털에 키보드 장치가 없음 — 받아쓴 글을 입력하지 않음");
                return;
            }
            settle(State::refused, "Wayland 키 입력 불가: 원격 데스크톱 포털에서 키보드 사용이 거부됨 — 받아쓴 글을 입력하지 않음");
            return;
        }
        // Each start answers a new token; the one it was given is spent.
        const std::string restore = PortalResults::text(results, "restore_token");
        keepToken(restore);
        settle(State::ready, std::string("키 입력: 원격 데스크톱 포털 키보드 세션 시작") +
                                 (restore.empty() ? "" : " (복원 토큰 보관: 다음 실행에는 묻지 않음)"));
    }

    /// On the thread: the keys, after those still waiting, on the session of now.
    void send(const std::vector<Keystroke>& keys) {
        if (session.empty()) return;
        outgoing.insert(outgoing.end(), keys.begin(), keys.end());
        sendNext();
    }

    void sendNext() {
        if (keyInFlight || outgoing.empty()) return;
        if (session.empty()) {
            outgoing.clear();
            return;
        }
        const Keystroke key = outgoing.front();
        outgoing.pop_front();
        keyInFlight = true;
        connection->call(kInterface, "NotifyKeyboardKeysym",
                         g_variant_new("(oa{sv}iu)", session.c_str(), nullptr, static_cast<gint32>(key.keysym),
                                       key.pressed ? 1u : 0u),
                         [this](bool) {
                             keyInFlight = false;
                             ++keysSent;
                             sendNext();
                         });
    }

    /// The keys one posted event presses (guarded by keyLock).
    std::vector<Keystroke> keystrokes(const KeyEvent& event, const std::function<PasteKey()>& pasteKeySource) {
        std::vector<Keystroke> keys;
        if (!event.unicodeString.empty()) {
            if (!event.keyDown) return keys;
            for (const char32_t c : Keysyms::codePoints(event.unicodeString)) {
                if (!Keysyms::isTypeable(c)) continue;
                const std::uint32_t sym = Keysyms::forCharacter(c);
                keys.push_back({sym, true});
                keys.push_back({sym, false});
            }
            return keys;
        }
        const std::optional<std::uint32_t> sym = Keysyms::forKeyCode(event.keyCode);
        if (!sym) return keys;
        const bool paste = event.keyCode == KeyCode::v;
        std::lock_guard guard(keyLock);
        if (paste && event.keyDown && (event.flags & KeyFlags::command)) {
            pasteKeyHeld = pasteKeySource ? pasteKeySource() : PasteKey::none;
            // An application without a paste key would take Control-V as a key of its own.
            if (pasteKeyHeld == PasteKey::none) return keys;
        }
        if (paste && !event.keyDown && pasteKeyHeld == PasteKey::none) {
            pasteKeyHeld.reset();
            return keys;
        }
        if (event.keyDown) {
            // The modifiers stay down from the shortcut's key-down to its key-up.
            if ((event.flags & KeyFlags::command) && heldModifiers.empty()) {
                heldModifiers.push_back(Keysyms::kControlL);
                if (paste && pasteKeyHeld == PasteKey::controlShiftV) heldModifiers.push_back(Keysyms::kShiftL);
                for (const std::uint32_t m : heldModifiers) keys.push_back({m, true});
                heldFor = event.keyCode;
            }
            keys.push_back({*sym, true});
            return keys;
        }
        keys.push_back({*sym, false});
        if (!heldModifiers.empty() && heldFor == event.keyCode) {
            for (auto it = heldModifiers.rbegin(); it != heldModifiers.rend(); ++it) keys.push_back({*it, false});
            heldModifiers.clear();
            heldFor.reset();
        }
        if (paste) pasteKeyHeld.reset();
        return keys;
    }
};

PortalRemoteDesktop::PortalRemoteDesktop(Options options) : impl(std::make_shared<Impl>(std::move(options))) {}

PortalRemoteDesktop::~PortalRemoteDesktop() = default;

std::unique_ptr<PortalRemoteDesktop> PortalRemoteDesktop::start(Options options) {
    std::unique_ptr<PortalRemoteDesktop> desktop(new PortalRemoteDesktop(std::move(options)));
    Impl* state = desktop->impl.get();
    state->connection = PortalConnection::open(state->options.busAddress);
    // Raw: the connection's thread ends before the state it works on.
    state->connection->post([state] {
        if (!state->connection->bus()) {
            state->settle(State::unavailable, "Wayland 키 입력 불가: 컴포지터에 가상 키보드가 없고 원격 데스크톱 포털에 닿을 세션 버스도 없음 — 받아쓴 글을 입력하지 않음");
            return;
        }
        state->begin();
    });
    return desktop;
}

PortalRemoteDesktop::State PortalRemoteDesktop::state() const {
    std::lock_guard guard(impl->lock);
    return impl->state;
}

bool PortalRemoteDesktop::askAgain() {
    {
        std::lock_guard guard(impl->lock);
        if (impl->state != State::refused && impl->state != State::closed) return false;
        impl->state = State::starting;
    }
    log("키 입력: 원격 데스크톱 포털에 키보드 사용을 다시 요청");
    Impl* state = impl.get();
    // Raw: the connection's thread ends before the state it works on.
    impl->connection->post([state] { state->restart(); });
    return true;
}

bool PortalRemoteDesktop::asksForConsent() const { return state() != State::unavailable; }

bool PortalRemoteDesktop::mayCreateEventSource() const {
    const State now = state();
    return now == State::starting || now == State::ready;
}

PortalRemoteDesktop::State PortalRemoteDesktop::waitUntilSettled(double timeoutSec) {
    std::unique_lock guard(impl->lock);
    if (DispatchQueue::main().isCurrent()) return impl->state;
    impl->settledSignal.wait_for(guard, std::chrono::duration<double>(timeoutSec),
                                 [this] { return impl->state != State::starting; });
    return impl->state;
}

std::size_t PortalRemoteDesktop::keysSent() const { return impl->keysSent.load(); }

bool PortalRemoteDesktop::createEventSource() {
    // The thread that made it is the application's main thread at start-up: it never waits.
    if (std::this_thread::get_id() == impl->creator) return state() == State::ready;
    return waitUntilSettled(impl->options.consentWaitSec) == State::ready;
}

std::optional<KeyEvent> PortalRemoteDesktop::createKeyEvent(std::uint16_t keyCode, bool keyDown) {
    if (!createEventSource()) return std::nullopt;
    KeyEvent event;
    event.keyCode = keyCode;
    event.keyDown = keyDown;
    return event;
}

void PortalRemoteDesktop::post(const KeyEvent& event) {
    if (state() != State::ready) return;
    std::vector<Keystroke> keys = impl->keystrokes(event, frontPasteKeySource);
    if (keys.empty()) return;
    Impl* state = impl.get();
    impl->connection->post([state, keys = std::move(keys)] { state->send(keys); });
}

PasteKey PortalRemoteDesktop::frontPasteKey() { return frontPasteKeySource ? frontPasteKeySource() : PasteKey::none; }

}  // namespace qor::platform
