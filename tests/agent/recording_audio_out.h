#pragma once
// The announcer's sound output for tests: every sound is recorded, and the test ends each one.
#include "agent/agent_announcer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor::testing {

/// Records every sound the announcer plays; the test ends them.
class RecordingAudioOut final : public AgentAnnouncer::AudioOut {
public:
    class Handle final : public AgentAnnouncer::Playback {
    public:
        void stop() override {}
    };
    std::unique_ptr<AgentAnnouncer::Playback> play(const std::string&, std::function<void()> onFinished) override {
        playing.push_back(std::move(onFinished));
        return std::make_unique<Handle>();
    }
    /// Ends the oldest sound still playing; false when none plays.
    bool finishOne() {
        if (playing.empty()) return false;
        auto done = std::move(playing.front());
        playing.erase(playing.begin());
        done();
        return true;
    }
    std::vector<std::function<void()>> playing;  // main queue only
};

}  // namespace qor::testing
