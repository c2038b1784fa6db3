/*
 * Keeps items in a map behind one mutex, with failures that tests can arm and a count of the calls
 * made. Adding, updating, copying, deleting and switching interaction each take the lock and count
 * themselves; all of these but deletion then spend a failure armed for them before doing their
 * work. The failNext methods and the read accessors share the lock but leave the count alone, so a
 * test can prepare and inspect without changing callCount().
 */
#include "platform/keychain/simulated_keychain.h"

namespace qor::platform {

namespace {

// Empties the slot while reading it, so one armed status fails one call and the next goes through.
// The caller must hold `lock`.
std::optional<KeychainStatus> takeFailure(std::optional<KeychainStatus>& failure) {
    std::optional<KeychainStatus> status = failure;
    failure.reset();
    return status;
}

}  // namespace

KeychainStatus SimulatedKeychain::addItem(std::string_view service, std::string_view account,
                                          std::string_view data,
                                          KeychainAccessibility accessible) {
    std::lock_guard guard(lock);
    ++calls;
    // The call is already counted here, so a failed add still shows in callCount().
    if (auto failure = takeFailure(addFailure)) return *failure;
    // An existing entry is left as it was: adding "a" and then "b" under one key returns
    // errSecDuplicateItem and keeps "a".
    auto [it, inserted] = items.try_emplace(Key(service, account));
    if (!inserted) return errSecDuplicateItem;
    it->second = Item{std::string(data), accessible};
    return errSecSuccess;
}

KeychainStatus SimulatedKeychain::updateItem(std::string_view service, std::string_view account,
                                             std::string_view data,
                                             KeychainAccessibility accessible) {
    std::lock_guard guard(lock);
    ++calls;
    if (auto failure = takeFailure(updateFailure)) return *failure;
    auto it = items.find(Key(service, account));
    if (it == items.end()) return errSecItemNotFound;
    // Replaces the accessibility together with the data; nothing of the old item survives.
    it->second = Item{std::string(data), accessible};
    return errSecSuccess;
}

KeychainStatus SimulatedKeychain::copyItemData(std::string_view service, std::string_view account,
                                               std::string& data) {
    std::lock_guard guard(lock);
    ++calls;
    if (auto failure = takeFailure(copyFailure)) return *failure;
    auto it = items.find(Key(service, account));
    if (it == items.end()) return errSecItemNotFound;
    // The only write to `data`, so the caller's string is unchanged after a failure.
    data = it->second.data;
    return errSecSuccess;
}

KeychainStatus SimulatedKeychain::deleteItem(std::string_view service, std::string_view account) {
    std::lock_guard guard(lock);
    ++calls;
    return items.erase(Key(service, account)) == 1 ? errSecSuccess : errSecItemNotFound;
}

KeychainStatus SimulatedKeychain::setUserInteractionAllowed(bool allowed) {
    std::lock_guard guard(lock);
    ++calls;
    if (auto failure = takeFailure(interactionFailure)) return *failure;
    // Recorded for userInteractionAllowed() only; the item calls here behave the same either way.
    interactionAllowed = allowed;
    return errSecSuccess;
}

// Arming again before the next add overwrites the waiting status; statuses do not queue up.
void SimulatedKeychain::failNextAdd(KeychainStatus status) {
    std::lock_guard guard(lock);
    addFailure = status;
}

void SimulatedKeychain::failNextUpdate(KeychainStatus status) {
    std::lock_guard guard(lock);
    updateFailure = status;
}

void SimulatedKeychain::failNextCopy(KeychainStatus status) {
    std::lock_guard guard(lock);
    copyFailure = status;
}

void SimulatedKeychain::failNextInteractionSwitch(KeychainStatus status) {
    std::lock_guard guard(lock);
    interactionFailure = status;
}

std::optional<SimulatedKeychain::Item> SimulatedKeychain::item(std::string_view service,
                                                               std::string_view account) const {
    std::lock_guard guard(lock);
    auto it = items.find(Key(service, account));
    if (it == items.end()) return std::nullopt;
    // A copy, so it stays valid when the item is later updated or deleted.
    return it->second;
}

std::size_t SimulatedKeychain::itemCount() const {
    std::lock_guard guard(lock);
    return items.size();
}

std::size_t SimulatedKeychain::callCount() const {
    std::lock_guard guard(lock);
    return calls;
}

bool SimulatedKeychain::userInteractionAllowed() const {
    std::lock_guard guard(lock);
    return interactionAllowed;
}

bool SimulatedKeychain::isMemoryOnly() const {
    std::lock_guard guard(lock);
    return !keptAcrossRuns;
}

void SimulatedKeychain::setKeptAcrossRuns(bool kept) {
    std::lock_guard guard(lock);
    keptAcrossRuns = kept;
}

}  // namespace qor::platform
