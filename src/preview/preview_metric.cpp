/*
 * Turns the timings of an utterance into log lines of key=value pairs, with -1 standing for a
 * moment that was not reached.
 */
#include "preview/preview_metric.h"

#include <fmt/format.h>

#include <cmath>

namespace qor {

// Truncates where `PreviewStageTrace::ms` rounds: a gap of 0.2509 seconds gives 250 here and 251
// there.
int PreviewMetric::firstMs() const {
    if (!(firstPartialUptime > 0)) return -1;
    return static_cast<int>(std::trunc((firstPartialUptime - startUptime) * 1000.0));
}

std::string PreviewMetric::line() const {
    return fmt::format("METRIC preview id={} source={} firstMs={} updates={} rewrites={}", id, source, firstMs(),
                       updates, rewrites);
}

int PreviewStageTrace::ms(double t) const {
    // A start time of 0 means not started, so the difference would be meaningless.
    if (!(t0 > 0)) return -1;
    return static_cast<int>(std::round((t - t0) * 1000.0));
}

std::string PreviewStageTrace::line() const {
    return fmt::format(
        "METRIC preview-stage id={} state={} queueMs={} feed1Ms={} yield1Ms={} readyMs={} result1Ms={} "
        "partial1Ms={} fedSec={:.2f} prerollSec={:.2f} floorDrops={} afterStop={}",
        tag, stateAtStart, queueMs, feed1Ms, yield1Ms, readyMs, result1Ms, partial1Ms, fedSecAtPartial1, prerollSec,
        floorDrops, afterStop ? 1 : 0);
}

}  // namespace qor
