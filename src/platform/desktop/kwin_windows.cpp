#include "platform/desktop/kwin_windows.h"

#include "platform/desktop/glib_error.h"
#include "platform/desktop/session_bus.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <gio/gio.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>

namespace qor::platform {

namespace {

constexpr const char* kService = "org.kde.KWin";
constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* kScriptInterface = "org.kde.kwin.Script";
// Where the script calls its answer back: a path and interface of this connection alone.
constexpr const char* kAnswerPath = "/com/velmora/qor/KwinWindows";
constexpr const char* kAnswerInterface = "com.velmora.qor.KwinWindows";
constexpr const char* kAnswerMember = "Windows";

// KWin 5 names the window list and the active window clientList and activeClient, KWin 6
// windowList and activeWindow. The answer goes back through callDBus, the one way a script
// has to speak to another process.
constexpr std::string_view kScript = R"js((function () {
    var serial = @SERIAL@;
    var target = "@TARGET@";
    var six = workspace.activeWindow !== undefined;
    var windows = six ? workspace.windowList() : workspace.clientList();
    var activated = false;
    for (var i = 0; i < windows.length; ++i) {
        if (target === "" || windows[i].internalId.toString() !== target) continue;
        if (six) workspace.activeWindow = windows[i]; else workspace.activeClient = windows[i];
        activated = true;
    }
    var active = six ? workspace.activeWindow : workspace.activeClient;
    var out = [];
    for (var j = 0; j < windows.length; ++j) {
        var w = windows[j];
        if (!w.normalWindow) continue;
        out.push({id: w.internalId.toString(), pid: w.pid, app: String(w.resourceClass),
                  title: String(w.caption), active: w === active});
    }
    callDBus("@NAME@", "@PATH@", "@INTERFACE@", "@MEMBER@",
             JSON.stringify({serial: serial, activated: activated, windows: out}));
})();
)js";

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

