// A desktop's side of the portals for the tests: the backend ("impl") the real xdg-desktop-portal
// frontend forwards RemoteDesktop and GlobalShortcuts calls to, as GNOME's or KDE's would. It
// owns "org.freedesktop.impl.portal.desktop.qortest" on the session bus and writes one line on
// standard output for everything it is asked:
//   ready                             the name is ours
//   rd-create                         RemoteDesktop.CreateSession
//   rd-select types=<u> restore=<data or ->
//   consent                           Start asked the user (no restore data came)
//   rd-start restored                 Start on restored data: nobody was asked
//   key <keysym> <state>              NotifyKeyboardKeysym
//   keycode <code> <state>            NotifyKeyboardKeycode
//   gs-create <session path>
//   gs-bind <id> <preferred trigger>  BindShortcuts, one line a shortcut
//   session-closed                    a session's Close
// Commands on standard input: "activate <id>", "deactivate <id>" (the shortcut's signals on the
// last shortcuts session), "refuse" (the next Start is cancelled by the user), "close-rd" and
// "close-gs" (the desktop ends the remote desktop session, the last shortcuts session). It ends when its input closes.
// Options: --remote-desktop-version <n>, --available-device-types <n> (the property's answer; 1,
// the keyboard alone, unless given: KDE's answers 0 and grants the keyboard all the same),
// --granted-devices <n> (what Start grants; 1 unless given), --no-remote-desktop, --no-shortcuts.
//
// With --frontend it plays instead a newer frontend (1.17 and later) whose remote desktop
// sessions persist, as "org.freedesktop.portal.Desktop" itself, answering through Request
// Response signals: SelectDevices writes "rd-select types=<u> persist=<u> restore=<token or ->",
// Start asks for consent unless it was offered a token it gave out (single use, as the
// frontend's are), and answers a new token each time.

#include <gio/gio.h>
#include <glib-unix.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr const char* kName = "org.freedesktop.impl.portal.desktop.qortest";
// Serves both as the path of the exported portal objects and as the prefix that requestPath builds
// request and session paths on.
constexpr const char* kPath = "/org/freedesktop/portal/desktop";

// GDBus checks incoming calls against this description and refuses unknown methods or wrong
// argument types before the handler runs. The format strings in remoteDesktopCall must therefore
// match these signatures, and so must the replies.
const char* const kRemoteDesktopXml = R"xml(<node>
<interface name="org.freedesktop.impl.portal.RemoteDesktop">
  <method name="CreateSession"><arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/></method>
  <method name="SelectDevices"><arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/></method>
  <method name="Start"><arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/></method>
  <method name="NotifyKeyboardKeycode"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="in"/></method>
  <method name="NotifyKeyboardKeysym"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="in"/></method>
  <property name="AvailableDeviceTypes" type="u" access="read"/>
  <property name="version" type="u" access="read"/>
</interface>
</node>)xml";

const char* const kShortcutsXml = R"xml(<node>
<interface name="org.freedesktop.impl.portal.GlobalShortcuts">
  <method name="CreateSession"><arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/></method>
  <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
    <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/></method>
  <method name="ListShortcuts"><arg type="o" direction="in"/><arg type="o" direction="in"/><arg type="u" direction="out"/><arg type="a{sv}" direction="out"/></method>
  <signal name="Activated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
  <signal name="Deactivated"><arg type="o"/><arg type="s"/><arg type="t"/><arg type="a{sv}"/></signal>
  <signal name="ShortcutsChanged"><arg type="o"/><arg type="a(sa{sv})"/></signal>
  <property name="version" type="u" access="read"/>
</interface>
</node>)xml";

// Unlike the backend's methods, CreateSession, SelectDevices and Start return only an object path
// here. Their response code and results follow in a signal, which respond sends.
const char* const kFrontendXml = R"xml(<node>
<interface name="org.freedesktop.portal.RemoteDesktop">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="SelectDevices"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="Start"><arg type="o" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="NotifyKeyboardKeysym"><arg type="o" direction="in"/><arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="in"/></method>
  <property name="AvailableDeviceTypes" type="u" access="read"/>
  <property name="version" type="u" access="read"/>
</interface>
</node>)xml";

const char* const kSessionXml = R"xml(<node>
<interface name="org.freedesktop.impl.portal.Session">
  <method name="Close"/>
  <signal name="Closed"/>
  <property name="version" type="u" access="read"/>
</interface>
</node>)xml";

