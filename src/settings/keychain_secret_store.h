#pragma once

#include "settings/secret_store.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace qor {

/// The production secret store on `KeychainStore`. It keeps no state of its own; the harness
/// guard is process-wide: while `forbidden`, every operation is refused before it reaches the
/// keychain (set gives errSecNotAvailable, read `failed(errSecNotAvailable)`, delete nothing),
/// counted, and reported with one line on standard output.
/// Queue: any (the guard's members are read and changed only under its lock).
class KeychainSecretStore final : public SecretStore {
public:
    [[nodiscard]] std::int32_t set(std::string_view service, std::string_view account,
                                   std::string_view value) override;
    [[nodiscard]] std::int32_t set(std::string_view service, std::string_view account,
                                   std::string_view value,
                                   platform::KeychainAccessibility accessible) override;
    KeychainReadResult read(std::string_view service, std::string_view account) override;
    void remove(std::string_view service, std::string_view account) override;

    static void setForbidden(bool forbidden);
    static bool forbidden();
    /// Operations refused since start (or since `resetViolationCount`).
    static std::size_t violationCount();
    static void resetViolationCount();
    /// Where the refusal lines go: standard output unless a test installs a sink; nullptr
    /// restores standard output. The line carries the operation and the account, never a value.
    static void setViolationSink(std::function<void(std::string_view line)> sink);

private:
    /// True when the operation may go ahead.
    static bool passGuard(std::string_view operation, std::string_view account);
};

}  // namespace qor
