#pragma once

#include "platform/keychain/keychain.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace qor {

/// The result of a secret-store read: `found` with the value, `failed` with a status, or
/// `notFound`.
/// Queue: a plain value.
class KeychainReadResult final {
public:
    enum class Kind { found, failed, notFound };

    static KeychainReadResult found(std::string value) {
        return KeychainReadResult(Kind::found, std::move(value), 0);
    }
    static KeychainReadResult failed(std::int32_t status) {
        return KeychainReadResult(Kind::failed, {}, status);
    }
    static KeychainReadResult notFound() { return KeychainReadResult(Kind::notFound, {}, 0); }

    Kind kind() const { return resultKind; }
    bool isFound() const { return resultKind == Kind::found; }
    /// The stored value (`found` only; empty otherwise).
    const std::string& value() const { return storedValue; }
    /// The failing status (`failed` only; 0 otherwise).
    std::int32_t status() const { return failStatus; }

    bool operator==(const KeychainReadResult&) const = default;

private:
    KeychainReadResult(Kind kind, std::string value, std::int32_t status)
        : resultKind(kind), storedValue(std::move(value)), failStatus(status) {}

    Kind resultKind;
    std::string storedValue;
    std::int32_t failStatus;
};

/// Where API keys live: generic-password items by (service, account). Results are Keychain
/// status codes (0 for success), never exceptions; no implementation logs a value.
/// Queue: any (implementations are thread-safe).
class SecretStore {
public:
    virtual ~SecretStore() = default;

    /// Stores `value` with the accessibility after-first-unlock.
    [[nodiscard]] virtual std::int32_t set(std::string_view service, std::string_view account,
                                           std::string_view value) = 0;
    /// Stores `value`, replacing an existing one in place; on failure the old value stays.
    [[nodiscard]] virtual std::int32_t set(std::string_view service, std::string_view account,
                                           std::string_view value,
                                           platform::KeychainAccessibility accessible) = 0;
    virtual KeychainReadResult read(std::string_view service, std::string_view account) = 0;
    /// Deletes the item; a missing item is not an error and nothing is reported.
    virtual void remove(std::string_view service, std::string_view account) = 0;
};

}  // namespace qor
