#include "dictation/core/pipeline_activity.h"

namespace qor {

void PipelineActivity::beginTranscription() {
    std::lock_guard guard(lock);
    ++inFlight;
}

void PipelineActivity::endTranscription() {
    std::lock_guard guard(lock);
    if (inFlight > 0) --inFlight;
}

int PipelineActivity::transcriptionsInFlight() const {
    std::lock_guard guard(lock);
    return inFlight;
}

void PipelineActivity::setTakeOpen(bool open) {
    std::lock_guard guard(lock);
    takeOpen = open;
}

bool PipelineActivity::isTakeOpen() const {
    std::lock_guard guard(lock);
    return takeOpen;
}

bool PipelineActivity::isIdle() const {
    std::lock_guard guard(lock);
    return inFlight == 0 && !takeOpen;
}

bool PipelineActivity::heardLoudWithin(double seconds, double now) const {
    const double loud = lastLoudBlockUptime.load();
    return loud > 0 && now - loud < seconds;
}

}  // namespace qor
