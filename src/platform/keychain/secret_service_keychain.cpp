#include "platform/keychain/secret_service_keychain.h"

#include <libsecret/secret.h>

#include <string>
#include <utility>

namespace qor::platform {

namespace {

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

/// Owns a GHashTable of the two matching attributes.
struct Attributes {
    Attributes(std::string_view service, std::string_view account)
        : serviceText(service), accountText(account) {
        table = secret_attributes_build(genericPasswordSchema(), "service", serviceText.c_str(),
                                        "account", accountText.c_str(), nullptr);
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    std::string serviceText;
    std::string accountText;
    GHashTable* table = nullptr;
};

/// The items found for one pair; unrefs them on destruction.
struct Found {
    Found() = default;
    // Owns the list: moving hands it over, copying would free it twice.
    Found(Found&& other) noexcept : items(other.items), failed(other.failed) { other.items = nullptr; }
    Found(const Found&) = delete;
    Found& operator=(const Found&) = delete;
    Found& operator=(Found&& other) noexcept {
        std::swap(items, other.items);
        failed = other.failed;
        return *this;
    }
    ~Found() { g_list_free_full(items, g_object_unref); }
    SecretItem* first() const { return items ? SECRET_ITEM(items->data) : nullptr; }
    GList* items = nullptr;
    bool failed = false;
};

}  // namespace

struct SecretServiceKeychain::Connection {
    ~Connection() {
        if (service) g_object_unref(service);
    }
    SecretService* service = nullptr;

    Found search(const Attributes& attributes, bool withSecrets) const {
        Found found;
        GError* error = nullptr;
        int flags = SECRET_SEARCH_ALL;
        if (withSecrets) flags |= SECRET_SEARCH_LOAD_SECRETS;
        found.items = secret_service_search_sync(service, genericPasswordSchema(),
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
        if (!interaction) return errSecInteractionNotAllowed;
        GList* objects = g_list_append(nullptr, object);
        GError* error = nullptr;
        const int unlocked = secret_service_unlock_sync(service, objects, nullptr, nullptr, &error);
        g_list_free(objects);
        if (error) g_error_free(error);
        return unlocked > 0 ? errSecSuccess : errSecInteractionNotAllowed;
    }

    /// The first item for `attributes`, unlocked; `found` keeps it alive. errSecItemNotFound
    /// when there is none, the unlock status when it stays locked.
    KeychainStatus findUnlocked(const Attributes& attributes, bool interaction, Found& found,
                                SecretItem*& item) const {
        found = search(attributes, false);
        if (found.failed) return errSecNotAvailable;
        item = found.first();
        if (!item) return errSecItemNotFound;
        return ensureUnlocked(G_DBUS_PROXY(item), secret_item_get_locked(item), interaction);
    }
};

std::unique_ptr<SecretServiceKeychain> SecretServiceKeychain::connect() {
    auto connection = std::make_unique<Connection>();
    GError* error = nullptr;
    // Loading the collections makes the service answer a real call, so a bus without a
    // Secret Service is found out here and not on the first secret.
    connection->service = secret_service_get_sync(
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

SecretServiceKeychain::~SecretServiceKeychain() = default;

KeychainStatus SecretServiceKeychain::addItem(std::string_view service, std::string_view account,
                                              std::string_view data, KeychainAccessibility) {
    Attributes attributes(service, account);
    Found existing = connection->search(attributes, false);
    if (existing.failed) return errSecNotAvailable;
    if (existing.first()) return errSecDuplicateItem;

    GError* error = nullptr;
    SecretCollection* collection = secret_collection_for_alias_sync(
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
            G_DBUS_PROXY(collection), secret_collection_get_locked(collection),
            interactionAllowed.load());
        g_object_unref(collection);
        if (unlock != errSecSuccess) return unlock;
    }

    const std::string label = std::string(service) + " (" + std::string(account) + ")";
    SecretValue* value = secret_value_new(data.data(), static_cast<gssize>(data.size()),
                                          "text/plain");
    const gboolean stored = secret_service_store_sync(
        connection->service, genericPasswordSchema(), attributes.table, SECRET_COLLECTION_DEFAULT,
        label.c_str(), value, nullptr, &error);
    secret_value_unref(value);
    if (error) g_error_free(error);
    return stored ? errSecSuccess : errSecNotAvailable;
}

KeychainStatus SecretServiceKeychain::updateItem(std::string_view service,
                                                 std::string_view account, std::string_view data,
                                                 KeychainAccessibility) {
    Attributes attributes(service, account);
    Found found;
    SecretItem* item = nullptr;
    const KeychainStatus status = connection->findUnlocked(attributes, interactionAllowed.load(), found, item);
    if (status != errSecSuccess) return status;

    // Setting the secret of the existing item replaces it in place: when the call fails the
    // item keeps its old secret.
    GError* error = nullptr;
    SecretValue* value = secret_value_new(data.data(), static_cast<gssize>(data.size()),
                                          "text/plain");
    const gboolean updated = secret_item_set_secret_sync(item, value, nullptr, &error);
    secret_value_unref(value);
    if (error) g_error_free(error);
    return updated ? errSecSuccess : errSecNotAvailable;
}

KeychainStatus SecretServiceKeychain::copyItemData(std::string_view service,
                                                   std::string_view account, std::string& data) {
    Attributes attributes(service, account);
    Found found;
    SecretItem* item = nullptr;
    const KeychainStatus status = connection->findUnlocked(attributes, interactionAllowed.load(), found, item);
    if (status != errSecSuccess) return status;

    GError* error = nullptr;
    if (!secret_item_load_secret_sync(item, nullptr, &error)) {
        if (error) g_error_free(error);
        return errSecNotAvailable;
    }
    SecretValue* value = secret_item_get_secret(item);
    if (!value) return errSecNotAvailable;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    data.assign(bytes ? bytes : "", bytes ? length : 0);
    secret_value_unref(value);
    return errSecSuccess;
}

KeychainStatus SecretServiceKeychain::deleteItem(std::string_view service,
                                                 std::string_view account) {
    Attributes attributes(service, account);
    Found found = connection->search(attributes, false);
    if (found.failed) return errSecNotAvailable;
    if (!found.first()) return errSecItemNotFound;
    KeychainStatus status = errSecSuccess;
    for (GList* node = found.items; node; node = node->next) {
        GError* error = nullptr;
        if (!secret_item_delete_sync(SECRET_ITEM(node->data), nullptr, &error)) {
            status = errSecNotAvailable;
        }
        if (error) g_error_free(error);
    }
    return status;
}

KeychainStatus SecretServiceKeychain::setUserInteractionAllowed(bool allowed) {
    interactionAllowed.store(allowed);
    return errSecSuccess;
}

}  // namespace qor::platform
