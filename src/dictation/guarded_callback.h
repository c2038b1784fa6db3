#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace qor {

/// A callback slot that one thread sets while others read it: assignment and `get` copy the
/// function under a lock of its own, so a reader takes the value current at its event and
/// calls it with no lock held.
/// Queue: any (guarded by lock).
template <typename Signature>
class GuardedCallback final {
public:
    using Function = std::function<Signature>;

    GuardedCallback() = default;
    GuardedCallback(const GuardedCallback&) = delete;
    GuardedCallback& operator=(const GuardedCallback&) = delete;

    GuardedCallback& operator=(Function function) {
        std::lock_guard guard(lock);
        value = std::move(function);
        return *this;
    }

    /// A copy of the current function (empty when none is set).
    Function get() const {
        std::lock_guard guard(lock);
        return value;
    }

    explicit operator bool() const {
        std::lock_guard guard(lock);
        return static_cast<bool>(value);
    }

private:
    mutable std::mutex lock;
    Function value;
};

}  // namespace qor
