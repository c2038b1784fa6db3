/*
 * Keeps secrets in a map under one combined string key, with each public operation doing its
 * look-up or change under the same mutex. Nothing is written to disk, so the items end with the
 * object.
 */
#include "settings/memory_secret_store.h"

namespace qor {

std::string MemorySecretStore::combinedKey(std::string_view service, std::string_view account) {
    std::string key(service);
    key += '\x1f';
    key += account;
    return key;
}

std::int32_t MemorySecretStore::set(std::string_view service, std::string_view account,
                                    std::string_view value) {
    // Takes no lock here: the overload it calls does, and `std::mutex` can't be locked twice by
    // one thread.
    return set(service, account, value, platform::KeychainAccessibility::afterFirstUnlock);
}

std::int32_t MemorySecretStore::set(std::string_view service, std::string_view account,
                                    std::string_view value, platform::KeychainAccessibility) {
    std::lock_guard guard(lock);
    // Adds a missing item or replaces the old value.
    items[combinedKey(service, account)] = std::string(value);
    return 0;
}

KeychainReadResult MemorySecretStore::read(std::string_view service, std::string_view account) {
    std::lock_guard guard(lock);
    auto it = items.find(combinedKey(service, account));
    if (it == items.end()) return KeychainReadResult::notFound();
    // The result is built while the lock is held, so a concurrent `set` can't change the string
    // meanwhile.
    return KeychainReadResult::found(it->second);
}

void MemorySecretStore::remove(std::string_view service, std::string_view account) {
    std::lock_guard guard(lock);
    items.erase(combinedKey(service, account));
}

}  // namespace qor
