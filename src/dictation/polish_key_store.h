#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

class SecretStore;

/// Where the polish key came from.
enum class PolishKeySource {
    own,            // the polish key
    cloud,          // the cloud key, for a polish server on the cloud server's host
    none,           // neither key is stored
    cloudWithheld,  // only a cloud key, and the polish server is on another host
};

/// The key a polish request carries, and where it came from.
/// Queue: a plain value.
struct PolishKey {
    std::optional<std::string> key;
    PolishKeySource source = PolishKeySource::none;
};

/// The polish API key (service "com.velmora.qor.cloud", account "polish_api_key", accessible
/// when unlocked), falling back to the cloud key. The cloud key only ever goes to the cloud
/// server's own host: a polish server elsewhere gets no key, so a key the user gave one
/// service never reaches another.
/// Queue: any.
namespace PolishKeyStore {

inline constexpr std::string_view kService = "com.velmora.qor.cloud";
inline constexpr std::string_view kAccount = "polish_api_key";

/// The store used: `CloudKeyStore::store()` unless a harness installed another here.
std::shared_ptr<SecretStore> store();
/// nullptr returns to sharing `CloudKeyStore::store()`.
void setStore(std::shared_ptr<SecretStore> store);

/// As `CloudKeyStore::setKey`.
[[nodiscard]] bool setKey(std::string_view key);
/// The polish key itself, without the fallback.
std::optional<std::string> ownKey();
void deleteKey();

/// True when the polish key or, failing it, the cloud key is stored (whatever the servers).
bool hasUsableKey();
/// True when the polish key is stored, or the cloud key is and may go to the polish server.
bool hasUsableKey(std::string_view polishBaseURL, std::string_view cloudBaseURL);

/// Whether the cloud key may be sent to the polish server: both base URLs have a host and the
/// hosts are the same (compared lower-cased).
bool cloudKeyAllowedFor(std::string_view polishBaseURL, std::string_view cloudBaseURL);

/// The key the polish sends: its own, else the cloud key when `cloudKeyAllowedFor`. A cloud key
/// withheld from another host is logged here ("AI 다듬기 스킵: …"); the caller then skips the
/// polish without logging again.
PolishKey resolveKey(std::string_view polishBaseURL, std::string_view cloudBaseURL);

}  // namespace PolishKeyStore

}  // namespace qor
