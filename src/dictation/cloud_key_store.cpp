/*
 * Keeps one process-wide secret store and saves, reads, deletes and masks an API key through it.
 * The keychain store is created on first use unless `setStore` has put another in place.
 */
#include "dictation/cloud_key_store.h"

#include "platform/text/text.h"
#include "settings/keychain_secret_store.h"
#include "settings/log_line.h"

#include <algorithm>
#include <mutex>

namespace qor::CloudKeyStore {

namespace {

struct StoreHolder {
    std::mutex lock;
    std::shared_ptr<SecretStore> store;
};

// Allocated once and never destroyed, so it stays usable while other static objects are torn down
// at exit.
StoreHolder& holder() {
    static StoreHolder* const instance = new StoreHolder();
    return *instance;
}

}  // namespace

std::shared_ptr<SecretStore> store() {
    StoreHolder& state = holder();
    std::lock_guard guard(state.lock);
    if (!state.store) state.store = std::make_shared<KeychainSecretStore>();
    // The returned copy shares ownership, so a caller's store survives a `setStore` made
    // meanwhile.
    return state.store;
}

// A null replacement makes the next `store` call create a keychain store again.
void setStore(std::shared_ptr<SecretStore> replacement) {
    StoreHolder& state = holder();
    std::lock_guard guard(state.lock);
    state.store = std::move(replacement);
}

bool hasControlCharacters(std::string_view key) {
    return std::any_of(key.begin(), key.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool storeTrimmedKey(SecretStore& target, std::string_view service, std::string_view account,
                     std::string_view raw) {
    // Trimming comes first, so both tests below judge exactly the text that would be stored.
    const std::string trimmed = platform::Text::trim(raw);
    if (trimmed.empty()) return false;
    if (hasControlCharacters(trimmed)) {
        logLine("API 키 저장 거부: 제어 문자가 들어 있음");
        return false;
    }
    return target.set(service, account, trimmed, platform::KeychainAccessibility::whenUnlocked) == 0;
}

// A missing entry, a failed read and an empty value all give nullopt.
std::optional<std::string> readKey(SecretStore& source, std::string_view service, std::string_view account) {
    const KeychainReadResult result = source.read(service, account);
    if (!result.isFound() || result.value().empty()) return std::nullopt;
    return result.value();
}

bool setKey(std::string_view raw) { return storeTrimmedKey(*store(), kService, kAccount, raw); }

std::optional<std::string> key() { return readKey(*store(), kService, kAccount); }

void deleteKey() { store()->remove(kService, kAccount); }

// For example, "sk-abcd1234" becomes "sk-…1234".
std::string masked(std::string_view key) {
    return "sk-\u2026" + platform::Text::graphemeSuffix(key, 4);
}

}  // namespace qor::CloudKeyStore
