#pragma once

#include "platform/keychain/keychain.h"
#include "settings/secret_store.h"

#include <cstdint>
#include <string_view>

namespace qor {

/// Generic-password items of the platform keychain (`platform::Keychain::current()`).
/// Queue: any (the keychain is thread-safe; nothing here keeps state but whether prompts are
/// still being switched off).
namespace KeychainStore {

/// Switches keychain prompts off for the whole process, so a locked keychain fails a call with
/// a status instead of asking the user. A non-zero status is logged; nothing else happens.
void disableInteractivePrompts();
/// The same on a thread of its own, so connecting to the keychain's service (a bus round trip)
/// goes on beside the caller's start; every call below waits for it first, so none can ask the
/// user before prompts are off.
void disableInteractivePromptsBeside();

/// Stores `value` under (service, account): an existing item is updated in place (keeping its
/// old value when the update fails), a missing one is added. A failure is logged with service,
/// account and status, never the value; the status is returned.
[[nodiscard]] std::int32_t set(std::string_view service, std::string_view account,
                               std::string_view value,
                               platform::KeychainAccessibility accessible);

/// `found` with the value, `notFound` for errSecItemNotFound, `failed(status)` otherwise, and
/// `failed(0)` when the stored bytes are not UTF-8.
KeychainReadResult read(std::string_view service, std::string_view account);

/// Deletes the item; the status (errSecItemNotFound for a missing one) is returned unlogged.
std::int32_t remove(std::string_view service, std::string_view account);

}  // namespace KeychainStore

}  // namespace qor
