/*
 * Drives real desktop portals from a test by running a compositor, a portal backend and the
 * xdg-desktop-portal frontend as programs on a private session bus, then acting as the user
 * towards them. The session is built strictly in that order, because each program needs the ones
 * before it, and it is taken down in reverse. User actions travel three ways: clicks through the
 * accessibility tree, key presses through KWin's fake-input protocol on a Wayland connection, and
 * window activation through D-Bus calls to KWin's window runner. None of them shares state with
 * another beyond the session's bus address and Wayland socket.
 */
#include "support/desktop_portals.h"

#include "support/private_portal.h"
#include "support/real_servers.h"

#include <atspi/atspi.h>
#include <gio/gio.h>
#include <wayland-client.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace qor::testing {

namespace {

// Applies to each wait for a bus name separately, so a session that starts slowly can spend up to
// 240 s on its two waits.
constexpr double kStartDeadlineSec = 120.0;
constexpr const char* kGnomeBackend = "/usr/libexec/xdg-desktop-portal-gnome";
constexpr const char* kKdeBackend = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde";
constexpr const char* kPortalsFolder = "/usr/share/xdg-desktop-portal/portals";

// Takes ownership of `owned` and frees it. Null becomes "", so a failed AT-SPI query simply
// compares unequal to any non-empty name.
std::string textOf(gchar* owned) {
    std::string text = owned ? owned : "";
    g_free(owned);
    return text;
}

/// Calls `visit` with each child of `node` (a reference it must not keep) until it answers true;
/// whether one did.
template <class Visit>
bool anyChild(AtspiAccessible* node, Visit visit) {
    GError* error = nullptr;
    // On failure the count is -1, so the loop body never runs and the node counts as childless.
    const int count = atspi_accessible_get_child_count(node, &error);
    g_clear_error(&error);
    for (int i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, &error);
        g_clear_error(&error);
        // The tree belongs to another process and can change between the count and this call, so a
        // child may be gone by now.
        if (!child) continue;
        const bool done = visit(child);
        // Dropped before the answer is looked at; a visitor that wants to keep the child must have
        // taken a reference of its own, as findControl does.
        g_object_unref(child);
        if (done) return true;
    }
    return false;
}

// Looks at the node's own name, then at its direct children only: a button named "_Share" matches
// "Share" through a child of role "label" named "Share".
bool isLabelled(AtspiAccessible* node, const std::string& label) {
    GError* error = nullptr;
    if (textOf(atspi_accessible_get_name(node, &error)) == label) return true;
    g_clear_error(&error);
    // GTK 4 names a button by its mnemonic ("_Share"); its label child carries the text.
    return anyChild(node, [&](AtspiAccessible* child) {
        GError* failed = nullptr;
        const bool labelled = textOf(atspi_accessible_get_role_name(child, &failed)) == "label" &&
                              textOf(atspi_accessible_get_name(child, nullptr)) == label;
        g_clear_error(&failed);
        return labelled;
    });
}

/// The first control under `node` of `role` labelled `label` (a new reference), or nullptr.
AtspiAccessible* findControl(AtspiAccessible* node, const std::string& role, const std::string& label, int depth) {
    GError* error = nullptr;
    // The node is tested before its children, so the search is depth first and an outer match wins
    // over one nested in it.
    if (textOf(atspi_accessible_get_role_name(node, &error)) == role && isLabelled(node, label)) {
        g_clear_error(&error);
        return static_cast<AtspiAccessible*>(g_object_ref(node));
    }
    g_clear_error(&error);
    // Bounds the recursion. The application is depth 0, and a node at depth 41 is still tested
    // itself but its children are not.
    if (depth > 40) return nullptr;
    AtspiAccessible* found = nullptr;
    // The assignment inside the condition both keeps the result and stops the walk; the one
    // reference taken at the match is handed up through every level unchanged.
    anyChild(node, [&](AtspiAccessible* child) { return (found = findControl(child, role, label, depth + 1)) != nullptr; });
    return found;
}

