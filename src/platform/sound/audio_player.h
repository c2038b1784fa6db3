#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qor::platform {

class SoundEngine;

/// Plays one sound held in memory (a WAV image, the form synthesised speech takes) once on the
/// system default output device, through the sound system's playback engine. The bytes go to a
/// file (0600) that the player removes when it dies, in the process's private staging folder
/// (0700, in $XDG_RUNTIME_DIR or the user's cache folder, removed at exit).
/// Queue: main (make, play, stop, destruction); `onFinished` runs on the main queue.
class AudioPlayer final {
public:
    /// nullptr with one log line when the bytes are not a playable sound or cannot be staged.
    static std::unique_ptr<AudioPlayer> make(std::string_view wavData);

    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    /// Starts playing; false with one log line when there is no default output, no output unit,
    /// or the device refuses. `onFinished` follows once the device has played the whole sound.
    [[nodiscard]] bool play();
    /// Stops at once; `onFinished` is not called for this playback.
    void stop();
    /// The sound's length in seconds.
    double durationSec() const { return duration; }

    /// Called once on the main queue when the whole sound has been played.
    std::function<void()> onFinished;

private:
    AudioPlayer(std::string path, double durationSec);

    std::string path;
    double duration = 0;
    std::shared_ptr<SoundEngine> engine;  // shared with its completion while it plays
    std::uint64_t playGeneration = 0;     // bumped by stop and play; a stale completion is dropped
    std::shared_ptr<void> lifetime;       // completions hold it weakly
};

}  // namespace qor::platform
