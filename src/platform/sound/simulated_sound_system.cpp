/*
 * Simulates audio output by recording beeps and playbacks and letting the installed clock decide
 * when a file ends. The sound system and the engines it makes share one Shared block, whose mutex
 * guards the settings and records inside it. An engine is driven in the order setCurrentDevice,
 * scheduleFile, start, play: binding fixes its behaviour, scheduling stores the file and callback,
 * and play adds a record and sets the completion timer. stop only marks that record.
 */
#include "platform/sound/simulated_sound_system.h"

#include "platform/clock/clock.h"

namespace qor::platform {

// Co-owned by the sound system, its engines and their pending timers, so a completion can still
// write its record after the sound system is gone.
struct SimulatedSoundSystem::Shared {
    mutable std::mutex lock;
    int beeps = 0;
    std::map<std::string, std::optional<std::string>> defaults;
    std::filesystem::path root = "/";
    std::vector<std::filesystem::path> themeFolders;
    std::map<AudioDeviceID, SimulatedOutputBehaviour> behaviours;
    bool hasOutputUnit = true;
    std::vector<SimulatedPlayback> playbacks;
};

namespace {

class SimulatedEngine final : public SoundEngine {
public:
    explicit SimulatedEngine(std::shared_ptr<SimulatedSoundSystem::Shared> shared, bool hasUnit)
        : shared(std::move(shared)), hasUnit(hasUnit) {}
    ~SimulatedEngine() override {
        if (timer) Clock::current().cancel(*timer);
    }

    bool hasOutputUnit() const override { return hasUnit; }

    OSStatus setCurrentDevice(AudioDeviceID id) override {
        std::lock_guard guard(shared->lock);
        const auto it = shared->behaviours.find(id);
        // Copied at bind time: a later setBehaviour reaches this engine only at its next bind. A
        // device without an entry plays normally.
        behaviour = it != shared->behaviours.end() ? it->second : SimulatedOutputBehaviour{};
        if (behaviour.bindStatus != 0) return behaviour.bindStatus;
        device = id;
        return 0;
    }

    void scheduleFile(const SoundFile& f, std::function<void()> done) override {
        file = f;
        onPlayedBack = std::move(done);
    }

    bool start(std::string* error) override {
        // Device 0 is the initial value, so an engine that was never bound successfully fails
        // here.
        if (behaviour.engineStartFails || device == 0) {
            if (error) *error = "엔진 시작 실패";
            return false;
        }
        return true;
    }

    void play() override {
        const double now = Clock::current().uptime();
        {
            std::lock_guard guard(shared->lock);
            index = shared->playbacks.size();
            shared->playbacks.push_back({file.path, device, now, std::nullopt, false});
        }
        if (behaviour.stalls) return;
        // For example, 22050 frames at 44100 Hz give 0.5 s, so a play at uptime 10 completes at
        // 10.5. A rate of 0 gives no length, and the completion is due at once.
        const double duration = file.sampleRate > 0 ? static_cast<double>(file.frames) / file.sampleRate : 0;
        // Captures copies instead of `this`. The index stays valid because records are only
        // appended, never removed.
        timer = Clock::current().schedule(now + duration, [shared = shared, index = index, done = onPlayedBack] {
            {
                std::lock_guard guard(shared->lock);
                // A playback stopped before its end gets no completion time and no callback.
                if (shared->playbacks[index].stopped) return;
                shared->playbacks[index].completedAt = Clock::current().uptime();
            }
            // Called outside the lock, because the callback may call stop() or playbacks() and
            // std::mutex is not recursive.
            if (done) done();
        });
    }

    void stop() override {
        std::lock_guard guard(shared->lock);
        // The initial index is the largest size_t, so stop() before play() marks nothing.
        if (index < shared->playbacks.size()) shared->playbacks[index].stopped = true;
    }

private:
    std::shared_ptr<SimulatedSoundSystem::Shared> shared;
    bool hasUnit;
    SimulatedOutputBehaviour behaviour;
    AudioDeviceID device = 0;
    SoundFile file;
    std::function<void()> onPlayedBack;
    std::size_t index = static_cast<std::size_t>(-1);
    std::optional<Clock::TimerId> timer;
};

}  // namespace

SimulatedSoundSystem::SimulatedSoundSystem() : shared(std::make_shared<Shared>()) {}
SimulatedSoundSystem::~SimulatedSoundSystem() = default;

void SimulatedSoundSystem::beep() {
    std::lock_guard guard(shared->lock);
    ++shared->beeps;
}

std::optional<std::string> SimulatedSoundSystem::userDefaultString(std::string_view key) {
    std::lock_guard guard(shared->lock);
    const auto it = shared->defaults.find(std::string(key));
    // A key stored with an empty optional answers like a missing one.
    return it != shared->defaults.end() ? it->second : std::nullopt;
}

std::filesystem::path SimulatedSoundSystem::systemRoot() const {
    std::lock_guard guard(shared->lock);
    return shared->root;
}

std::optional<SoundFile> SimulatedSoundSystem::openFile(const std::filesystem::path& path, std::string* error) {
    return readSoundFile(path, error);
}

std::unique_ptr<SoundEngine> SimulatedSoundSystem::makeEngine() {
    bool hasUnit;
    {
        std::lock_guard guard(shared->lock);
        // An engine keeps the value it was made with; setHasOutputUnit affects later ones.
        hasUnit = shared->hasOutputUnit;
    }
    return std::make_unique<SimulatedEngine>(shared, hasUnit);
}

void SimulatedSoundSystem::setUserDefault(std::string key, std::optional<std::string> value) {
    std::lock_guard guard(shared->lock);
    shared->defaults[std::move(key)] = std::move(value);
}

void SimulatedSoundSystem::setSystemRoot(std::filesystem::path root) {
    std::lock_guard guard(shared->lock);
    shared->root = std::move(root);
}

std::vector<std::filesystem::path> SimulatedSoundSystem::soundThemeFolders() const {
    std::lock_guard guard(shared->lock);
    return shared->themeFolders;
}

void SimulatedSoundSystem::setSoundThemeFolders(std::vector<std::filesystem::path> folders) {
    std::lock_guard guard(shared->lock);
    shared->themeFolders = std::move(folders);
}

void SimulatedSoundSystem::setBehaviour(AudioDeviceID device, SimulatedOutputBehaviour behaviour) {
    std::lock_guard guard(shared->lock);
    shared->behaviours[device] = behaviour;
}

void SimulatedSoundSystem::setHasOutputUnit(bool has) {
    std::lock_guard guard(shared->lock);
    shared->hasOutputUnit = has;
}

int SimulatedSoundSystem::beeps() const {
    std::lock_guard guard(shared->lock);
    return shared->beeps;
}

std::vector<SimulatedPlayback> SimulatedSoundSystem::playbacks() const {
    std::lock_guard guard(shared->lock);
    return shared->playbacks;
}

int SimulatedSoundSystem::activePlaybacks() const {
    std::lock_guard guard(shared->lock);
    int n = 0;
    // A playback that ran to its end still counts until its engine is stopped.
    for (const SimulatedPlayback& p : shared->playbacks) n += p.stopped ? 0 : 1;
    return n;
}

}  // namespace qor::platform