/// `application`'s control, when it shows one now (a new reference).
AtspiAccessible* controlNow(const std::string& application, const std::string& role, const std::string& label) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop) return nullptr;
    AtspiAccessible* found = nullptr;
    // An application of the right name without the control does not end the search, so a second
    // one registered under the same name is tried too.
    anyChild(desktop, [&](AtspiAccessible* app) {
        return textOf(atspi_accessible_get_name(app, nullptr)) == application &&
               (found = findControl(app, role, label, 0)) != nullptr;
    });
    g_object_unref(desktop);
    return found;
}

bool hasState(AtspiAccessible* node, AtspiStateType state) {
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    const bool has = states && atspi_state_set_contains(states, state);
    if (states) g_object_unref(states);
    return has;
}

}  // namespace

namespace {

// KWin's fake input (org_kde_kwin_fake_input, version 4), declared from its wire definition:
// requests only, and only the two sent here name their arguments.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr};
// A request's opcode is its index here, so entries that are never sent must stay in place. A
// leading digit in a signature is the version that introduced the request, and kNoTypes needs an
// entry for each argument of the longest signature, which is three ("2uff").
const wl_message kFakeInputRequests[] = {
    {"authenticate", "ss", kNoTypes},       {"pointer_motion", "ff", kNoTypes},
    {"button", "uu", kNoTypes},             {"axis", "uf", kNoTypes},
    {"touch_down", "2uff", kNoTypes},       {"touch_motion", "2uff", kNoTypes},
    {"touch_up", "2u", kNoTypes},           {"touch_cancel", "2", kNoTypes},
    {"touch_frame", "2", kNoTypes},         {"pointer_motion_absolute", "3ff", kNoTypes},
    {"keyboard_key", "4uu", kNoTypes},
};
// The 11 must equal the number of entries in kFakeInputRequests; the 0 and nullptr say there are
// no events.
const wl_interface kFakeInput = {"org_kde_kwin_fake_input", 4, 11, kFakeInputRequests, 0, nullptr};
constexpr std::uint32_t kAuthenticate = 0;
constexpr std::uint32_t kKeyboardKey = 10;

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto** input = static_cast<wl_proxy**>(data);
    // Keeps the first match only. keyboard_key exists from version 4 on, so an older global is
    // passed over, while a newer one is bound at 4, the version described above.
    if (*input || std::strcmp(interface, kFakeInput.name) != 0 || version < 4) return;
    *input = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kFakeInput, 4));
}
// libwayland aborts when an event arrives for a null listener entry, so the slot is filled even
// though removal needs no action.
void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

KwinFakeKeyboard::KwinFakeKeyboard(const PrivateDesktopSession& session) {
    display = wl_display_connect(session.socket().c_str());
    if (!display) return;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &input);
    // The registry announces its globals during this round trip, so `input` is settled once it
    // returns.
    wl_display_roundtrip(display);
    // An object bound through the registry outlives it.
    wl_registry_destroy(registry);
    if (!input) return;
    wl_proxy_marshal_flags(input, kAuthenticate, nullptr, 4, 0, "velmora-qor tests", "push-to-talk");
    // Sends the request and waits until the server has handled it. On a broken connection `input`
    // is cleared, which turns running() false; the display is left to the destructor.
    if (wl_display_roundtrip(display) < 0) {
        wl_proxy_destroy(input);
        input = nullptr;
    }
}

// The proxy belongs to the display's connection, so it has to go first.
KwinFakeKeyboard::~KwinFakeKeyboard() {
    if (input) wl_proxy_destroy(input);
    if (display) wl_display_disconnect(display);
}

bool KwinFakeKeyboard::press(unsigned key, bool down) {
    if (!input) return false;
    // The state argument is 1 for down and 0 for up. A key stays down until a second call with
    // `down` false.
    wl_proxy_marshal_flags(input, kKeyboardKey, nullptr, 4, 0, key, down ? 1u : 0u);
    return wl_display_roundtrip(display) >= 0;
}

bool clickAccessibleControl(const std::string& application, const std::string& role, const std::string& label,
                            double timeoutSec) {
    atspi_init();
    // Each try searches the tree afresh, since the dialog may not exist yet or may have replaced
    // its controls since the last one.
    return waitRealTime([&] {
        AtspiAccessible* control = controlNow(application, role, label);
        if (!control) return false;
        bool done = false;
        // A box already checked counts as done; acting on it would toggle it off.
        if (role == "check box" && hasState(control, ATSPI_STATE_CHECKED)) {
            done = true;
        } else if (hasState(control, ATSPI_STATE_SENSITIVE)) {
            // An insensitive control, or one without actions, leaves `done` false, so it is tried
            // again until the timeout.
            if (AtspiAction* action = atspi_accessible_get_action_iface(control)) {
                GError* error = nullptr;
                done = atspi_action_do_action(action, 0, &error);
                g_clear_error(&error);
                g_object_unref(action);
            }
        }
        g_object_unref(control);
        return done;
    }, timeoutSec, 100);
}

