#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

class SecretStore;

/// The cloud transcription API key, kept only in the secret store (service
/// "com.velmora.qor.cloud", account "openai_api_key", accessible when unlocked). Nothing is
/// cached: every read goes to the store.
/// Queue: any.
namespace CloudKeyStore {

inline constexpr std::string_view kService = "com.velmora.qor.cloud";
inline constexpr std::string_view kAccount = "openai_api_key";

/// The store both key stores use: a `KeychainSecretStore` created on first use, unless a
/// harness installed another. Never null.
std::shared_ptr<SecretStore> store();
/// Installs `store` (nullptr restores the keychain store). Also used by `PolishKeyStore`'s
/// own `setStore`; a harness sets both.
void setStore(std::shared_ptr<SecretStore> store);

/// Whether the key holds a control character (a line break or tab inside it, say): a key
/// travels in an HTTP header, so such text is never a key and is never stored.
bool hasControlCharacters(std::string_view key);
/// Stores the trimmed key; false (writing nothing, keeping a stored key) for a blank key, a key
/// with control characters, or when the store refuses the write.
[[nodiscard]] bool setKey(std::string_view key);
/// The stored key; nullopt when missing, empty or unreadable.
std::optional<std::string> key();
/// Removes the stored key (the settings window's delete button).
void deleteKey();
/// "sk-" + "…" + the key's last four characters (the whole key when shorter).
std::string masked(std::string_view key);

/// The operations on one API-key item, shared by the cloud and polish key stores.
[[nodiscard]] bool storeTrimmedKey(SecretStore& store, std::string_view service, std::string_view account,
                                   std::string_view key);
std::optional<std::string> readKey(SecretStore& store, std::string_view service, std::string_view account);

}  // namespace CloudKeyStore

}  // namespace qor
