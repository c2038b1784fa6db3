/*
 * Translates a portal-style trigger into a Qt key code and claims that key from KDE's shortcut
 * service through blocking D-Bus calls. keyCode does the translation without touching the bus; its
 * result is meant for bind, which checks that the service runs, registers the action, sets its
 * key, and compares the service's reply with the key asked for. Only when they match does bind
 * look up the object path where key presses are signalled. No state is kept between calls.
 */
#include "platform/desktop/kde_global_accel.h"

#include "platform/log/log_sink.h"

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qor::platform::KdeGlobalAccel {

namespace {

constexpr const char* kPath = "/kglobalaccel";
constexpr const char* kInterface = "org.kde.KGlobalAccel";
constexpr int kCallTimeoutMs = 10000;
// setShortcutKeys' flags: the keys are the action's now (SetPresent), and the ones given, not
// any the service remembers from an earlier run (NoAutoloading): the user chose them here.
constexpr guint kSetPresent = 2;
constexpr guint kNoAutoloading = 4;

// Qt names letter keys by their upper-case character, so "a" gives 0x41, while digits keep their
// own code. An upper-case single letter is not accepted. 0 means the name is unknown.
int namedKey(std::string_view name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
        if (c >= '0' && c <= '9') return c;
        return 0;
    }
    if (name.size() >= 2 && name[0] == 'F' && name.substr(1).find_first_not_of("0123456789") == std::string_view::npos) {
        const int number = std::stoi(std::string(name.substr(1)));
        // Function keys are numbered in a row from F1 at 0x01000030, so F9 is 0x01000038; numbers
        // outside 1 to 35 give 0.
        return number >= 1 && number <= 35 ? 0x01000030 + number - 1 : 0;
    }
    struct Entry {
        std::string_view name;
        int key;
    };
    static constexpr Entry kKeys[] = {
        {"space", 0x20},        {"apostrophe", 0x27},   {"comma", 0x2c},      {"minus", 0x2d},
        {"period", 0x2e},       {"slash", 0x2f},        {"semicolon", 0x3b},  {"equal", 0x3d},
        {"bracketleft", 0x5b},  {"backslash", 0x5c},    {"bracketright", 0x5d}, {"grave", 0x60},
        {"Escape", 0x01000000}, {"Tab", 0x01000001},    {"BackSpace", 0x01000003}, {"Return", 0x01000004},
        {"Left", 0x01000012},   {"Up", 0x01000013},     {"Right", 0x01000014}, {"Down", 0x01000015},
    };
    for (const Entry& entry : kKeys)
        if (entry.name == name) return entry.key;
    return 0;
}

/// A blocking call to the service; the reply (caller-owned) or nullptr, the failure logged.
GVariant* callService(GDBusConnection* bus, const char* method, GVariant* parameters, const char* replyType) {
    GError* error = nullptr;
    // The reply type is checked by GLib, so a reply of another shape also comes back as an error,
    // and callers may unpack a non-null reply without checking its type. NO_AUTO_START keeps the
    // call from launching the service.
    GVariant* reply = g_dbus_connection_call_sync(bus, kService, kPath, kInterface, method, parameters,
                                                  G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                                  kCallTimeoutMs, nullptr, &error);
    if (!reply) {
        log(std::string("KDE 전역 단축키: ") + method + " 호출 실패 (" + (error ? error->message : "?") + ")");
        g_clear_error(&error);
    }
    return reply;
}

bool serviceRuns(GDBusConnection* bus) {
    // Asks the bus daemon itself, so a missing service is found without starting it and without a
    // logged failure. A failed query counts as not running.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", kService),
                                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                                  nullptr);
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// The service identifies an action by four strings in this order: component, action, then the
// readable name of each. The result is a floating reference that "@as" takes over, so every call
// needs a newly built one.
GVariant* actionId(const std::string& action, const std::string& description) {
    const gchar* parts[] = {kComponent, action.c_str(), "Velmora Qor", description.c_str(), nullptr};
    return g_variant_new_strv(parts, -1);
}

}  // namespace