// Every failing step sets `why` and returns with `ready` still false. The constructor has
// completed even then, so the destructor runs and stops whatever was started.
PrivateDesktopSession::PrivateDesktopSession(PortalDesktop desktop) : kind(desktop) {
    if (!bus.running()) {
        why = bus.failure();
        return;
    }
    const bool gnome = kind == PortalDesktop::gnome;
    const char* program = gnome ? kGnomeBackend : kKdeBackend;
    // Checked before any compositor starts, so a machine without the backend fails at once with a
    // clear reason.
    if (::access(program, X_OK) != 0) {
        why = std::string(program) + " is missing (is " + (gnome ? "xdg-desktop-portal-gnome" : "xdg-desktop-portal-kde") +
              " installed?)";
        return;
    }
    // At most one of `mutter` and `kwin` is ever set, and the accessors below choose by which one
    // it is.
    if (gnome) {
        mutter = std::make_unique<PrivateMutterServer>(bus.sessionAddress(), MutterScreen::headless);
        if (!mutter->running()) {
            why = mutter->failure();
            return;
        }
    } else {
        kwin = std::make_unique<PrivateKwinServer>(bus.sessionAddress(), KwinShortcuts::on);
        if (!kwin->running()) {
            why = kwin->failure();
            return;
        }
    }
    const std::string desktopName = gnome ? "GNOME" : "KDE";
    // Usable here because the compositor is already up; the backend becomes its client through
    // these variables.
    std::vector<std::string> env = clientEnvironment();
    env.insert(env.end(), {"XDG_CURRENT_DESKTOP=" + desktopName, "HOME=" + dir.path().string(),
                           "XDG_CONFIG_HOME=" + (dir / "config").string(), "XDG_DATA_HOME=" + (dir / "data").string(),
                           "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
                           // Nothing of the machine's own system bus.
                           "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (dir / "no-system-bus").string()});
    const std::string backendName = std::string("org.freedesktop.impl.portal.desktop.") + (gnome ? "gnome" : "kde");
    backend = std::make_unique<ChildProgram>(std::vector<std::string>{program, "-r"}, env);
    if (!backend->running() || !waitForBusName(bus.sessionAddress(), backendName, kStartDeadlineSec)) {
        why = std::string(program) + " did not take its name on the session bus";
        return;
    }
    // The frontend finds this backend alone: the machine's other backends (GTK's) never start.
    const std::filesystem::path portals = dir / "portals";
    std::filesystem::create_directories(portals);
    const std::string portalFile = gnome ? "gnome.portal" : "kde.portal";
    // With an error_code, copy_file reports failure here instead of throwing out of the
    // constructor.
    std::error_code error;
    std::filesystem::copy_file(std::filesystem::path(kPortalsFolder) / portalFile, portals / portalFile, error);
    if (error) {
        why = "no " + portalFile + " in " + kPortalsFolder;
        return;
    }
    // Added only after the backend was launched, so the frontend alone receives it.
    env.push_back("XDG_DESKTOP_PORTAL_DIR=" + portals.string());
    frontend = std::make_unique<ChildProgram>(std::vector<std::string>{"/usr/libexec/xdg-desktop-portal", "-r"}, env);
    if (!frontend->running() || !waitForBusName(bus.sessionAddress(), "org.freedesktop.portal.Desktop", kStartDeadlineSec)) {
        why = "xdg-desktop-portal did not take its name on the session bus";
        return;
    }
    ready = true;
}

PrivateDesktopSession::~PrivateDesktopSession() {
    // The frontend first, so it never sees its backend go; each by its own id.
    for (std::unique_ptr<ChildProgram>* program : {&frontend, &backend}) {
        if (*program && (*program)->processId() > 0) endChild((*program)->processId());
        program->reset();
    }
    // The compositor ends after its client programs. `dir` and then `bus` follow as members, in
    // reverse order of declaration, so the bus outlasts every program on it.
    kwin.reset();
    mutter.reset();
}

const std::string& PrivateDesktopSession::socket() const { return mutter ? mutter->socket() : kwin->socket(); }

std::string PrivateDesktopSession::xDisplay() const { return mutter ? mutter->xDisplay() : std::string(); }

std::vector<std::string> PrivateDesktopSession::clientEnvironment() const {
    if (mutter) return mutter->clientEnvironment();
    if (kwin) return kwin->clientEnvironment();
    return {};
}

namespace {

/// A connection of our own to the bus at `address` (the caller unrefs it), or nullptr.
GDBusConnection* connectTo(const std::string& address) {
    // Opens a separate connection rather than GLib's shared session one; the message-bus flag
    // makes GLib register with the bus, without which no calls could be routed.
    GError* error = nullptr;
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_clear_error(&error);
    return bus;
}

/// KWin's windows as its launcher's window runner matches them: (match id, title) each.
std::vector<std::pair<std::string, std::string>> kwinWindowsOn(const std::string& address) {
    std::vector<std::pair<std::string, std::string>> windows;
    GDBusConnection* bus = connectTo(address);
    if (!bus) return windows;
    // Each match is (id, text, icon, type, relevance, properties); the type's signedness
    // differs between KWin's answer and its introspection, so only the strings are read.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.kde.KWin", "/WindowsRunner", "org.kde.krunner1", "Match",
                                                  g_variant_new("(s)", ""), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  10000, nullptr, nullptr);
    // Null when the call failed, for instance because no KWin owns the name on this bus; the list
    // then stays empty.
    if (reply) {
        GVariant* matches = g_variant_get_child_value(reply, 0);
        // The call named no expected reply type, so GLib has not checked the shape and it is
        // tested here piece by piece.
        for (gsize i = 0; g_variant_is_container(matches) && i < g_variant_n_children(matches); ++i) {
            GVariant* match = g_variant_get_child_value(matches, i);
            GVariant* id = g_variant_n_children(match) > 1 ? g_variant_get_child_value(match, 0) : nullptr;
            GVariant* title = id ? g_variant_get_child_value(match, 1) : nullptr;
            // The strings belong to the variants, so they are copied into the list before the
            // references are dropped.
            if (id && title && g_variant_is_of_type(id, G_VARIANT_TYPE_STRING) &&
                g_variant_is_of_type(title, G_VARIANT_TYPE_STRING))
                windows.emplace_back(g_variant_get_string(id, nullptr), g_variant_get_string(title, nullptr));
            if (title) g_variant_unref(title);
            if (id) g_variant_unref(id);
            g_variant_unref(match);
        }
        g_variant_unref(matches);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return windows;
}

}  // namespace

bool PrivateDesktopSession::hasKwinWindow(const std::string& title) const {
    // A case-sensitive substring match: "Notes" finds a window titled "My Notes".
    for (const auto& [id, shown] : kwinWindowsOn(busAddress()))
        if (shown.find(title) != std::string::npos) return true;
    return false;
}

bool PrivateDesktopSession::activateKwinWindow(const std::string& title) const {
    // Only the first match is tried, and its outcome is the answer even when further titles match.
    for (const auto& [id, shown] : kwinWindowsOn(busAddress())) {
        if (shown.find(title) == std::string::npos) continue;
        GDBusConnection* bus = connectTo(busAddress());
        if (!bus) return false;
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.kde.KWin", "/WindowsRunner", "org.kde.krunner1", "Run",
                                                      g_variant_new("(ss)", id.c_str(), ""), nullptr,
                                                      G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, nullptr, nullptr);
        g_object_unref(bus);
        // True means that KWin answered the call without an error; it does not wait for the window
        // to have the focus.
        if (!reply) return false;
        g_variant_unref(reply);
        return true;
    }
    return false;
}

// Suits the `application` argument of clickAccessibleControl; the D-Bus name the constructor waits
// for is a different string.
const char* PrivateDesktopSession::backendName() const {
    return kind == PortalDesktop::gnome ? "xdg-desktop-portal-gnome" : "xdg-desktop-portal-kde";
}

}  // namespace qor::testing
