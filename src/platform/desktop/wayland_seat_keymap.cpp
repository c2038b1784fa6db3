#include "platform/desktop/wayland_seat_keymap.h"

#include "platform/desktop/keysyms.h"
#include "platform/log/log_sink.h"

#include <sys/mman.h>
#include <unistd.h>

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <string>

namespace qor::platform {

namespace {

// A keymap is some tens of kilobytes; one far larger is not a keymap.
constexpr std::uint32_t kMaxKeymapBytes = 8u << 20;

void onCapabilities(void* data, wl_seat*, std::uint32_t capabilities) {
    static_cast<WaylandSeatKeymap*>(data)->capabilities(capabilities);
}
void onName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {onCapabilities, onName};

void onKeymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
    static_cast<WaylandSeatKeymap*>(data)->keymap(format, fd, size);
}
void onEnter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
void onLeave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
void onKey(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void onModifiers(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
const wl_keyboard_listener kKeyboardListener = {onKeymap, onEnter, onLeave, onKey, onModifiers, nullptr};

/// Every keysym at any level of the keymap's first layout.
std::unordered_set<std::uint32_t> keysymsOf(xkb_keymap* keymap) {
    std::unordered_set<std::uint32_t> found;
    const xkb_keycode_t last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= last; ++code) {
        const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap, code, 0);
        for (xkb_level_index_t level = 0; level < levels; ++level) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms);
            for (int i = 0; i < count; ++i) found.insert(syms[i]);
        }
    }
    return found;
}

}  // namespace

WaylandSeatKeymap::WaylandSeatKeymap(wl_seat* watched) : seat(watched) {
    wl_seat_add_listener(seat, &kSeatListener, this);
}

WaylandSeatKeymap::~WaylandSeatKeymap() {
    if (keyboard) wl_keyboard_destroy(keyboard);
}

void WaylandSeatKeymap::capabilities(std::uint32_t capabilities) {
    if (keyboard || !(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) return;
    keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(keyboard, &kKeyboardListener, this);
}

void WaylandSeatKeymap::keymap(std::uint32_t format, int fd, std::uint32_t size) {
    if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || size > kMaxKeymapBytes) {
        close(fd);
        return;
    }
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (mapped == MAP_FAILED) return;
    // The text ends with a NUL within `size`; a copy keeps xkbcommon off the mapping's edge.
    std::string text(static_cast<const char*>(mapped), size);
    munmap(mapped, size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    xkb_context* context =
        xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    xkb_keymap* parsed = context ? xkb_keymap_new_from_string(context, text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                              XKB_KEYMAP_COMPILE_NO_FLAGS)
                                 : nullptr;
    if (!parsed) {
        if (context) xkb_context_unref(context);
        log("Wayland 자판: 컴포지터가 알린 키맵을 읽지 못함 — 자판에 없는 글자를 가려내지 못함");
        return;
    }
    std::unordered_set<std::uint32_t> found = keysymsOf(parsed);
    xkb_keymap_unref(parsed);
    xkb_context_unref(context);
    {
        std::lock_guard guard(lock);
        keysyms = std::move(found);
    }
    keymapArrived.notify_all();
}

bool WaylandSeatKeymap::hasKeyboard() const {
    std::lock_guard guard(lock);
    return keysyms.has_value();
}

bool WaylandSeatKeymap::waitForKeyboard(double timeoutSec) const {
    std::unique_lock guard(lock);
    return keymapArrived.wait_for(guard, std::chrono::duration<double>(timeoutSec), [this] { return keysyms.has_value(); });
}

std::optional<bool> WaylandSeatKeymap::typesAll(const std::u32string& text) const {
    std::lock_guard guard(lock);
    if (!keysyms) return std::nullopt;
    for (const char32_t c : text) {
        if (!Keysyms::isTypeable(c)) continue;
        if (!keysyms->count(Keysyms::forCharacter(c))) return false;
    }
    return true;
}

}  // namespace qor::platform
