#pragma once

#include "platform/sound/sound_system.h"

#include <map>
#include <mutex>
#include <vector>

namespace qor::platform {

/// How a simulated output device behaves when an engine plays on it.
struct SimulatedOutputBehaviour {
    OSStatus bindStatus = 0;     // non-zero: the output unit refuses the device
    bool engineStartFails = false;
    bool stalls = false;         // accepts the engine but never reports the data played
};

/// One playback as the simulation saw it.
struct SimulatedPlayback {
    std::filesystem::path path;
    AudioDeviceID device = 0;
    double startedAt = 0;
    std::optional<double> completedAt;  // when the device reported the data played back
    bool stopped = false;
};

/// A deterministic sound system: it records beeps and every playback (file, device, start,
/// completion, stop). A device plays a file in its nominal length on the installed clock,
/// unless its behaviour says it stalls or fails.
/// Queue: any (guarded by lock; completions are called outside it, from the clock's timers).
class SimulatedSoundSystem final : public SoundSystem {
public:
    SimulatedSoundSystem();
    ~SimulatedSoundSystem() override;

    void beep() override;
    std::optional<std::string> userDefaultString(std::string_view key) override;
    std::filesystem::path systemRoot() const override;
    std::vector<std::filesystem::path> soundThemeFolders() const override;
    std::optional<SoundFile> openFile(const std::filesystem::path& path, std::string* error) override;
    std::unique_ptr<SoundEngine> makeEngine() override;

    void setUserDefault(std::string key, std::optional<std::string> value);
    void setSystemRoot(std::filesystem::path root);
    /// None until a test gives some.
    void setSoundThemeFolders(std::vector<std::filesystem::path> folders);
    void setBehaviour(AudioDeviceID device, SimulatedOutputBehaviour behaviour);
    void setHasOutputUnit(bool has);

    int beeps() const;
    std::vector<SimulatedPlayback> playbacks() const;
    /// Playbacks started and not yet stopped.
    int activePlaybacks() const;

    struct Shared;

private:
    std::shared_ptr<Shared> shared;
};

}  // namespace qor::platform
