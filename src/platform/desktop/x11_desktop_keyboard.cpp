#include "platform/desktop/x11_desktop.h"

#include "platform/desktop/keysyms.h"
#include "platform/desktop/x11_synthetic_keys.h"
#include "platform/log/log_sink.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

// The private state and Xlib's macros (None, Status, True …) come last so no other header sees them.
#include "platform/desktop/x11_desktop_impl.h"
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qor::platform {

namespace {

constexpr std::size_t kMaxSpareKeycodes = 10;
// A busy client reads a key a moment after the server delivered it; well past that moment the
// spare keys type nothing again.
constexpr double kSpareRestoreDelaySec = 1.0;

}  // namespace

void X11Desktop::Impl::findSpares() {
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(calls, &minCode, &maxCode);
    KeySym* map = XGetKeyboardMapping(calls, static_cast<::KeyCode>(minCode), maxCode - minCode + 1, &keysymsPerKeycode);
    if (!map) return;
    // The lowest keycode is skipped: some clients treat it as no key at all.
    for (int code = maxCode; code > minCode && spares.size() < kMaxSpareKeycodes; --code) {
        const KeySym* row = map + (code - minCode) * keysymsPerKeycode;
        if (std::all_of(row, row + keysymsPerKeycode, [](KeySym s) { return s == NoSymbol; })) {
            spares.push_back(static_cast<::KeyCode>(code));
            sparesOriginal.emplace_back(row, row + keysymsPerKeycode);
            spareMapped.push_back(false);
        }
    }
    XFree(map);
}

void X11Desktop::Impl::fakeKey(::KeyCode code, bool pressed) {
    // Noted first: the key tap may read the event back before this call returns.
    X11SyntheticKeys::shared().noteSent(displayString, code, pressed);
    XTestFakeKeyEvent(calls, code, pressed ? True : False, CurrentTime);
}

void X11Desktop::Impl::releaseUsersModifiersLocked() {
    // Our own shortcut's modifiers are down from its key-down to its key-up.
    if (!heldModifiers.empty()) return;
    char down[32] = {};
    XQueryKeymap(calls, down);
    XModifierKeymap* map = XGetModifierMapping(calls);
    if (!map) return;
    for (int i = 0; i < 8 * map->max_keypermod; ++i) {
        const ::KeyCode code = map->modifiermap[i];
        const char bit = static_cast<char>(1 << (code % 8));
        if (code == 0 || !(down[code / 8] & bit)) continue;
        down[code / 8] &= static_cast<char>(~bit);  // a key of two modifiers goes up once
        fakeKey(code, false);
    }
    XFreeModifiermap(map);
}

void X11Desktop::Impl::tap(::KeyCode code, const std::vector<::KeyCode>& modifiers) {
    // The server arms a key's repeat when it handles the key-down and disarms it with the key-up.
    // Sent together they are still two requests: a server that yields to other clients between
    // them (as it does every few requests) while starved of time runs the repeat first, and a
    // repeated Control-V pastes the take again. With the key's repeat off while it is down,
    // nothing is armed, however late the key-up is handled.
    XKeyboardState state{};
    XGetKeyboardControl(calls, &state);
    const bool repeats = state.global_auto_repeat == AutoRepeatModeOn && (state.auto_repeats[code / 8] & (1 << (code % 8)));
    XKeyboardControl control{};
    control.key = code;
    control.auto_repeat_mode = AutoRepeatModeOff;
    if (repeats) XChangeKeyboardControl(calls, KBKey | KBAutoRepeatMode, &control);
    for (const ::KeyCode modifier : modifiers) fakeKey(modifier, true);
    fakeKey(code, true);
    fakeKey(code, false);
    control.auto_repeat_mode = AutoRepeatModeOn;
    if (repeats) XChangeKeyboardControl(calls, KBKey | KBAutoRepeatMode, &control);
}

/// Presses one character: through the key that already types it when there is one, else
/// through the next spare keycode mapped to it. Spares rotate so a client that reads the
/// mapping a little late still finds the character it was sent.
void X11Desktop::Impl::typeCharacter(char32_t c) {
    if (!Keysyms::isTypeable(c)) return;
    const KeySym sym = Keysyms::forCharacter(c);
    const ::KeyCode existing = XKeysymToKeycode(calls, sym);
    if (existing != 0) {
        const bool plain = XkbKeycodeToKeysym(calls, existing, 0, 0) == sym;
        const bool shifted = !plain && XkbKeycodeToKeysym(calls, existing, 0, 1) == sym;
        if (plain || shifted) {
            const ::KeyCode shift = XKeysymToKeycode(calls, XK_Shift_L);
            std::vector<::KeyCode> modifiers;
            if (shifted && shift) modifiers.push_back(shift);
            tap(existing, modifiers);
            if (shifted && shift) fakeKey(shift, false);
            XSync(calls, False);
            return;
        }
    }
    if (spares.empty()) {
        log(fmt::format("X11 키 입력: 빈 키코드가 없어 U+{:04X}를 입력하지 못함", static_cast<std::uint32_t>(c)));
        return;
    }
    const std::size_t index = nextSpare++ % spares.size();
    const ::KeyCode spare = spares[index];
    spareMapped[index] = true;
    std::vector<KeySym> row(static_cast<std::size_t>(std::max(keysymsPerKeycode, 2)), NoSymbol);
    row[0] = sym;
    row[1] = sym;
    XChangeKeyboardMapping(calls, spare, static_cast<int>(row.size()), row.data(), 1);
    XSync(calls, False);
    tap(spare);
    XSync(calls, False);
}

void X11Desktop::Impl::restoreSparesLocked() {
    bool changed = false;
    for (std::size_t s = 0; s < spares.size(); ++s) {
        if (!spareMapped[s]) continue;
        std::vector<KeySym>& row = sparesOriginal[s];
        XChangeKeyboardMapping(calls, spares[s], static_cast<int>(row.size()), row.data(), 1);
        spareMapped[s] = false;
        changed = true;
    }
    if (!changed) return;
    XSync(calls, False);
    dropPendingEvents();
}

void X11Desktop::Impl::scheduleSpareRestoreLocked() {
    if (std::none_of(spareMapped.begin(), spareMapped.end(), [](bool mapped) { return mapped; })) return;
    if (spareRestore) spareRestore->cancel();
    // Raw `this`: the destructor cancels this and drains the queue before the state goes.
    spareRestore = keysQueue->asyncAfter(kSpareRestoreDelaySec, [this] {
        std::lock_guard guard(callLock);
        if (lost.load()) return;
        restoreSparesLocked();
    });
}

PasteKey X11Desktop::Impl::frontPasteKeyLocked() const {
    const Window w = activeWindowLocked();
    if (!w) return PasteKey::controlV;
    const auto [instance, windowClass] = classOf(w);
    return PasteKeys::forX11Window(instance, windowClass);
}

void X11Desktop::Impl::dropPendingEvents() {
    // The calling connection only reads replies; mapping notices pile up otherwise.
    while (XPending(calls) > 0) {
        XEvent ignored;
        XNextEvent(calls, &ignored);
    }
}

// ---- Keyboard ----

bool X11Desktop::createEventSource() { return impl->hasXTest && !impl->lost.load(); }

std::optional<KeyEvent> X11Desktop::createKeyEvent(std::uint16_t keyCode, bool keyDown) {
    if (!createEventSource()) return std::nullopt;
    KeyEvent event;
    event.keyCode = keyCode;
    event.keyDown = keyDown;
    return event;
}

PasteKey X11Desktop::frontPasteKey() {
    std::lock_guard guard(impl->callLock);
    if (impl->lost.load()) return PasteKey::controlV;
    return impl->frontPasteKeyLocked();
}

void X11Desktop::post(const KeyEvent& event) {
    std::lock_guard guard(impl->callLock);
    if (!impl->hasXTest || impl->lost.load()) return;
    Display* d = impl->calls;
    if (!event.unicodeString.empty()) {
        if (!event.keyDown) return;
        impl->releaseUsersModifiersLocked();
        for (const char32_t c : Keysyms::codePoints(event.unicodeString)) impl->typeCharacter(c);
        impl->scheduleSpareRestoreLocked();
        impl->dropPendingEvents();
        return;
    }
    const std::optional<std::uint32_t> sym = Keysyms::forKeyCode(event.keyCode);
    if (!sym) return;
    const ::KeyCode code = XKeysymToKeycode(d, *sym);
    if (!code) return;
    const bool paste = event.keyCode == KeyCode::v;
    if (paste && event.keyDown && (event.flags & KeyFlags::command)) {
        impl->pasteKeyHeld = impl->frontPasteKeyLocked();
        // A terminal without a paste key would show Control-V as ^V and lose the text.
        if (impl->pasteKeyHeld == PasteKey::none) return;
    }
    if (paste && !event.keyDown && impl->pasteKeyHeld == PasteKey::none) {
        impl->pasteKeyHeld.reset();
        return;
    }
    if (event.keyDown) {
        impl->releaseUsersModifiersLocked();
        // The modifiers stay down from the shortcut's key-down to its key-up.
        std::vector<::KeyCode> pressed;
        if ((event.flags & KeyFlags::command) && impl->heldModifiers.empty()) {
            std::vector<KeySym> modifiers{XK_Control_L};
            if (paste && impl->pasteKeyHeld == PasteKey::controlShiftV) modifiers.push_back(XK_Shift_L);
            for (const KeySym m : modifiers) {
                const ::KeyCode mc = XKeysymToKeycode(d, m);
                if (mc) pressed.push_back(mc);
            }
            impl->heldModifiers = pressed;
            impl->heldFor = event.keyCode;
        }
        // The key itself goes down and up at once, its repeat off meanwhile: a server that handles
        // its release late (starved of time, or a caller whose hold ran long) repeats a held key,
        // and a repeated Control-V pastes again, once the user's clipboard is back too.
        impl->tap(code, pressed);
        impl->tapped.insert(event.keyCode);
    } else {
        if (!impl->tapped.erase(event.keyCode)) impl->fakeKey(code, false);
        if (!impl->heldModifiers.empty() && impl->heldFor == event.keyCode) {
            for (auto it = impl->heldModifiers.rbegin(); it != impl->heldModifiers.rend(); ++it)
                impl->fakeKey(*it, false);
            impl->heldModifiers.clear();
            impl->heldFor.reset();
        }
        if (paste) impl->pasteKeyHeld.reset();
    }
    XSync(d, False);
    impl->dropPendingEvents();
}

// ---- Accessibility ----

bool X11Desktop::isProcessTrusted() const { return impl->hasXTest && !impl->lost.load(); }
bool X11Desktop::isProcessTrustedWithPrompt(bool) { return isProcessTrusted(); }

}  // namespace qor::platform
