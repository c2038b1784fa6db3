/*
 * Puts a switchable guard in front of the keychain. Every set, read and remove first asks the
 * guard; when access is forbidden the call is counted, reported and turned away before it reaches
 * KeychainStore. The guard's flag, count and sink are shared by the whole process under one mutex.
 */
#include "settings/keychain_secret_store.h"

#include "settings/keychain_store.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace qor {

namespace {

struct Guard {
    std::mutex guardLock;
    bool forbidden = false;
    std::size_t violationCount = 0;
    std::function<void(std::string_view)> sink;
};

// Allocated once and deliberately not destroyed, so calls made during static destruction at exit
// still find a live mutex.
Guard& guardState() {
    static Guard* const instance = new Guard();
    return *instance;
}

}  // namespace

// Returns true when the operation may go on. A refusal reports the operation and account; the
// secret value is not passed in, so it cannot end up in the line.
bool KeychainSecretStore::passGuard(std::string_view operation, std::string_view account) {
    Guard& state = guardState();
    std::function<void(std::string_view)> sink;
    {
        std::lock_guard guard(state.guardLock);
        if (!state.forbidden) return true;
        ++state.violationCount;
        // Copied under the lock and called after its release, so a sink may itself call
        // `violationCount()` or `setViolationSink()` without deadlocking on this non-recursive
        // mutex.
        sink = state.sink;
    }
    const std::string line = "  ⚠️ 시험 중 실 키체인 접근 차단: " + std::string(operation) +
                             " account=" + std::string(account);
    if (sink) {
        sink(line);
    } else {
        // The harness reads this from its own output, not from the process log.
        std::fputs((line + "\n").c_str(), stdout);
        // Flushed at once, since stdout into a pipe is usually buffered and the line could
        // otherwise appear late.
        std::fflush(stdout);
    }
    return false;
}

std::int32_t KeychainSecretStore::set(std::string_view service, std::string_view account,
                                      std::string_view value) {
    return set(service, account, value, platform::KeychainAccessibility::afterFirstUnlock);
}

std::int32_t KeychainSecretStore::set(std::string_view service, std::string_view account,
                                      std::string_view value,
                                      platform::KeychainAccessibility accessible) {
    if (!passGuard("set", account)) return platform::errSecNotAvailable;
    return KeychainStore::set(service, account, value, accessible);
}

KeychainReadResult KeychainSecretStore::read(std::string_view service, std::string_view account) {
    if (!passGuard("read", account)) return KeychainReadResult::failed(platform::errSecNotAvailable);
    return KeychainStore::read(service, account);
}

// Has no status to return, so a refused removal shows just in the count and the reported line.
void KeychainSecretStore::remove(std::string_view service, std::string_view account) {
    if (!passGuard("delete", account)) return;
    KeychainStore::remove(service, account);
}

// Leaves the count as it is; a new run that counts from zero needs `resetViolationCount()` too.
void KeychainSecretStore::setForbidden(bool forbidden) {
    Guard& state = guardState();
    std::lock_guard guard(state.guardLock);
    state.forbidden = forbidden;
}

bool KeychainSecretStore::forbidden() {
    Guard& state = guardState();
    std::lock_guard guard(state.guardLock);
    return state.forbidden;
}

std::size_t KeychainSecretStore::violationCount() {
    Guard& state = guardState();
    std::lock_guard guard(state.guardLock);
    return state.violationCount;
}

void KeychainSecretStore::resetViolationCount() {
    Guard& state = guardState();
    std::lock_guard guard(state.guardLock);
    state.violationCount = 0;
}

// An empty function restores printing to stdout.
void KeychainSecretStore::setViolationSink(std::function<void(std::string_view)> sink) {
    Guard& state = guardState();
    std::lock_guard guard(state.guardLock);
    state.sink = std::move(sink);
}

}  // namespace qor
