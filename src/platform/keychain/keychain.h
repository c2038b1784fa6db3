#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qor::platform {

/// Status codes of the Keychain calls, with the values callers and logs know them by.
using KeychainStatus = std::int32_t;
inline constexpr KeychainStatus errSecSuccess = 0;
inline constexpr KeychainStatus errSecNotAvailable = -25291;
inline constexpr KeychainStatus errSecDuplicateItem = -25299;
inline constexpr KeychainStatus errSecItemNotFound = -25300;
inline constexpr KeychainStatus errSecInteractionNotAllowed = -25308;

/// When an item may be read. Kept with the item; the backends of this host have no device
/// lock of their own, so it only travels with the value.
enum class KeychainAccessibility { whenUnlocked, afterFirstUnlock };

/// The generic-password items of the user's keychain, identified by (service, account), and the
/// process-wide switch for user-interaction prompts. Every call returns a status instead of
/// failing loudly; values are bytes, never logged by any backend.
/// Queue: any (implementations are thread-safe).
class Keychain {
public:
    virtual ~Keychain() = default;

    /// Adds a new item; errSecDuplicateItem when one exists for the pair.
    virtual KeychainStatus addItem(std::string_view service, std::string_view account,
                                   std::string_view data, KeychainAccessibility accessible) = 0;
    /// Replaces the data and accessibility of an existing item in place; errSecItemNotFound
    /// when none exists. On any failure the old item is left as it was.
    virtual KeychainStatus updateItem(std::string_view service, std::string_view account,
                                      std::string_view data, KeychainAccessibility accessible) = 0;
    /// Copies an item's data into `data`; errSecItemNotFound when none exists.
    virtual KeychainStatus copyItemData(std::string_view service, std::string_view account,
                                        std::string& data) = 0;
    /// Deletes the item; errSecItemNotFound when none exists.
    virtual KeychainStatus deleteItem(std::string_view service, std::string_view account) = 0;
    /// With interaction off, a call that would need the user's consent (an unlock dialog)
    /// fails with errSecInteractionNotAllowed instead of prompting.
    virtual KeychainStatus setUserInteractionAllowed(bool allowed) = 0;
    /// Whether items live only in this process's memory (gone after a restart) rather than in
    /// the desktop's keyring.
    virtual bool isMemoryOnly() const { return false; }

    /// The keychain in use. Never null. Unless a test installed one, the first call picks the
    /// Secret Service when one answers on the session bus, else an in-memory keychain that
    /// lives for this run only (logged once).
    static Keychain& current();
    /// Installs `keychain` (not owned; it must outlive its use). nullptr restores the default.
    static void install(Keychain* keychain);
};

}  // namespace qor::platform