// State shared by the D-Bus handlers and the commands from standard input. Both run on the one
// main loop, so nothing here needs a lock.
struct Backend {
    GDBusConnection* bus = nullptr;
    GMainLoop* loop = nullptr;
    // Kept for the whole run because exportSession needs it again at every CreateSession.
    GDBusNodeInfo* sessionInfo = nullptr;
    guint32 remoteDesktopVersion = 1;
    guint32 availableDeviceTypes = 1;  // what the AvailableDeviceTypes property answers
    guint32 grantedDevices = 1;        // the devices Start grants
    // Set by the "refuse" command and used up by the next Start, so one command refuses one Start.
    bool refuseNext = false;
    std::string remoteSession;     // the last remote desktop session's path
    std::string shortcutsSession;  // the last shortcuts session's path
    // Carries the outcome of SelectDevices over to Start, which has no restore data among the
    // arguments it reads. It holds until the next SelectDevices.
    bool restored = false;         // the last SelectDevices came with restore data
    // Input received so far that has no line end yet.
    std::string stdinLine;
    // As a frontend: the tokens given out and not used yet, and a counter for new ones.
    std::vector<std::string> tokens;
    int nextToken = 1;
    int nextSession = 1;
};

Backend backend;

// Flushes after every line: output to a pipe is otherwise held in a buffer, and a test waiting for
// the line would not see it.
void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Handles calls on an exported session object. The user data is the slot that exportSession filled
// with the object's registration id.
void sessionCall(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* method, GVariant*,
                 GDBusMethodInvocation* invocation, gpointer data) {
    if (std::strcmp(method, "Close") == 0) {
        say("session-closed");
        // The id is read out of the slot before unregistering, since unregistering also leads to
        // the slot being freed. The invocation is separate from the registration, so the reply
        // below can still be sent.
        g_dbus_connection_unregister_object(backend.bus, *static_cast<guint*>(data));
        (void)path;
    }
    // A null value stands for an empty reply, which is what a method without output arguments must
    // return.
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* sessionProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer) {
    return g_variant_new_uint32(1);
}

// There is no property setter because the session's only property is declared read-only. The other
// tables below leave it out for the same reason.
const GDBusInterfaceVTable kSessionTable = {sessionCall, sessionProperty, nullptr, {}};

/// The Session object the frontend expects at each session's path.
void exportSession(const gchar* path) {
    // The registration id is the object's own user data, so Close can unregister it.
    guint* slot = g_new0(guint, 1);
    // The id exists only once registration returns, yet the user data must be passed in
    // beforehand, so an empty slot goes in and is filled afterwards. Calls are dispatched from the
    // main loop, so Close cannot read the slot before that. GDBus frees the slot with g_free when
    // the object is unregistered.
    const guint id = g_dbus_connection_register_object(backend.bus, path, backend.sessionInfo->interfaces[0],
                                                       &kSessionTable, slot, g_free, nullptr);
    *slot = id;
}

// Replies in the form CreateSession, SelectDevices, Start and the shortcuts methods share: a
// response code, 0 for success or 1 for cancelled by the user, and a dictionary. Building the
// value uses up the builder, so a handler must return after calling this and not add to the
// results again.
void answer(GDBusMethodInvocation* invocation, guint32 response, GVariantBuilder* results) {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ua{sv})", response, results));
}

void remoteDesktopCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    if (std::strcmp(method, "CreateSession") == 0) {
        const gchar* session = nullptr;
        // The first path is the request's and is skipped; the second is the session's. The "&"
        // forms borrow from the parameters without copying, so the path is copied into the backend
        // state to outlast this call.
        g_variant_get(parameters, "(o&o&s@a{sv})", nullptr, &session, nullptr, nullptr);
        backend.remoteSession = session;
        // The object is exported before the reply goes out, so it already exists when the caller
        // learns that the session was created.
        exportSession(session);
        say("rd-create");
        answer(invocation, 0, &results);
        return;
    }
    if (std::strcmp(method, "SelectDevices") == 0) {
        GVariant* options = nullptr;
        // The "@" form hands over a new reference to the options, which is released below once
        // everything needed has been read.
        g_variant_get(parameters, "(oo&s@a{sv})", nullptr, nullptr, nullptr, &options);
        guint32 types = 0;
        // A lookup that finds no such key, or one of another type, leaves the variable alone, so
        // the line then says types=0.
        g_variant_lookup(options, "types", "u", &types);
        // Passing no expected type accepts restore data of any shape, since it is only printed and
        // never unpacked.
        GVariant* restore = g_variant_lookup_value(options, "restore_data", nullptr);
        std::string restoreText = "-";
        if (restore) {
            // The data that Start hands out further down would print as ('qortest', 1,
            // <'keyboard'>).
            gchar* printed = g_variant_print(restore, FALSE);
            restoreText = printed;
            g_free(printed);
            g_variant_unref(restore);
        }
        // Any restore data counts as restored; its content is not compared with what Start gave
        // out.
        backend.restored = restoreText != "-";
        g_variant_unref(options);
        say("rd-select types=" + std::to_string(types) + " restore=" + restoreText);
        answer(invocation, 0, &results);
        return;
    }
    if (std::strcmp(method, "Start") == 0) {
        // This line is written before the refusal is looked at, so a refused Start also reports
        // "consent" or "rd-start restored" first.
        if (backend.restored) say("rd-start restored");
        else say("consent");
        // A refusal answers with an empty dictionary: neither devices nor restore data.
        if (backend.refuseNext) {
            backend.refuseNext = false;
            answer(invocation, 1, &results);
            return;
        }
        g_variant_builder_add(&results, "{sv}", "devices", g_variant_new_uint32(backend.grantedDevices));
        // Below version 2 the answer holds the devices alone, so nothing is offered for a later
        // restore.
        if (backend.remoteDesktopVersion >= 2) {
            // What a desktop keeps to skip the dialog next time; the frontend trades it for a token.
            g_variant_builder_add(&results, "{sv}", "persist_mode", g_variant_new_uint32(2));
            // The restore data is a triple of a string, a number and a variant holding the data
            // itself.
            g_variant_builder_add(&results, "{sv}", "restore_data",
                                  g_variant_new("(suv)", "qortest", 1u, g_variant_new_string("keyboard")));
        }
        answer(invocation, 0, &results);
        return;
    }
    // Both methods take the same arguments, so one branch reads them and only the first word of
    // the line differs. Keysym 97 with state 1 gives "key 97 1", and keycode 30 gives "keycode 30
    // 1".
    if (std::strcmp(method, "NotifyKeyboardKeysym") == 0 || std::strcmp(method, "NotifyKeyboardKeycode") == 0) {
        gint32 key = 0;
        guint32 state = 0;
        g_variant_get(parameters, "(o@a{sv}iu)", nullptr, nullptr, &key, &state);
        const bool keysym = std::strcmp(method, "NotifyKeyboardKeysym") == 0;
        say(std::string(keysym ? "key " : "keycode ") + std::to_string(key) + " " + std::to_string(state));
        g_dbus_method_invocation_return_value(invocation, nullptr);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* remoteDesktopProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                GError**, gpointer) {
    // The description declares just two properties, so any name other than this one is the
    // version.
    if (std::strcmp(name, "AvailableDeviceTypes") == 0) return g_variant_new_uint32(backend.availableDeviceTypes);
    return g_variant_new_uint32(backend.remoteDesktopVersion);
}

void shortcutsCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                   GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    if (std::strcmp(method, "CreateSession") == 0) {
        const gchar* session = nullptr;
        g_variant_get(parameters, "(o&o&s@a{sv})", nullptr, &session, nullptr, nullptr);
        backend.shortcutsSession = session;
        // As for remote desktop, the session object must be there before the reply is sent.
        exportSession(session);
        say(std::string("gs-create ") + session);
        answer(invocation, 0, &results);
        return;
    }
    if (std::strcmp(method, "BindShortcuts") == 0) {
        GVariantIter* shortcuts = nullptr;
        // Here the array comes back as a newly allocated iterator, which has to be freed after the
        // loop.
        g_variant_get(parameters, "(ooa(sa{sv})&s@a{sv})", nullptr, nullptr, &shortcuts, nullptr, nullptr);
        GVariantBuilder bound;
        g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
        const gchar* id = nullptr;
        GVariant* properties = nullptr;
        // Each turn borrows the id but takes a new reference to the properties, which the end of
        // the loop body releases.
        while (g_variant_iter_next(shortcuts, "(&s@a{sv})", &id, &properties)) {
            // The dash stays when the shortcut names no preferred trigger, so the output line
            // keeps its three fields and the description below is "-" too.
            const gchar* trigger = "-";
            g_variant_lookup(properties, "preferred_trigger", "&s", &trigger);
            say(std::string("gs-bind ") + id + " " + trigger);
            GVariantBuilder described;
            g_variant_builder_init(&described, G_VARIANT_TYPE("a{sv}"));
            // The trigger points into the properties, so it must be copied into the new string
            // before they are released.
            g_variant_builder_add(&described, "{sv}", "trigger_description", g_variant_new_string(trigger));
            // Adding the entry uses up the inner builder, which is why a fresh one is set up for
            // every shortcut.
            g_variant_builder_add(&bound, "(sa{sv})", id, &described);
            g_variant_unref(properties);
        }
        g_variant_iter_free(shortcuts);
        g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
        answer(invocation, 0, &results);
        return;
    }
    if (std::strcmp(method, "ListShortcuts") == 0) {
        // The answer is an empty list whatever was bound before. The element type is spelled out
        // because an empty array has no element to take it from.
        g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_new_array(G_VARIANT_TYPE("(sa{sv})"), nullptr, 0));
        answer(invocation, 0, &results);
        return;
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* shortcutsProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                            gpointer) {
    return g_variant_new_uint32(1);
}

