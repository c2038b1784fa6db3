#pragma once

#include <string>

namespace qor {

/// The measurement of one previewed utterance, written as its "METRIC preview" line.
/// Queue: a plain value (the controller keeps it under its lock).
struct PreviewMetric {
    int id = 0;
    std::string source;
    double startUptime = 0;
    double firstPartialUptime = 0;  // 0 until the first partial
    int updates = 0;
    int rewrites = 0;  // partials that did not extend the previous one

    /// -1 without a partial, else the milliseconds to the first one, truncated.
    int firstMs() const;
    std::string line() const;
};

/// The stage timings of the system speech source for one utterance ("METRIC preview-stage").
/// Queue: a plain value (owned by the source's queue).
struct PreviewStageTrace {
    int tag = -1;
    double t0 = 0;
    int queueMs = -1;
    std::string stateAtStart = "-";
    int feed1Ms = -1;
    int yield1Ms = -1;
    int readyMs = -1;
    int result1Ms = -1;
    int partial1Ms = -1;
    double fedSecAtPartial1 = -1;
    int floorDrops = 0;
    bool afterStop = false;
    double prerollSec = -1;

    /// -1 before `t0` is set, else the milliseconds from `t0` to `t`, rounded half away from 0.
    int ms(double t) const;
    std::string line() const;
};

}  // namespace qor
