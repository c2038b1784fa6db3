/*
 * Keeps the process-wide choice of screen list, plus an in-memory list that answers with whatever
 * its setters last stored. Callers reach a list through `current()`, which reads one atomic
 * pointer and falls back to a simulated list built on first use. Readers and setters of the
 * simulated list share one mutex, and readers return copies, so a result already handed out stays
 * valid when a setter runs later.
 */
#include "platform/desktop/screen_list.h"

#include <atomic>

namespace qor::platform {

namespace {

std::atomic<ScreenList*> installedList{nullptr};

}  // namespace

ScreenList& ScreenList::current() {
    // Loaded once into a local, so an `install(nullptr)` on another thread cannot turn the pointer
    // null between the test and the dereference.
    if (ScreenList* list = installedList.load()) return *list;
    // Never destroyed on purpose: the overlay may still ask while the process exits.
    static SimulatedScreenList* const fallback = new SimulatedScreenList();
    return *fallback;
}

void ScreenList::install(ScreenList* list) { installedList.store(list); }

SimulatedScreenList::SimulatedScreenList() {
    DisplayScreen builtIn;
    builtIn.displayNumber = 1;
    builtIn.localizedName = "Built-in Display";
    builtIn.frame = {0, 0, 1440, 900};
    builtIn.visibleFrame = {0, 0, 1440, 875};
    list.push_back(builtIn);
    mainIndex = 0;
    mouse = {720, 450};
    uuids.emplace_back(1, "37D8832A-2D66-02CA-B9F7-8F30A301B230");
}

std::vector<DisplayScreen> SimulatedScreenList::screens() const {
    std::lock_guard guard(lock);
    return list;
}

std::optional<std::size_t> SimulatedScreenList::mainScreenIndex() const {
    std::lock_guard guard(lock);
    return mainIndex;
}

ScreenPoint SimulatedScreenList::mouseLocation() const {
    std::lock_guard guard(lock);
    return mouse;
}

std::optional<std::string> SimulatedScreenList::displayUUID(std::uint32_t displayNumber) const {
    std::lock_guard guard(lock);
    for (const auto& [number, uuid] : uuids) {
        if (number == displayNumber) return uuid;
    }
    return std::nullopt;
}

void SimulatedScreenList::setScreens(std::vector<DisplayScreen> screens) {
    std::lock_guard guard(lock);
    list = std::move(screens);
    // An index kept from a longer list could point past the end of the new one. UUIDs are kept,
    // being tied to display numbers and not to positions.
    mainIndex = list.empty() ? std::nullopt : std::optional<std::size_t>(0);
}

void SimulatedScreenList::setMainScreenIndex(std::optional<std::size_t> index) {
    std::lock_guard guard(lock);
    // Set this after `setScreens`, which resets the index.
    mainIndex = index;
}

void SimulatedScreenList::setMouseLocation(ScreenPoint point) {
    std::lock_guard guard(lock);
    mouse = point;
}

void SimulatedScreenList::setDisplayUUID(std::uint32_t displayNumber, std::string uuid) {
    std::lock_guard guard(lock);
    for (auto& [number, text] : uuids) {
        if (number == displayNumber) {
            text = std::move(uuid);
            return;
        }
    }
    // Reached only for a number not yet listed, so each number occurs once and the first match in
    // `displayUUID` is the only one.
    uuids.emplace_back(displayNumber, std::move(uuid));
}

}  // namespace qor::platform