/// The path a request of `sender` with `token` has, as the portal names it.
std::string requestPath(const gchar* sender, const std::string& token) {
    // A sender ":1.42" with the token "abc" becomes
    // "/org/freedesktop/portal/desktop/request/1_42/abc". Neither a colon nor a dot is allowed in
    // an object path, so the first is dropped and the second replaced.
    std::string element = sender;
    if (!element.empty() && element[0] == ':') element.erase(0, 1);
    std::replace(element.begin(), element.end(), '.', '_');
    return std::string(kPath) + "/request/" + element + "/" + token;
}

/// Answers the method with the request's path, then its Response, as a frontend does.
void respond(GDBusMethodInvocation* invocation, GVariant* options, guint32 response, GVariantBuilder* results) {
    // Used when the caller sends no handle_token; the request's path then ends in "/t".
    const gchar* token = "t";
    g_variant_lookup(options, "handle_token", "&s", &token);
    const gchar* sender = g_dbus_method_invocation_get_sender(invocation);
    const std::string path = requestPath(sender, token);
    // Replying gives up the invocation, which owns the sender's text, so the name is copied before
    // the reply and the signal uses the copy.
    const std::string to = sender;
    // The reply is sent first so that the caller knows the request's path before the Response
    // arrives on it. Messages sent over one connection to the same receiver keep their order.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", path.c_str()));
    // The signal goes to the caller alone, not to everyone on the bus. It uses up the results
    // builder, just as answer does.
    g_dbus_connection_emit_signal(backend.bus, to.c_str(), path.c_str(), "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(ua{sv})", response, results), nullptr);
}

// Plays the frontend's RemoteDesktop interface. Branches that take options keep a reference to
// them until the end, because respond still reads the handle token from them.
void frontendCall(GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE("a{sv}"));
    GVariant* options = nullptr;
    if (std::strcmp(method, "CreateSession") == 0) {
        g_variant_get(parameters, "(@a{sv})", &options);
        // Builds the session path from a request path by swapping the 8 characters of "/request"
        // that follow kPath for "/session", then adds the counter. The first session of ":1.42"
        // ends in "/session/1_42/s1".
        const std::string session =
            requestPath(sender, "s").replace(std::string(kPath).size(), 8, "/session") + std::to_string(backend.nextSession++);
        backend.remoteSession = session;
        exportSession(session.c_str());
        say("rd-create");
        // The caller learns the session's path from this entry, since the method's own reply
        // carries the request's path.
        g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session.c_str()));
        respond(invocation, options, 0, &results);
    } else if (std::strcmp(method, "SelectDevices") == 0) {
        g_variant_get(parameters, "(o@a{sv})", nullptr, &options);
        guint32 types = 0, persist = 0;
        // The dash is both the text printed for a missing token and the value searched for below.
        // It cannot match, as every token given out starts with "qortoken-".
        const gchar* restore = "-";
        g_variant_lookup(options, "types", "u", &types);
        g_variant_lookup(options, "persist_mode", "u", &persist);
        g_variant_lookup(options, "restore_token", "&s", &restore);
        const auto known = std::find(backend.tokens.begin(), backend.tokens.end(), restore);
        backend.restored = known != backend.tokens.end();
        // Removing the token here makes it single use: offering qortoken-1 twice gives "rd-start
        // restored" after the first SelectDevices and "consent" after the second. It is spent even
        // if the Start that follows is refused.
        if (backend.restored) backend.tokens.erase(known);
        say("rd-select types=" + std::to_string(types) + " persist=" + std::to_string(persist) + " restore=" + restore);
        respond(invocation, options, 0, &results);
    } else if (std::strcmp(method, "Start") == 0) {
        g_variant_get(parameters, "(o&s@a{sv})", nullptr, nullptr, &options);
        say(backend.restored ? "rd-start restored" : "consent");
        // The flag is read before it is cleared, and clearing it when it was not set changes
        // nothing.
        const guint32 response = backend.refuseNext ? 1 : 0;
        backend.refuseNext = false;
        // Only a granted Start gives out a token, so a refusal does not advance the counter.
        if (response == 0) {
            // Always the keyboard alone: --granted-devices affects only the backend's Start.
            g_variant_builder_add(&results, "{sv}", "devices", g_variant_new_uint32(1));
            const std::string token = "qortoken-" + std::to_string(backend.nextToken++);
            backend.tokens.push_back(token);
            g_variant_builder_add(&results, "{sv}", "restore_token", g_variant_new_string(token.c_str()));
        }
        respond(invocation, options, response, &results);
    } else if (std::strcmp(method, "NotifyKeyboardKeysym") == 0) {
        gint32 key = 0;
        guint32 state = 0;
        g_variant_get(parameters, "(o@a{sv}iu)", nullptr, &options, &key, &state);
        say("key " + std::to_string(key) + " " + std::to_string(state));
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }
    // Must come last: the restore text is borrowed from the options. It is null only when the
    // method was none of those above.
    if (options) g_variant_unref(options);
}

