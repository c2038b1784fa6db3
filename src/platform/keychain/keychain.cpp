#include "platform/keychain/keychain.h"

#include "platform/keychain/secret_service_keychain.h"
#include "platform/keychain/simulated_keychain.h"
#include "platform/log/log_sink.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace qor::platform {

namespace {

struct KeychainChoice {
    std::mutex lock;
    Keychain* installed = nullptr;
};

KeychainChoice& choice() {
    static KeychainChoice* const instance = new KeychainChoice();
    return *instance;
}

std::unique_ptr<Keychain> chooseDefault() {
    // Without a session bus address libsecret would try to autolaunch a bus; a headless run
    // goes straight to memory instead.
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (bus && *bus) {
        if (auto service = SecretServiceKeychain::connect()) return service;
    }
    log("키체인: Secret Service 응답 없음 — 이번 실행 동안만 메모리에 보관(디스크에 쓰지 않음)");
    return std::make_unique<SimulatedKeychain>();
}

}  // namespace

Keychain& Keychain::current() {
    KeychainChoice& state = choice();
    {
        std::lock_guard guard(state.lock);
        if (state.installed) return *state.installed;
    }
    // Chosen once, outside our lock (the choice may log). Never destroyed on purpose: a secret
    // may still be read while the process exits.
    static Keychain* const fallback = chooseDefault().release();
    return *fallback;
}

void Keychain::install(Keychain* keychain) {
    KeychainChoice& state = choice();
    std::lock_guard guard(state.lock);
    state.installed = keychain;
}

}  // namespace qor::platform
