#pragma once

#include "platform/keychain/keychain.h"

#include <atomic>
#include <memory>

namespace qor::platform {

/// The keychain on the desktop's Secret Service (through libsecret): one item per
/// (service, account) in the default collection, matched by those two attributes. Service
/// errors come back as errSecNotAvailable; a locked item or collection, while interaction is
/// off, as errSecInteractionNotAllowed, so no unlock dialog appears.
/// Queue: any (libsecret's synchronous calls run their own loop; the connection is shared).
class SecretServiceKeychain final : public Keychain {
public:
    /// Connects to the Secret Service on the session bus; nullptr when none answers.
    static std::unique_ptr<SecretServiceKeychain> connect();

    ~SecretServiceKeychain() override;
    SecretServiceKeychain(const SecretServiceKeychain&) = delete;
    SecretServiceKeychain& operator=(const SecretServiceKeychain&) = delete;

    KeychainStatus addItem(std::string_view service, std::string_view account,
                           std::string_view data, KeychainAccessibility accessible) override;
    KeychainStatus updateItem(std::string_view service, std::string_view account,
                              std::string_view data, KeychainAccessibility accessible) override;
    KeychainStatus copyItemData(std::string_view service, std::string_view account,
                                std::string& data) override;
    KeychainStatus deleteItem(std::string_view service, std::string_view account) override;
    KeychainStatus setUserInteractionAllowed(bool allowed) override;

private:
    struct Connection;
    explicit SecretServiceKeychain(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> connection;
    std::atomic<bool> interactionAllowed{true};
};

}  // namespace qor::platform
