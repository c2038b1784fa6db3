#pragma once

#include "platform/keychain/keychain.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace qor::platform {

/// A keychain held in memory: what tests drive, and the run's keychain when no Secret Service
/// answers. Tests can make the next add or update fail with a status and count every call that
/// reached it.
/// Queue: any (guarded by lock).
class SimulatedKeychain final : public Keychain {
public:
    struct Item {
        std::string data;
        KeychainAccessibility accessible = KeychainAccessibility::whenUnlocked;
    };

    KeychainStatus addItem(std::string_view service, std::string_view account,
                           std::string_view data, KeychainAccessibility accessible) override;
    KeychainStatus updateItem(std::string_view service, std::string_view account,
                              std::string_view data, KeychainAccessibility accessible) override;
    KeychainStatus copyItemData(std::string_view service, std::string_view account,
                                std::string& data) override;
    KeychainStatus deleteItem(std::string_view service, std::string_view account) override;
    KeychainStatus setUserInteractionAllowed(bool allowed) override;
    /// True unless a test made it stand for a keyring that keeps items across runs.
    bool isMemoryOnly() const override;
    void setKeptAcrossRuns(bool kept);

    /// The next add / update / copy returns `status` without touching the items (once).
    void failNextAdd(KeychainStatus status);
    void failNextUpdate(KeychainStatus status);
    void failNextCopy(KeychainStatus status);
    /// The status the next interaction switch returns (once).
    void failNextInteractionSwitch(KeychainStatus status);

    std::optional<Item> item(std::string_view service, std::string_view account) const;
    std::size_t itemCount() const;
    /// Calls of any kind that reached this keychain.
    std::size_t callCount() const;
    bool userInteractionAllowed() const;

private:
    using Key = std::pair<std::string, std::string>;

    mutable std::mutex lock;
    bool keptAcrossRuns = false;
    std::map<Key, Item> items;
    std::optional<KeychainStatus> addFailure;
    std::optional<KeychainStatus> updateFailure;
    std::optional<KeychainStatus> copyFailure;
    std::optional<KeychainStatus> interactionFailure;
    std::size_t calls = 0;
    bool interactionAllowed = true;
};

}  // namespace qor::platform
