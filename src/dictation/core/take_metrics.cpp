/*
 * Keeps a counter and a shared pointer under one mutex; a reader's own reference keeps its record
 * past a later begin.
 */
#include "dictation/core/take_metrics.h"

namespace qor {

int TakeMetrics::nextId() {
    std::lock_guard guard(lock);
    return ++counter;
}

void TakeMetrics::begin(std::shared_ptr<UtteranceMetric> metric) {
    std::lock_guard guard(lock);
    newest = std::move(metric);
}

std::shared_ptr<UtteranceMetric> TakeMetrics::current() const {
    std::lock_guard guard(lock);
    return newest;
}

}  // namespace qor