/// KWin's window ids as its scripts show them: a UUID in braces.
bool isWindowId(std::string_view id) {
    if (id.size() != 38 || id.front() != '{' || id.back() != '}') return false;
    return std::all_of(id.begin() + 1, id.end() - 1, [](char c) {
        return c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

/// A bus name as the bus gives it (":1.42"), safe inside the script's string.
bool isUniqueName(std::string_view name) {
    return name.size() > 1 && name.front() == ':' && std::all_of(name.begin() + 1, name.end(), [](char c) {
        return c == '.' || c == '_' || c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
               (c >= 'A' && c <= 'Z');
    });
}

/// Where the answers land: the connection's filter thread hands them to the asking thread.
/// Shared with the filter, which may still run a moment after it is removed.
struct Inbox {
    std::mutex lock;
    std::condition_variable arrived;
    std::string kwin;           // KWin's unique name now: the one sender listened to
    std::uint64_t waiting = 0;  // the serial of the question asked
    std::optional<nlohmann::json> answer;
};

GDBusMessage* onMessage(GDBusConnection* connection, GDBusMessage* message, gboolean incoming, gpointer data) {
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
        g_strcmp0(g_dbus_message_get_path(message), kAnswerPath) != 0)
        return message;
    Inbox& inbox = **static_cast<std::shared_ptr<Inbox>*>(data);
    const char* sender = g_dbus_message_get_sender(message);
    GVariant* body = g_dbus_message_get_body(message);
    bool taken = false;
    if (sender && g_strcmp0(g_dbus_message_get_interface(message), kAnswerInterface) == 0 &&
        g_strcmp0(g_dbus_message_get_member(message), kAnswerMember) == 0 && body &&
        g_variant_is_of_type(body, G_VARIANT_TYPE("(s)"))) {
        const gchar* text = nullptr;
        g_variant_get(body, "(&s)", &text);
        nlohmann::json answer = nlohmann::json::parse(text, nullptr, false);
        std::lock_guard guard(inbox.lock);
        if (inbox.kwin == sender && answer.is_object() && answer.value("serial", std::uint64_t{0}) == inbox.waiting &&
            inbox.waiting != 0) {
            inbox.answer = std::move(answer);
            taken = true;
            inbox.arrived.notify_all();
        }
    }
    GDBusMessage* reply = taken ? g_dbus_message_new_method_reply(message)
                                : g_dbus_message_new_method_error(message, "org.freedesktop.DBus.Error.AccessDenied",
                                                                  "no question of ours");
    g_dbus_connection_send_message(connection, reply, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
    g_object_unref(reply);
    g_object_unref(message);
    return nullptr;
}

struct KwinWindow {
    std::string id;
    TopLevelWindow window;
    bool active = false;
};

struct Snapshot {
    std::vector<KwinWindow> windows;
    bool activated = false;
};

}  // namespace

struct KwinWindows::Impl {
    std::string address;
    std::mutex lock;  // one question at a time; everything below
    bool tried = false;
    bool scripting = false;
    GDBusConnection* bus = nullptr;
    guint filter = 0;
    std::shared_ptr<Inbox> inbox = std::make_shared<Inbox>();
    std::filesystem::path folder;
    std::uint64_t serial = 0;
    std::map<std::string, std::uint64_t> numbers;  // KWin's window id → ours
    std::uint64_t nextNumber = 1;
    std::string lastFailure;

    ~Impl() {
        if (bus) {
            g_dbus_connection_remove_filter(bus, filter);
            g_object_unref(bus);
        }
        std::error_code error;
        if (!folder.empty()) std::filesystem::remove_all(folder, error);
    }

    void fail(const std::string& why) {
        // A poll asks many times a second: each cause is logged once in a row.
        if (why == lastFailure) return;
        lastFailure = why;
        log("KWin 창 목록: " + why);
    }

    GVariant* call(const char* path, const char* interface, const char* method, GVariant* parameters, const char* replyType,
                   std::string* failure = nullptr) {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus, kService, path, interface, method, parameters,
                                                      replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                      G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                      static_cast<int>(answerBoundSec * 1000), nullptr, &error);
        if (!reply) {
            const std::string why = std::string(method) + " 실패 (" + takeErrorMessage(error) + ")";
            if (failure) *failure = why;
            else fail(why);
        }
        return reply;
    }

    std::string kwinOwner() {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", kService),
                                                      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE,
                                                      static_cast<int>(answerBoundSec * 1000), nullptr, &error);
        if (!reply) {
            g_clear_error(&error);
            return "";
        }
        const gchar* owner = nullptr;
        g_variant_get(reply, "(&s)", &owner);
        std::string out = owner ? owner : "";
        g_variant_unref(reply);
        return out;
    }

    bool connect() {
        if (tried) return scripting;
        tried = true;
        if (address.empty() && !SessionBus::mayAnswer()) return false;
        // A connection of our own: its filter sees the script's answer before anything else would
        // refuse it, and the calls of the rest of the application never share its queue.
        std::string why;
        bus = SessionBus::connectPrivately(SessionBus::Bus::session, address, nullptr, why);
        if (!bus) {
            fail(why);
            return false;
        }
        filter = g_dbus_connection_add_filter(bus, onMessage, new std::shared_ptr<Inbox>(inbox),
                                              [](gpointer data) { delete static_cast<std::shared_ptr<Inbox>*>(data); });
        if (kwinOwner().empty()) return false;  // not KDE: quietly none
        GVariant* introspection = call(kScriptingPath, "org.freedesktop.DBus.Introspectable", "Introspect", nullptr, "(s)");
        if (!introspection) return false;
        const gchar* xml = nullptr;
        g_variant_get(introspection, "(&s)", &xml);
        scripting = xml && std::string_view(xml).find(kScriptingInterface) != std::string_view::npos;
        g_variant_unref(introspection);
        if (!scripting) {
            fail("KWin에 스크립트 인터페이스가 없음");
            return false;
        }
        std::optional<std::filesystem::path> made = FileSystem::makeScratchFolder("kwin-scripts", &why);
        if (!made) {
            fail("스크립트 폴더를 만들지 못함 (" + why + ")");
            scripting = false;
            return false;
        }
        folder = *made;
        log("KWin 창 목록: 스크립트로 창과 프로세스를 읽음");
        return true;
    }

    /// Runs the script once (activating window `target` of KWin's ids, none when empty) and
    /// reads its answer within the bound.
    std::optional<Snapshot> ask(const std::string& target) {
        if (!connect()) return std::nullopt;
        const std::string owner = kwinOwner();
        const char* unique = g_dbus_connection_get_unique_name(bus);
        if (owner.empty() || !unique || !isUniqueName(unique)) {
            fail("KWin이 버스에 없음");
            return std::nullopt;
        }
        const std::uint64_t number = ++serial;
        {
            std::lock_guard guard(inbox->lock);
            inbox->kwin = owner;
            inbox->waiting = number;
            inbox->answer.reset();
        }
        std::string script(kScript);
        replaceAll(script, "@SERIAL@", std::to_string(number));
        replaceAll(script, "@TARGET@", target);
        replaceAll(script, "@NAME@", unique);
        replaceAll(script, "@PATH@", kAnswerPath);
        replaceAll(script, "@INTERFACE@", kAnswerInterface);
        replaceAll(script, "@MEMBER@", kAnswerMember);
        const std::filesystem::path file = folder / (std::to_string(number) + ".js");
        if (!FileSystem::atomicWrite(file, script, 0600)) {
            fail("스크립트를 쓰지 못함: " + file.string());
            return std::nullopt;
        }
        const std::string plugin = fmt::format("velmora-qor-{}-{}", ::getpid(), number);
        std::optional<nlohmann::json> answer = runScript(file, plugin);
        {
            std::lock_guard guard(inbox->lock);
            inbox->waiting = 0;
        }
        std::error_code error;
        std::filesystem::remove(file, error);
        if (!answer) return std::nullopt;
        lastFailure.clear();
        return read(*answer);
    }

    std::optional<nlohmann::json> runScript(const std::filesystem::path& file, const std::string& plugin) {
        GVariant* loaded = call(kScriptingPath, kScriptingInterface, "loadScript",
                                g_variant_new("(ss)", file.c_str(), plugin.c_str()), "(i)");
        if (!loaded) return std::nullopt;
        int id = -1;
        g_variant_get(loaded, "(i)", &id);
        g_variant_unref(loaded);
        if (id < 0) {
            fail("스크립트를 올리지 못함");
            return std::nullopt;
        }
        // KWin 5 puts a loaded script at "/<id>", KWin 6 at "/Scripting/Script<id>".
        std::string failure;
        GVariant* ran = call(("/" + std::to_string(id)).c_str(), kScriptInterface, "run", nullptr, nullptr, &failure);
        if (!ran) ran = call(("/Scripting/Script" + std::to_string(id)).c_str(), kScriptInterface, "run", nullptr, nullptr);
        std::optional<nlohmann::json> answer;
        if (ran) {
            g_variant_unref(ran);
            // KWin reads the file and runs it after the call returned.
            std::unique_lock guard(inbox->lock);
            inbox->arrived.wait_for(guard, std::chrono::duration<double>(answerBoundSec),
                                    [&] { return inbox->answer.has_value(); });
            answer = std::move(inbox->answer);
            inbox->answer.reset();
        }
        if (GVariant* unloaded = call(kScriptingPath, kScriptingInterface, "unloadScript",
                                      g_variant_new("(s)", plugin.c_str()), "(b)"))
            g_variant_unref(unloaded);
        if (ran && !answer) fail(fmt::format("KWin이 {}초 안에 답하지 않음", answerBoundSec));
        return answer;
    }

    Snapshot read(const nlohmann::json& answer) {
        Snapshot out;
        out.activated = answer.value("activated", false);
        const auto listed = answer.find("windows");
        if (listed == answer.end() || !listed->is_array()) return out;
        for (const nlohmann::json& entry : *listed) {
            if (!entry.is_object()) continue;
            const std::string id = entry.value("id", std::string());
            if (!isWindowId(id)) continue;
            KwinWindow window;
            window.id = id;
            auto [at, added] = numbers.try_emplace(id, nextNumber);
            if (added) ++nextNumber;
            window.window.id = at->second;
            const auto pid = entry.find("pid");
            if (pid != entry.end() && pid->is_number_integer() && pid->get<long long>() > 0 &&
                pid->get<long long>() < (1LL << 31))
                window.window.pid = static_cast<int>(pid->get<long long>());
            window.window.appID = entry.value("app", std::string());
            window.window.title = entry.value("title", std::string());
            window.active = entry.value("active", false);
            out.windows.push_back(std::move(window));
        }
        return out;
    }
};

