#include "platform/desktop/wayland_desktop.h"

#include "platform/clock/clock.h"
#include "platform/desktop/keysyms.h"
#include "platform/desktop/wayland_desktop_impl.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client.h"

namespace qor::platform {

namespace {

// A client compiles a new keymap when it reads it, in order with the keys; the fixed keys'
// keymap comes back once the text's keys are long read.
constexpr double kKeymapRestoreDelaySec = 1.0;

std::optional<WaylandKey> namedKey(std::uint16_t keyCode) {
    switch (keyCode) {
        case KeyCode::deleteKey: return WaylandKey::backspace;
        case KeyCode::returnKey: return WaylandKey::returnKey;
        case KeyCode::v: return WaylandKey::v;
        case KeyCode::f: return WaylandKey::f;
        case KeyCode::t: return WaylandKey::t;
        case KeyCode::l: return WaylandKey::l;
        case KeyCode::n: return WaylandKey::n;
        case KeyCode::e: return WaylandKey::e;
        case KeyCode::u: return WaylandKey::u;
        default: return std::nullopt;
    }
}

std::uint32_t nowMs() { return static_cast<std::uint32_t>(static_cast<std::uint64_t>(uptime() * 1000.0)); }

}  // namespace

// ---- Keys (keysLock held) ----

void WaylandDesktop::Impl::sendKeymap(const WaylandKeymap& next) {
    const std::string& text = next.text();
    const int fd = memfd_create("qor-keymap", MFD_CLOEXEC);
    if (fd < 0) {
        log("Wayland 키 입력: 키맵 파일을 만들지 못함");
        return;
    }
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    if (written == text.size()) {
        // The request carries a copy of the descriptor: ours closes at once.
        zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(text.size()));
        keymap = next;
    } else {
        log("Wayland 키 입력: 키맵을 쓰지 못함");
    }
    close(fd);
}

bool WaylandDesktop::Impl::useKeymapFor(const std::u32string& text) {
    if (keymap.holdsAll(text)) return true;
    std::optional<WaylandKeymap> next = WaylandKeymap::forCharacters(text);
    if (!next) return false;
    sendKeymap(*next);
    keymapIsBase = false;
    return true;
}

