#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor {

/// The five most recent final transcripts, newest first, for the menu bar's recent phrases.
/// Every insert posts `onChange` with the list as it was right after that insert; the
/// callbacks run on the main queue in the order of the inserts, also when inserts race.
/// Queue: any (guarded by lock); `onChange` runs on main.
class History final {
public:
    static constexpr std::size_t maxCount = 5;

    History();
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    /// Nothing is trimmed or de-duplicated; the empty string is stored like any other.
    void insert(std::string text);
    std::vector<std::string> items() const;
    /// Set once by the menu bar after construction.
    void setOnChange(std::function<void(const std::vector<std::string>&)> onChange);

private:
    struct State;
    std::shared_ptr<State> state;  // shared weakly with the posted deliveries
};

}  // namespace qor