GVariant* frontendProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                           gpointer) {
    // Both answers are fixed in this mode, so the options for version and device types do not
    // reach them.
    if (std::strcmp(name, "AvailableDeviceTypes") == 0) return g_variant_new_uint32(1);
    return g_variant_new_uint32(2);
}

// Runs one line from standard input. Each command that takes effect is confirmed with a line of
// its own, while an unknown verb, or one whose session does not exist yet, writes nothing.
void command(const std::string& line) {
    const auto space = line.find(' ');
    // With no space in the line, the length is npos and the whole line becomes the verb. "activate
    // talk" splits into "activate" and "talk".
    const std::string verb = line.substr(0, space);
    const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "activate" || verb == "deactivate") {
        if (backend.shortcutsSession.empty()) return;
        const char* signal = verb == "activate" ? "Activated" : "Deactivated";
        // No destination is named, so the signal is broadcast. It carries the session's path, the
        // shortcut's id, a time in milliseconds from the monotonic clock (microseconds divided by
        // 1000) and an empty dictionary.
        g_dbus_connection_emit_signal(backend.bus, nullptr, kPath, "org.freedesktop.impl.portal.GlobalShortcuts", signal,
                                      g_variant_new("(ost@a{sv})", backend.shortcutsSession.c_str(), argument.c_str(),
                                                    static_cast<guint64>(g_get_monotonic_time() / 1000),
                                                    g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
                                      nullptr);
        // Emitting only queues the signal. Flushing first means that it has left this process by
        // the time the confirming line is written.
        g_dbus_connection_flush_sync(backend.bus, nullptr, nullptr);
        // Adding a "d" to the verb gives "activated" or "deactivated", followed by the id.
        say(verb + "d " + argument);
    } else if (verb == "refuse") {
        backend.refuseNext = true;
        say("will-refuse");
    } else if (verb == "close-gs") {
        if (backend.shortcutsSession.empty()) return;
        // Closed has no arguments, hence the null parameters. Only the signal is sent; the session
        // object stays exported and its path stays remembered.
        g_dbus_connection_emit_signal(backend.bus, nullptr, backend.shortcutsSession.c_str(),
                                      "org.freedesktop.impl.portal.Session", "Closed", nullptr, nullptr);
        g_dbus_connection_flush_sync(backend.bus, nullptr, nullptr);
        say("gs-closed");
    } else if (verb == "close-rd") {
        if (backend.remoteSession.empty()) return;
        g_dbus_connection_emit_signal(backend.bus, nullptr, backend.remoteSession.c_str(),
                                      "org.freedesktop.impl.portal.Session", "Closed", nullptr, nullptr);
        g_dbus_connection_flush_sync(backend.bus, nullptr, nullptr);
        say("rd-closed");
    }
}