int keyCode(const std::string& trigger) {
    struct Modifier {
        std::string_view name;
        int flag;
    };
    static constexpr Modifier kModifiers[] = {
        {"SHIFT", 0x02000000}, {"CTRL", 0x04000000}, {"ALT", 0x08000000}, {"LOGO", 0x10000000}};
    std::string_view rest = trigger;
    int modifiers = 0;
    // Each round strips one modifier off the front: "CTRL+ALT+space" leaves "space" with
    // 0x0C000000 collected, and the result is 0x0C000020. A trailing "+" ends the loop and stays
    // in the key name, which then matches no key. An unknown modifier makes the whole trigger 0
    // instead of being dropped.
    for (std::size_t plus = rest.find('+'); plus != std::string_view::npos && plus + 1 < rest.size();
         plus = rest.find('+')) {
        const std::string_view name = rest.substr(0, plus);
        int flag = 0;
        for (const Modifier& modifier : kModifiers)
            if (modifier.name == name) flag = modifier.flag;
        if (flag == 0) return 0;
        modifiers |= flag;
        rest.remove_prefix(plus + 1);
    }
    const int key = namedKey(rest);
    return key == 0 ? 0 : key | modifiers;
}

// Makes up to four calls of at most ten seconds each, so it can block for about forty seconds. The
// outcome starts as noService, and a failed call returns it that way.
Binding bind(GDBusConnection* bus, const std::string& action, const std::string& description, int keyCode) {
    Binding binding;
    if (!bus || !serviceRuns(bus)) return binding;
    GVariant* registered = callService(bus, "doRegister", g_variant_new("(@as)", actionId(action, description)), "()");
    if (!registered) return binding;
    g_variant_unref(registered);
    GVariantBuilder keys;
    g_variant_builder_init(&keys, G_VARIANT_TYPE("a(ai)"));
    // For 0 the list stays empty, which asks the service to leave the action without a key.
    if (keyCode != 0) {
        // A key sequence of up to four keys; ours is one.
        GVariantBuilder sequence;
        g_variant_builder_init(&sequence, G_VARIANT_TYPE("ai"));
        for (const int key : {keyCode, 0, 0, 0}) g_variant_builder_add(&sequence, "i", key);
        g_variant_builder_add(&keys, "(ai)", &sequence);
    }
    // g_variant_new consumes the `keys` builder, just as adding the sequence consumed that one, so
    // neither needs clearing afterwards.
    GVariant* set = callService(bus, "setShortcutKeys",
                                g_variant_new("(@asa(ai)u)", actionId(action, description), &keys, kSetPresent | kNoAutoloading),
                                "(a(ai))");
    if (!set) return binding;
    // The service answers the keys the action has now: none when ours is another action's.
    std::int32_t first = 0;
    // The reply is a tuple holding a list of sequences, each a tuple around an array of ints,
    // hence the nested unpacking. Every g_variant_get_child_value returns a reference of its own
    // that has to be released.
    GVariant* list = g_variant_get_child_value(set, 0);
    if (g_variant_n_children(list) > 0) {
        GVariant* sequence = g_variant_get_child_value(list, 0);
        GVariant* ints = g_variant_get_child_value(sequence, 0);
        if (g_variant_n_children(ints) > 0) g_variant_get_child(ints, 0, "i", &first);
        g_variant_unref(ints);
        g_variant_unref(sequence);
    }
    g_variant_unref(list);
    g_variant_unref(set);
    // An empty reply leaves `first` at 0, which differs from a requested key and means it was
    // refused, but equals a requested 0 and so confirms the removal.
    if (first != keyCode) {
        binding.outcome = Outcome::taken;
        return binding;
    }
    GVariant* component = callService(bus, "getComponent", g_variant_new("(s)", kComponent), "(o)");
    if (!component) return binding;
    const gchar* path = nullptr;
    // "&o" borrows the string from `component`, so it must be copied into the binding before the
    // reply is released.
    g_variant_get(component, "(&o)", &path);
    binding.componentPath = path;
    g_variant_unref(component);
    binding.outcome = Outcome::bound;
    return binding;
}

}  // namespace qor::platform::KdeGlobalAccel
