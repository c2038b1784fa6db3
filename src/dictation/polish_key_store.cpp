/*
 * Reads, writes and chooses the key for a polish request. Reads and writes of the polish key go
 * through `store()`, which picks the installed store or the shared one anew at each call.
 * `resolveKey` tries the polish key first, then the cloud key, and lets the cloud key through only
 * after the host comparison; the returned source tells the caller which case applied.
 */
#include "dictation/polish_key_store.h"

#include "dictation/cloud_key_store.h"
#include "dictation/cloud_url_policy.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/secret_store.h"

#include <mutex>

namespace qor::PolishKeyStore {

namespace {

struct StoreHolder {
    std::mutex lock;
    std::shared_ptr<SecretStore> store;  // null: share the cloud key store's
};

StoreHolder& holder() {
    static StoreHolder* const instance = new StoreHolder();
    return *instance;
}

}  // namespace

std::shared_ptr<SecretStore> store() {
    {
        // The inner scope releases the lock before `CloudKeyStore::store()` runs, so this lock is
        // not held during that call.
        StoreHolder& state = holder();
        std::lock_guard guard(state.lock);
        if (state.store) return state.store;
    }
    return CloudKeyStore::store();
}

void setStore(std::shared_ptr<SecretStore> replacement) {
    StoreHolder& state = holder();
    std::lock_guard guard(state.lock);
    state.store = std::move(replacement);
}

// The temporary pointer from `store()` lives until the whole call ends, so a `setStore` on another
// thread cannot destroy the store midway.
bool setKey(std::string_view raw) { return CloudKeyStore::storeTrimmedKey(*store(), kService, kAccount, raw); }

std::optional<std::string> ownKey() { return CloudKeyStore::readKey(*store(), kService, kAccount); }

void deleteKey() { store()->remove(kService, kAccount); }

bool hasUsableKey() { return ownKey() || CloudKeyStore::key(); }

bool hasUsableKey(std::string_view polishBaseURL, std::string_view cloudBaseURL) {
    if (ownKey()) return true;
    return cloudKeyAllowedFor(polishBaseURL, cloudBaseURL) && CloudKeyStore::key().has_value();
}

bool cloudKeyAllowedFor(std::string_view polishBaseURL, std::string_view cloudBaseURL) {
    const std::optional<std::string> polishHost = CloudURLPolicy::host(polishBaseURL);
    const std::optional<std::string> cloudHost = CloudURLPolicy::host(cloudBaseURL);
    // Two URLs without a host do not count as equal; both hosts must be present before they are
    // compared.
    return polishHost && cloudHost && *polishHost == *cloudHost;
}

PolishKey resolveKey(std::string_view polishBaseURL, std::string_view cloudBaseURL) {
    if (std::optional<std::string> own = ownKey()) return {std::move(own), PolishKeySource::own};
    std::optional<std::string> cloud = CloudKeyStore::key();
    // Returning here first means `cloudWithheld` is reported only when a cloud key was really
    // read.
    if (!cloud) return {std::nullopt, PolishKeySource::none};
    if (cloudKeyAllowedFor(polishBaseURL, cloudBaseURL)) {
        return {std::move(cloud), PolishKeySource::cloud};
    }
    logLine("AI 다듬기 스킵: 클라우드 키는 다른 서버로 보내지 않음(polish=" +
            CloudURLPolicy::host(polishBaseURL).value_or("-") +
            ", cloud=" + CloudURLPolicy::host(cloudBaseURL).value_or("-") + ") → 원문");
    return {std::nullopt, PolishKeySource::cloudWithheld};
}

}  // namespace qor::PolishKeyStore