void WaylandDesktop::Impl::sendKey(std::uint32_t key, bool pressed) {
    zwp_virtual_keyboard_v1_key(keyboard, nowMs(), key,
                                pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
}

void WaylandDesktop::Impl::sendModifiers(std::uint32_t mask) { zwp_virtual_keyboard_v1_modifiers(keyboard, mask, 0, 0, 0); }

void WaylandDesktop::Impl::releaseHeldKeys() {
    if (!keyboard || lost.load()) return;
    for (auto it = heldKeys.rbegin(); it != heldKeys.rend(); ++it) sendKey(*it, false);
    if (!heldKeys.empty() || heldModifiers) sendModifiers(0);
    heldKeys.clear();
    heldModifiers = 0;
    heldFor.reset();
    pasteKeyHeld.reset();
    flush();
}

void WaylandDesktop::Impl::scheduleKeymapRestore() {
    if (keymapIsBase) return;
    if (keymapRestore) keymapRestore->cancel();
    // Raw `this`: the destructor cancels this and drains the queue before the state goes.
    keymapRestore = keysQueue->asyncAfter(kKeymapRestoreDelaySec, [this] {
        std::lock_guard guard(keysLock);
        if (lost.load() || keymapIsBase) return;
        releaseHeldKeys();
        sendKeymap(WaylandKeymap());
        keymapIsBase = true;
        flush();
    });
}

// ---- KeyboardEvents ----

bool WaylandDesktop::createEventSource() {
    if (impl->keyboard) return !impl->lost.load();
    if (!fallbackKeyboard || !fallbackKeyboard->createEventSource()) return false;
    wakeSeatKeyboard();
    return true;
}

void WaylandDesktop::wakeSeatKeyboard() {
    // A seat without a keyboard (a headless or remote session) gets the portal's only at its
    // first key: the applications bind it only then, and lose the keys that come before. A
    // lone Shift brings it; the text waits until the seat announces it (to us as to them).
    if (!impl->seatKeymap || impl->seatKeymap->hasKeyboard() || DispatchQueue::main().isCurrent()) return;
    for (const bool down : {true, false}) {
        if (const std::optional<KeyEvent> event = fallbackKeyboard->createKeyEvent(KeyCode::shift, down))
            fallbackKeyboard->post(*event);
    }
    constexpr double kKeyboardWaitSec = 5.0;
    const bool appeared = impl->seatKeymap->waitForKeyboard(kKeyboardWaitSec);
    // The seat's keyboard reaches each application as an event of its own connection, which a
    // busy one reads late: keys sent before it bound the keyboard are lost to it (the paste
    // with them). The window that takes the keyboard then stands active on the accessibility
    // bus once its toolkit has read that event and the focus after it.
    if (appeared && impl->followsBus()) {
        std::unique_lock guard(impl->lock);
        const bool focused = impl->activeOnBusChanged.wait_for(guard, std::chrono::duration<double>(kKeyboardWaitSec),
                                                               [&] { return impl->activeOnBus.has_value(); });
        if (!focused) log("키 입력: 좌석의 키보드를 받은 창이 접근성 버스에 나타나지 않음 — 그대로 입력");
    }
    log(appeared ? "키 입력: 좌석에 키보드가 없어 포털 키보드를 먼저 깨움 — 좌석에 키보드가 나타난 뒤 입력"
                 : "키 입력: 포털 키보드를 깨웠으나 좌석에 키보드가 나타나지 않음 — 그대로 입력");
}

std::optional<KeyEvent> WaylandDesktop::createKeyEvent(std::uint16_t keyCode, bool keyDown) {
    if (!impl->keyboard) {
        if (!fallbackKeyboard) return std::nullopt;
        std::optional<KeyEvent> event = fallbackKeyboard->createKeyEvent(keyCode, keyDown);
        if (event) wakeSeatKeyboard();
        return event;
    }
    if (impl->lost.load()) return std::nullopt;
    KeyEvent event;
    event.keyCode = keyCode;
    event.keyDown = keyDown;
    return event;
}

PasteKey WaylandDesktop::frontPasteKey() {
    // Without data control our clipboard is the one the application pastes from only where it
    // is Xwayland's, which the compositor shares; elsewhere the text goes as typed keys.
    {
        std::lock_guard guard(impl->lock);
        if (!impl->hasDataDeviceLocked() && !impl->baseClipboardShared) return PasteKey::none;
    }
    const std::optional<RunningApplication> front = frontmostApplication();
    if (!front || !front->bundleID) return PasteKey::controlV;
    return PasteKeys::forX11Window(*front->bundleID, front->localizedName.value_or(""));
}

void WaylandDesktop::post(const KeyEvent& event) {
    if (!impl->keyboard) {
        if (fallbackKeyboard) fallbackKeyboard->post(event);
        return;
    }
    // Read before the keys' lock: the front application's identity is the selection's lock's.
    const bool pasteDown = event.keyCode == KeyCode::v && event.keyDown && (event.flags & KeyFlags::command);
    const PasteKey pasteKey = pasteDown ? frontPasteKey() : PasteKey::controlV;
    std::lock_guard guard(impl->keysLock);
    if (impl->lost.load()) return;
    if (!event.unicodeString.empty()) {
        if (!event.keyDown) return;
        const std::vector<char32_t> points = Keysyms::codePoints(event.unicodeString);
        const std::u32string text(points.begin(), points.end());
        // A text with more characters than a keymap holds goes in parts, each with its keymap.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.size();
            while (end > start && !WaylandKeymap::forCharacters(text.substr(start, end - start))) end = start + (end - start) / 2;
            if (end == start) break;
            const std::u32string part = text.substr(start, end - start);
            if (!impl->useKeymapFor(part)) break;
            for (const char32_t c : part) {
                const std::optional<std::uint32_t> key = impl->keymap.keyFor(c);
                if (!key || !WaylandKeymap::isTypeable(c)) continue;
                // Each key's press and release leave together: a full buffer must not send
                // the press alone and hold its release back.
                impl->sendKey(*key, true);
                impl->sendKey(*key, false);
                impl->flush();
            }
            start = end;
        }
        impl->flush();
        impl->scheduleKeymapRestore();
        return;
    }
    const std::optional<WaylandKey> named = namedKey(event.keyCode);
    if (!named) return;
    const bool paste = event.keyCode == KeyCode::v;
    if (pasteDown) {
        impl->pasteKeyHeld = pasteKey;
        // A terminal without a paste key would show Control-V as ^V and lose the text.
        if (pasteKey == PasteKey::none) return;
    }
    if (paste && !event.keyDown && impl->pasteKeyHeld == PasteKey::none) {
        impl->pasteKeyHeld.reset();
        return;
    }
    const std::uint32_t key = impl->keymap.keyFor(*named);
    if (event.keyDown) {
        // The modifiers stay down from the shortcut's key-down to its key-up.
        if ((event.flags & KeyFlags::command) && impl->heldModifiers == 0) {
            std::uint32_t mask = WaylandKeymap::kControlMask;
            impl->sendKey(impl->keymap.keyFor(WaylandKey::control), true);
            impl->heldKeys.push_back(impl->keymap.keyFor(WaylandKey::control));
            if (paste && impl->pasteKeyHeld == PasteKey::controlShiftV) {
                mask |= WaylandKeymap::kShiftMask;
                impl->sendKey(impl->keymap.keyFor(WaylandKey::shift), true);
                impl->heldKeys.push_back(impl->keymap.keyFor(WaylandKey::shift));
            }
            impl->sendModifiers(mask);
            impl->heldModifiers = mask;
            impl->heldFor = event.keyCode;
        }
        // The key itself goes down and up at once: a release that reaches the client late
        // (a busy compositor, or a caller whose hold ran long) repeats the key there, and a
        // repeated Control-V pastes again, once the user's clipboard is back too.
        impl->sendKey(key, true);
        impl->sendKey(key, false);
        impl->tapped.push_back(event.keyCode);
    } else {
        const auto tap = std::find(impl->tapped.begin(), impl->tapped.end(), event.keyCode);
        if (tap != impl->tapped.end()) impl->tapped.erase(tap);
        else impl->sendKey(key, false);
        if (impl->heldModifiers && impl->heldFor == event.keyCode) {
            for (auto it = impl->heldKeys.rbegin(); it != impl->heldKeys.rend(); ++it) impl->sendKey(*it, false);
            impl->heldKeys.clear();
            impl->sendModifiers(0);
            impl->heldModifiers = 0;
            impl->heldFor.reset();
        }
        if (paste) impl->pasteKeyHeld.reset();
    }
    impl->flush();
}

}  // namespace qor::platform
