/*
 * Loads libsecret at run time and fills a table of function pointers from it. SecretLibrary::get()
 * runs loaded() on its first call and hands out that same result from then on, so callers share
 * one read-only table or all see nullptr.
 */
#include "platform/keychain/secret_library.h"

#include "platform/files/shared_library.h"
#include "platform/log/log_sink.h"

namespace qor::platform {

namespace {

using SharedLibrary::resolve;

// Builds the table on the heap and gives it out only when complete, so a caller that gets a
// non-null pointer can call its entries without checking each one.
const SecretLibrary* loaded() {
    void* library = SharedLibrary::open(SecretLibrary::kSoname, "키체인: libsecret을 불러오지 못함: ");
    if (!library) return nullptr;
    auto* secret = new SecretLibrary();
    // The chain stops at the first name that does not resolve, leaving later entries null; the
    // partly filled table is then deleted below.
    const bool complete = resolve(library, "secret_service_get_sync", secret->serviceGetSync) &&
                          resolve(library, "secret_service_search_sync", secret->serviceSearchSync) &&
                          resolve(library, "secret_service_unlock_sync", secret->serviceUnlockSync) &&
                          resolve(library, "secret_service_store_sync", secret->serviceStoreSync) &&
                          resolve(library, "secret_collection_for_alias_sync", secret->collectionForAliasSync) &&
                          resolve(library, "secret_collection_get_locked", secret->collectionGetLocked) &&
                          resolve(library, "secret_item_get_locked", secret->itemGetLocked) &&
                          resolve(library, "secret_item_set_secret_sync", secret->itemSetSecretSync) &&
                          resolve(library, "secret_item_load_secret_sync", secret->itemLoadSecretSync) &&
                          resolve(library, "secret_item_get_secret", secret->itemGetSecret) &&
                          resolve(library, "secret_item_delete_sync", secret->itemDeleteSync) &&
                          resolve(library, "secret_value_new", secret->valueNew) &&
                          resolve(library, "secret_value_get", secret->valueGet) &&
                          resolve(library, "secret_value_unref", secret->valueUnref);
    if (!complete) {
        log(std::string("키체인: libsecret에 필요한 함수가 없음: ") + SecretLibrary::kSoname);
        delete secret;
        return nullptr;
    }
    return secret;  // kept, with the library, for the rest of the run
}

}  // namespace

const SecretLibrary* SecretLibrary::get() {
    // Initialization of a local static runs once even when threads race here. A nullptr is
    // remembered too, so a failed load is not tried again.
    static const SecretLibrary* const library = loaded();
    return library;
}

}  // namespace qor::platform