gboolean readInput(gint fd, GIOCondition, gpointer) {
    char buffer[512];
    // One read may bring part of a line or several lines at once, so the bytes are collected in
    // stdinLine and not run directly.
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // Zero means that the input was closed and a negative result that reading failed. Either one
    // ends the main loop, and text left without a line end is not run.
    if (n <= 0) {
        g_main_loop_quit(backend.loop);
        return G_SOURCE_REMOVE;
    }
    backend.stdinLine.append(buffer, static_cast<std::size_t>(n));
    // Runs every complete line and keeps the rest: "refuse\nclose" runs "refuse" and leaves
    // "close" waiting for more input.
    for (auto end = backend.stdinLine.find('\n'); end != std::string::npos; end = backend.stdinLine.find('\n')) {
        const std::string line = backend.stdinLine.substr(0, end);
        // The line and its end are removed before the next search, otherwise the loop would find
        // the same line again.
        backend.stdinLine.erase(0, end + 1);
        command(line);
    }
    return G_SOURCE_CONTINUE;
}

const GDBusInterfaceVTable kRemoteDesktopTable = {remoteDesktopCall, remoteDesktopProperty, nullptr, {}};
const GDBusInterfaceVTable kShortcutsTable = {shortcutsCall, shortcutsProperty, nullptr, {}};
const GDBusInterfaceVTable kFrontendTable = {frontendCall, frontendProperty, nullptr, {}};

}  // namespace

int main(int argc, char** argv) {
    bool remoteDesktop = true;
    bool shortcuts = true;
    bool frontend = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last, without its value, matches no branch and is ignored, as unknown
        // options are. The default then stays.
        if (arg == "--remote-desktop-version" && i + 1 < argc) backend.remoteDesktopVersion = std::stoul(argv[++i]);
        else if (arg == "--available-device-types" && i + 1 < argc) backend.availableDeviceTypes = std::stoul(argv[++i]);
        else if (arg == "--granted-devices" && i + 1 < argc) backend.grantedDevices = std::stoul(argv[++i]);
        else if (arg == "--no-remote-desktop") remoteDesktop = false;
        else if (arg == "--no-shortcuts") shortcuts = false;
        else if (arg == "--frontend") frontend = true;
    }
    GError* error = nullptr;
    backend.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!backend.bus) {
        // Failing to start is reported on standard output too, so a test waiting for "ready" reads
        // a reason instead.
        say(std::string("no-bus ") + (error ? error->message : ""));
        return 1;
    }
    backend.loop = g_main_loop_new(nullptr, FALSE);
    // All four descriptions are parsed whatever the options say, so all four can be released at
    // the end without checks.
    backend.sessionInfo = g_dbus_node_info_new_for_xml(kSessionXml, nullptr);
    GDBusNodeInfo* remote = g_dbus_node_info_new_for_xml(kRemoteDesktopXml, nullptr);
    GDBusNodeInfo* keys = g_dbus_node_info_new_for_xml(kShortcutsXml, nullptr);
    GDBusNodeInfo* front = g_dbus_node_info_new_for_xml(kFrontendXml, nullptr);
    const char* name = frontend ? "org.freedesktop.portal.Desktop" : kName;
    if (frontend) {
        g_dbus_connection_register_object(backend.bus, kPath, front->interfaces[0], &kFrontendTable, nullptr, nullptr,
                                          nullptr);
        // The frontend role replaces both backend interfaces, whatever the other options ask for.
        remoteDesktop = shortcuts = false;
    }
    if (remoteDesktop)
        g_dbus_connection_register_object(backend.bus, kPath, remote->interfaces[0], &kRemoteDesktopTable, nullptr,
                                          nullptr, nullptr);
    // Shares the path with the remote desktop object; D-Bus tells the two apart by interface name.
    if (shortcuts)
        g_dbus_connection_register_object(backend.bus, kPath, keys->interfaces[0], &kShortcutsTable, nullptr, nullptr,
                                          nullptr);
    // The name is requested only after the objects are registered. Other programs find this
    // process by its name, so a call made as soon as the name appears already has an object to go
    // to.
    GVariant* owned = g_dbus_connection_call_sync(backend.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", name, 4u),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (!owned) {
        say(std::string("no-name ") + (error ? error->message : ""));
        return 1;
    }
    g_variant_unref(owned);
    // Commands written before this point wait in the pipe and are read once the loop runs.
    g_unix_fd_add(0, G_IO_IN, readInput, nullptr);
    // Written just before the loop starts. A call that arrives in between is queued and handled
    // when the loop begins.
    say("ready");
    // Returns only after readInput quits the loop.
    g_main_loop_run(backend.loop);
    g_dbus_node_info_unref(remote);
    g_dbus_node_info_unref(keys);
    g_dbus_node_info_unref(front);
    g_dbus_node_info_unref(backend.sessionInfo);
    g_object_unref(backend.bus);
    return 0;
}
