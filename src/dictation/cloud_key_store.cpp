#include "dictation/cloud_key_store.h"

#include "platform/text/text.h"
#include "settings/keychain_secret_store.h"

#include <mutex>

namespace qor::CloudKeyStore {

namespace {

struct StoreHolder {
    std::mutex lock;
    std::shared_ptr<SecretStore> store;
};

StoreHolder& holder() {
    static StoreHolder* const instance = new StoreHolder();
    return *instance;
}

}  // namespace

std::shared_ptr<SecretStore> store() {
    StoreHolder& state = holder();
    std::lock_guard guard(state.lock);
    if (!state.store) state.store = std::make_shared<KeychainSecretStore>();
    return state.store;
}

void setStore(std::shared_ptr<SecretStore> replacement) {
    StoreHolder& state = holder();
    std::lock_guard guard(state.lock);
    state.store = std::move(replacement);
}

bool storeTrimmedKey(SecretStore& target, std::string_view service, std::string_view account,
                     std::string_view raw) {
    const std::string trimmed = platform::Text::trim(raw);
    if (trimmed.empty()) return false;
    return target.set(service, account, trimmed, platform::KeychainAccessibility::whenUnlocked) == 0;
}

std::optional<std::string> readKey(SecretStore& source, std::string_view service, std::string_view account) {
    const KeychainReadResult result = source.read(service, account);
    if (!result.isFound() || result.value().empty()) return std::nullopt;
    return result.value();
}

bool setKey(std::string_view raw) { return storeTrimmedKey(*store(), kService, kAccount, raw); }

std::optional<std::string> key() { return readKey(*store(), kService, kAccount); }

void deleteKey() { store()->remove(kService, kAccount); }

std::string masked(std::string_view key) {
    return "sk-\u2026" + platform::Text::graphemeSuffix(key, 4);
}

}  // namespace qor::CloudKeyStore
