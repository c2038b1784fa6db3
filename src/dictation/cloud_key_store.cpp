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

bool setKey(std::string_view raw) {
    const std::string trimmed = platform::Text::trim(raw);
    if (trimmed.empty()) return false;
    return store()->set(kService, kAccount, trimmed,
                        platform::KeychainAccessibility::whenUnlocked) == 0;
}

std::optional<std::string> key() {
    const KeychainReadResult result = store()->read(kService, kAccount);
    if (!result.isFound() || result.value().empty()) return std::nullopt;
    return result.value();
}

void deleteKey() { store()->remove(kService, kAccount); }

std::string masked(std::string_view key) {
    return "sk-\u2026" + platform::Text::graphemeSuffix(key, 4);
}

}  // namespace qor::CloudKeyStore
