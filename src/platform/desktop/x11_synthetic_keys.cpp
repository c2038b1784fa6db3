#include "platform/desktop/x11_synthetic_keys.h"

#include <algorithm>

namespace qor::platform {

X11SyntheticKeys& X11SyntheticKeys::shared() {
    static X11SyntheticKeys keys;
    return keys;
}

X11SyntheticKeys::ListenerId X11SyntheticKeys::listen(const std::string& display) {
    std::lock_guard guard(lock);
    const ListenerId id = nextListener++;
    listeners.emplace(id, Listener{display, {}});
    return id;
}

void X11SyntheticKeys::stopListening(ListenerId id) {
    std::lock_guard guard(lock);
    listeners.erase(id);
}

void X11SyntheticKeys::noteSent(const std::string& display, unsigned keycode, bool pressed) {
    std::lock_guard guard(lock);
    for (auto& [id, listener] : listeners) {
        if (listener.display != display) continue;
        if (listener.sent.size() >= kMaxNotes) listener.sent.pop_front();
        listener.sent.push_back({keycode, pressed});
    }
}

bool X11SyntheticKeys::claim(ListenerId id, unsigned keycode, bool pressed) {
    std::lock_guard guard(lock);
    const auto listener = listeners.find(id);
    if (listener == listeners.end()) return false;
    std::deque<Sent>& sent = listener->second.sent;
    const auto it = std::find_if(sent.begin(), sent.end(),
                                 [&](const Sent& s) { return s.keycode == keycode && s.pressed == pressed; });
    if (it == sent.end()) return false;
    sent.erase(sent.begin(), it + 1);
    return true;
}

std::size_t X11SyntheticKeys::unclaimed(ListenerId id) const {
    std::lock_guard guard(lock);
    const auto listener = listeners.find(id);
    return listener == listeners.end() ? 0 : listener->second.sent.size();
}

}  // namespace qor::platform
