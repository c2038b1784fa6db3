#pragma once

#include <memory>
#include <mutex>

namespace qor {

class UtteranceMetric;

/// The numbering of takes and the METRIC record of the newest one, which the take, its passes
/// and its final all write to.
/// Queue: any (guarded by lock).
/// Owned by value by `Coordinator`.
class TakeMetrics final {
public:
    /// The next take's id: 1, 2, 3 …
    int nextId();
    /// Makes `metric` the newest take's record.
    void begin(std::shared_ptr<UtteranceMetric> metric);
    /// The newest take's record; null before the first take.
    std::shared_ptr<UtteranceMetric> current() const;

private:
    mutable std::mutex lock;
    int counter = 0;                                 // guarded by lock
    std::shared_ptr<UtteranceMetric> newest;  // guarded by lock
};

}  // namespace qor
