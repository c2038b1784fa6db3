#pragma once

#include <libsecret/secret.h>

namespace qor::platform {

/// libsecret, loaded when the keychain first looks for a Secret Service rather than linked: a run
/// on a desktop without one (or whose keys stay in memory) never needs it, and linking it costs
/// every start the library and its cryptography libraries. Resolved once; every entry is set or
/// the whole is absent.
/// Queue: any (made once, then read only).
struct SecretLibrary {
    static constexpr const char* kSoname = "libsecret-1.so.0";

    decltype(&secret_service_get_sync) serviceGetSync = nullptr;
    decltype(&secret_service_search_sync) serviceSearchSync = nullptr;
    decltype(&secret_service_unlock_sync) serviceUnlockSync = nullptr;
    decltype(&secret_service_store_sync) serviceStoreSync = nullptr;
    decltype(&secret_collection_for_alias_sync) collectionForAliasSync = nullptr;
    decltype(&secret_collection_get_locked) collectionGetLocked = nullptr;
    decltype(&secret_item_get_locked) itemGetLocked = nullptr;
    decltype(&secret_item_set_secret_sync) itemSetSecretSync = nullptr;
    decltype(&secret_item_load_secret_sync) itemLoadSecretSync = nullptr;
    decltype(&secret_item_get_secret) itemGetSecret = nullptr;
    decltype(&secret_item_delete_sync) itemDeleteSync = nullptr;
    decltype(&secret_value_new) valueNew = nullptr;
    decltype(&secret_value_get) valueGet = nullptr;
    decltype(&secret_value_unref) valueUnref = nullptr;

    /// The library; nullptr (with one log line) when it cannot be loaded.
    static const SecretLibrary* get();
};

}  // namespace qor::platform