KwinWindows::KwinWindows(std::string busAddress) : impl(std::make_unique<Impl>()) { impl->address = std::move(busAddress); }

KwinWindows::~KwinWindows() = default;

bool KwinWindows::available() {
    std::lock_guard guard(impl->lock);
    return impl->connect();
}

std::vector<TopLevelWindow> KwinWindows::list() {
    std::lock_guard guard(impl->lock);
    std::vector<TopLevelWindow> out;
    if (const std::optional<Snapshot> now = impl->ask(""))
        for (const KwinWindow& window : now->windows) out.push_back(window.window);
    return out;
}

std::optional<std::uint64_t> KwinWindows::topLevelOf(std::uint64_t) { return std::nullopt; }

bool KwinWindows::activateWindow(std::uint64_t id) {
    std::lock_guard guard(impl->lock);
    const auto named = std::find_if(impl->numbers.begin(), impl->numbers.end(),
                                    [&](const auto& entry) { return entry.second == id; });
    if (named == impl->numbers.end()) return false;
    const std::optional<Snapshot> now = impl->ask(named->first);
    return now && now->activated;
}

std::optional<std::uint64_t> KwinWindows::activeWindow() {
    std::lock_guard guard(impl->lock);
    const std::optional<Snapshot> now = impl->ask("");
    if (!now) return std::nullopt;
    for (const KwinWindow& window : now->windows)
        if (window.active) return window.window.id;
    return std::nullopt;
}

}  // namespace qor::platform
