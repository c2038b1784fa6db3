#pragma once

#include "settings/secret_store.h"

#include <map>
#include <mutex>
#include <string>

namespace qor {

/// A secret store in memory, for harness runs that must not touch the keychain. Items are kept
/// under service + U+001F + account, so ("a ", "b") and ("a", " b") stay apart.
/// Queue: any (guarded by lock).
class MemorySecretStore final : public SecretStore {
public:
    [[nodiscard]] std::int32_t set(std::string_view service, std::string_view account,
                                   std::string_view value) override;
    /// The accessibility is ignored; always 0.
    [[nodiscard]] std::int32_t set(std::string_view service, std::string_view account,
                                   std::string_view value,
                                   platform::KeychainAccessibility accessible) override;
    /// `found` or `notFound`, never `failed`.
    KeychainReadResult read(std::string_view service, std::string_view account) override;
    void remove(std::string_view service, std::string_view account) override;

private:
    static std::string combinedKey(std::string_view service, std::string_view account);

    std::mutex lock;
    std::map<std::string, std::string> items;
};

}  // namespace qor
