/*
 * Passes generic-password calls to the current platform keychain, holding each one back while
 * prompts are being switched off on a helper thread. One process-wide `Switching` record links the
 * two sides: the start raises `pending`, the thread clears it and wakes the waiters, and set, read
 * and remove wait on it first. When no switching was begun, they go straight through, so the start
 * must ask for it before the first keychain call.
 */
#include "settings/keychain_store.h"

#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qor::KeychainStore {

using platform::Keychain;

namespace {

/// Prompts being switched off beside the start.
struct Switching {
    std::mutex lock;
    std::condition_variable ended;
    bool pending = false;
};

Switching& switching() {
    static Switching* const state = new Switching();  // never destroyed: the thread may outlive main
    return *state;
}

// The predicate is tested before sleeping, so a finished or never begun switching returns at once
// and a wake-up can't be missed.
void waitUntilPromptsAreOff() {
    Switching& state = switching();
    std::unique_lock guard(state.lock);
    state.ended.wait(guard, [&state] { return !state.pending; });
}

}  // namespace

void disableInteractivePromptsBeside() {
    Switching& state = switching();
    {
        std::lock_guard guard(state.lock);
        if (state.pending) return;
        // Raised before the thread exists, so a read made right after this function returns
        // already waits.
        state.pending = true;
    }
    std::thread([&state] {
        // Runs without the lock, and must not call `waitUntilPromptsAreOff` itself: the thread
        // would wait for its own end. A failed status still clears `pending` below, so waiting
        // callers go on either way.
        disableInteractivePrompts();
        {
            std::lock_guard guard(state.lock);
            state.pending = false;
        }
        state.ended.notify_all();
    }).detach();
}

void disableInteractivePrompts() {
    const std::int32_t status = Keychain::current().setUserInteractionAllowed(false);
    if (status != platform::errSecSuccess) {
        logLine(fmt::format("키체인 대화형 UI 비활성화 실패: {}", status));
    }
}

std::int32_t set(std::string_view service, std::string_view account, std::string_view value,
                 platform::KeychainAccessibility accessible) {
    waitUntilPromptsAreOff();
    Keychain& keychain = Keychain::current();
    // Update first and add only when nothing is there: deleting before adding would lose the
    // stored key whenever the add then fails.
    std::int32_t status = keychain.updateItem(service, account, value, accessible);
    if (status == platform::errSecItemNotFound) {
        status = keychain.addItem(service, account, value, accessible);
        // Another thread added the item between the two calls: update that one instead.
        if (status == platform::errSecDuplicateItem) {
            status = keychain.updateItem(service, account, value, accessible);
        }
    }
    if (status != platform::errSecSuccess) {
        logLine(fmt::format("키체인 저장 실패(service={}, account={}): {}", service, account,
                            status));
    }
    return status;
}

KeychainReadResult read(std::string_view service, std::string_view account) {
    waitUntilPromptsAreOff();
    std::string data;
    // `data` counts only on success; the status is sorted out before the bytes are looked at.
    const std::int32_t status = Keychain::current().copyItemData(service, account, data);
    if (status == platform::errSecItemNotFound) return KeychainReadResult::notFound();
    if (status != platform::errSecSuccess) return KeychainReadResult::failed(status);
    if (!platform::Text::isValidUtf8(data)) return KeychainReadResult::failed(0);
    return KeychainReadResult::found(std::move(data));
}

std::int32_t remove(std::string_view service, std::string_view account) {
    waitUntilPromptsAreOff();
    return Keychain::current().deleteItem(service, account);
}

}  // namespace qor::KeychainStore
