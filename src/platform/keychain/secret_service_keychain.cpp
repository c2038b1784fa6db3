/*
 * Keeps secrets in the desktop's Secret Service, calling libsecret through the table that
 * SecretLibrary loads. connect() builds a Connection holding the service proxy, and the item
 * methods work through it: they turn the pair into an attribute table, search for matches and then
 * act on what was found. Reading and updating unlock the item first, adding unlocks the default
 * collection, and interactionAllowed decides whether an unlock may be attempted. Errors from
 * libsecret are freed here and reach callers only as status codes.
 */
#include "platform/keychain/secret_service_keychain.h"

#include "platform/keychain/secret_library.h"

#include <libsecret/secret.h>

#include <string>
#include <utility>

namespace qor::platform {

namespace {

// Static because callers get a pointer to it. The entry with the null name ends the attribute
// list. With SECRET_SCHEMA_NONE the schema's name takes part in matching, so changing it would
// hide items stored earlier.
const SecretSchema* genericPasswordSchema() {
    static const SecretSchema schema = {
        "com.velmora.qor.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

/// Owns a GHashTable of the two matching attributes, made as libsecret makes one (copied texts
/// keyed by their names), from GLib alone.
struct Attributes {
    Attributes(std::string_view service, std::string_view account) {
        // The table frees keys and values with g_free, so both have to be g_strdup copies,
        // including the constant names.
        table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        // A string_view need not end in a zero byte, which g_strdup relies on.
        const std::string serviceText(service);
        const std::string accountText(account);
        g_hash_table_insert(table, g_strdup("service"), g_strdup(serviceText.c_str()));
        g_hash_table_insert(table, g_strdup("account"), g_strdup(accountText.c_str()));
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    GHashTable* table = nullptr;
};

/// The items found for one pair; unrefs them on destruction.
struct Found {
    Found() = default;
    // Owns the list: moving hands it over, copying would free it twice.
    Found(Found&& other) noexcept : items(other.items), failed(other.failed) { other.items = nullptr; }
    Found(const Found&) = delete;
    Found& operator=(const Found&) = delete;
    // Swapping leaves the previous list with `other`, whose destructor frees it.
    Found& operator=(Found&& other) noexcept {
        std::swap(items, other.items);
        failed = other.failed;
        return *this;
    }
    // Drops the reference held on each item and then the list nodes; a null list is simply an
    // empty one.
    ~Found() { g_list_free_full(items, g_object_unref); }
    SecretItem* first() const { return items ? static_cast<SecretItem*>(items->data) : nullptr; }
    GList* items = nullptr;
    // Tells a search that went wrong from one that found nothing, since `items` may be null in
    // both cases.
    bool failed = false;
};

}  // namespace

// Ties the function table to one service proxy. The table is held by reference, which works
// because a successfully loaded table is never deleted.
struct SecretServiceKeychain::Connection {
    explicit Connection(const SecretLibrary& library) : secret(library) {}
    ~Connection() {
        if (service) g_object_unref(service);
    }
    const SecretLibrary& secret;
    SecretService* service = nullptr;

    Found search(const Attributes& attributes, bool withSecrets) const {
        Found found;
        GError* error = nullptr;
        // Asks for all matches rather than only the first, which deleteItem depends on. Without an
        // unlock flag the search itself does not unlock anything, so locked items come back
        // locked.
        int flags = SECRET_SEARCH_ALL;
        if (withSecrets) flags |= SECRET_SEARCH_LOAD_SECRETS;
        found.items = secret.serviceSearchSync(service, genericPasswordSchema(),
                                                 attributes.table,
                                                 static_cast<SecretSearchFlags>(flags), nullptr,
                                                 &error);
        if (error) {
            found.failed = true;
            g_error_free(error);
        }
        return found;
    }

    /// Unlocks `object` when it is locked and interaction is allowed.
    KeychainStatus ensureUnlocked(GDBusProxy* object, bool locked, bool interaction) const {
        if (!locked) return errSecSuccess;
        // Checked before the unlock call, because that call may open a dialog.
        if (!interaction) return errSecInteractionNotAllowed;
        GList* objects = g_list_append(nullptr, object);
        GError* error = nullptr;
        const int unlocked = secret.serviceUnlockSync(service, objects, nullptr, nullptr, &error);
        // Frees only the list node; `object` still belongs to the caller.
        g_list_free(objects);
        if (error) g_error_free(error);
        // The call returns how many objects it unlocked, so with one object 1 means success. An
        // error or a dismissed dialog gives 0 and is reported as interaction not allowed.
        return unlocked > 0 ? errSecSuccess : errSecInteractionNotAllowed;
    }

    /// The first item for `attributes`, unlocked; `found` keeps it alive. errSecItemNotFound
    /// when there is none, the unlock status when it stays locked.
    KeychainStatus findUnlocked(const Attributes& attributes, bool interaction, Found& found,
                                SecretItem*& item) const {
        // `item` only borrows from `found`, so the caller must keep `found` alive for as long as
        // it uses the item.
        found = search(attributes, false);
        if (found.failed) return errSecNotAvailable;
        item = found.first();
        if (!item) return errSecItemNotFound;
        return ensureUnlocked(G_DBUS_PROXY(item), secret.itemGetLocked(item), interaction);
    }
};

std::unique_ptr<SecretServiceKeychain> SecretServiceKeychain::connect() {
    const SecretLibrary* library = SecretLibrary::get();
    if (!library) return nullptr;
    auto connection = std::make_unique<Connection>(*library);
    GError* error = nullptr;
    // Loading the collections makes the service answer a real call, so a bus without a
    // Secret Service is found out here and not on the first secret.
    connection->service = library->serviceGetSync(
        static_cast<SecretServiceFlags>(SECRET_SERVICE_OPEN_SESSION |
                                        SECRET_SERVICE_LOAD_COLLECTIONS),
        nullptr, &error);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    if (!connection->service) return nullptr;
    return std::unique_ptr<SecretServiceKeychain>(new SecretServiceKeychain(std::move(connection)));
}

SecretServiceKeychain::SecretServiceKeychain(std::unique_ptr<Connection> connection)
    : connection(std::move(connection)) {}

// Defined here because deleting the Connection needs its full type, which only this source file
// has.
SecretServiceKeychain::~SecretServiceKeychain() = default;

// Works in a fixed order: look for a duplicate, make sure the default collection is unlocked, then
// store. A failure at any step returns before the store call.
KeychainStatus SecretServiceKeychain::addItem(std::string_view service, std::string_view account,
                                              std::string_view data, KeychainAccessibility) {
    const SecretLibrary& secret = connection->secret;
    Attributes attributes(service, account);
    Found existing = connection->search(attributes, false);
    if (existing.failed) return errSecNotAvailable;
    // Needed because libsecret's store call updates an item with matching attributes instead of
    // refusing it.
    if (existing.first()) return errSecDuplicateItem;

    GError* error = nullptr;
    SecretCollection* collection = secret.collectionForAliasSync(
        connection->service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    if (error) {
        g_error_free(error);
        return errSecNotAvailable;
    }
    if (!collection) {
        // The service would ask the user to create a default collection first.
        if (!interactionAllowed.load()) return errSecInteractionNotAllowed;
    } else {
        const KeychainStatus unlock = connection->ensureUnlocked(
            G_DBUS_PROXY(collection), secret.collectionGetLocked(collection),
            interactionAllowed.load());
        // Released before the status is checked, so the early return does not leak it. The store
        // call names the collection by its alias and does not need this object.
        g_object_unref(collection);
        if (unlock != errSecSuccess) return unlock;
    }

    // For people browsing the keyring: service "mail" and account "me" give "mail (me)". Lookups
    // go by the attributes, not by this text.
    const std::string label = std::string(service) + " (" + std::string(account) + ")";
    // The length is passed explicitly, so secrets may contain zero bytes. The value takes its own
    // copy of the data.
    SecretValue* value = secret.valueNew(data.data(), static_cast<gssize>(data.size()),
                                          "text/plain");
    // `error` can be reused because it is still null here: the earlier call returned on any error.
    const gboolean stored = secret.serviceStoreSync(
        connection->service, genericPasswordSchema(), attributes.table, SECRET_COLLECTION_DEFAULT,
        label.c_str(), value, nullptr, &error);
    secret.valueUnref(value);
    if (error) g_error_free(error);
    return stored ? errSecSuccess : errSecNotAvailable;
}

// Changes only the first match, the same one copyItemData would pick from an identical search
// result.
KeychainStatus SecretServiceKeychain::updateItem(std::string_view service,
                                                 std::string_view account, std::string_view data,
                                                 KeychainAccessibility) {
    const SecretLibrary& secret = connection->secret;
    Attributes attributes(service, account);
    Found found;
    SecretItem* item = nullptr;
    const KeychainStatus status = connection->findUnlocked(attributes, interactionAllowed.load(), found, item);
    if (status != errSecSuccess) return status;

    // Setting the secret of the existing item replaces it in place: when the call fails the
    // item keeps its old secret.
    GError* error = nullptr;
    SecretValue* value = secret.valueNew(data.data(), static_cast<gssize>(data.size()),
                                          "text/plain");
    const gboolean updated = secret.itemSetSecretSync(item, value, nullptr, &error);
    secret.valueUnref(value);
    if (error) g_error_free(error);
    return updated ? errSecSuccess : errSecNotAvailable;
}

// `data` is assigned only once the secret has been read, so on every failure the caller's string
// stays untouched.
KeychainStatus SecretServiceKeychain::copyItemData(std::string_view service,
                                                   std::string_view account, std::string& data) {
    const SecretLibrary& secret = connection->secret;
    Attributes attributes(service, account);
    Found found;
    SecretItem* item = nullptr;
    const KeychainStatus status = connection->findUnlocked(attributes, interactionAllowed.load(), found, item);
    if (status != errSecSuccess) return status;

    GError* error = nullptr;
    // The search did not load secrets, so the item has none to give until this call succeeds.
    if (!secret.itemLoadSecretSync(item, nullptr, &error)) {
        if (error) g_error_free(error);
        return errSecNotAvailable;
    }
    SecretValue* value = secret.itemGetSecret(item);
    if (!value) return errSecNotAvailable;
    gsize length = 0;
    const gchar* bytes = secret.valueGet(value, &length);
    // `bytes` belongs to `value`, so it is copied before the unref. A null pointer becomes an
    // empty string.
    data.assign(bytes ? bytes : "", bytes ? length : 0);
    secret.valueUnref(value);
    return errSecSuccess;
}

// Removes all matches, not just the first, so that a duplicate cannot surface on the next read.
KeychainStatus SecretServiceKeychain::deleteItem(std::string_view service,
                                                 std::string_view account) {
    const SecretLibrary& secret = connection->secret;
    Attributes attributes(service, account);
    Found found = connection->search(attributes, false);
    if (found.failed) return errSecNotAvailable;
    if (!found.first()) return errSecItemNotFound;
    KeychainStatus status = errSecSuccess;
    for (GList* node = found.items; node; node = node->next) {
        GError* error = nullptr;
        if (!secret.itemDeleteSync(static_cast<SecretItem*>(node->data), nullptr, &error)) {
            // The loop carries on after a failure: if the second of three deletions fails, the
            // third is still tried and the result is errSecNotAvailable.
            status = errSecNotAvailable;
        }
        if (error) g_error_free(error);
    }
    return status;
}

KeychainStatus SecretServiceKeychain::setUserInteractionAllowed(bool allowed) {
    // Only sets the flag; the other methods load it when they reach a step that may prompt, so a
    // call already past that point is not affected.
    interactionAllowed.store(allowed);
    return errSecSuccess;
}

}  // namespace qor::platform
