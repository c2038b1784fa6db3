#include "platform/sound/audio_player.h"

#include "platform/audio_hal/audio_hal.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "platform/sound/sound_system.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

namespace qor::platform {

namespace {

/// The process's one staging folder, made on first use and removed at exit.
/// Queue: any (guarded by its lock).
struct StagingFolder {
    std::mutex lock;
    std::optional<std::filesystem::path> path;
    bool removalRegistered = false;
};

StagingFolder& staging() {
    // Never destroyed on purpose: the exit handler below still needs it.
    static StagingFolder* const folder = new StagingFolder();
    return *folder;
}

void removeStagingFolder() {
    StagingFolder& folder = staging();
    std::optional<std::filesystem::path> path;
    {
        std::lock_guard guard(folder.lock);
        path.swap(folder.path);
    }
    if (!path || !FileSystem::isPrivateFolder(*path)) return;
    std::error_code ignored;
    std::filesystem::remove_all(*path, ignored);  // removes links inside, never what they point to
}

/// The private folder the sounds are staged in: checked again before each use, since a folder
/// that is gone or is not ours alone must not receive the user's audio.
std::optional<std::filesystem::path> stagingFolder(std::string* error) {
    StagingFolder& folder = staging();
    std::lock_guard guard(folder.lock);
    if (folder.path && FileSystem::isPrivateFolder(*folder.path)) return folder.path;
    folder.path = FileSystem::makeScratchFolder("velmora-qor-audio", error);
    if (folder.path && !folder.removalRegistered) folder.removalRegistered = std::atexit(removeStagingFolder) == 0;
    return folder.path;
}

std::uint64_t nextFileNumber() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::make(std::string_view wavData) {
    std::string error;
    const std::optional<std::filesystem::path> folder = stagingFolder(&error);
    if (!folder) {
        log(fmt::format("오디오 재생 준비 실패: {}", error));
        return nullptr;
    }
    const std::filesystem::path file = *folder / fmt::format("sound-{}.wav", nextFileNumber());
    if (!FileSystem::atomicWrite(file, wavData, 0600, &error)) {
        log(fmt::format("오디오 재생 준비 실패: {}", error));
        return nullptr;
    }
    const std::optional<SoundFile> sound = SoundSystem::current().openFile(file, &error);
    if (!sound || !(sound->sampleRate > 0)) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        log(fmt::format("오디오 재생 불가: {}", error.empty() ? file.string() : error));
        return nullptr;
    }
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(file.string(), static_cast<double>(sound->frames) / sound->sampleRate));
}

AudioPlayer::AudioPlayer(std::string stagedPath, double durationSec)
    : path(std::move(stagedPath)), duration(durationSec), lifetime(std::make_shared<int>(0)) {}

AudioPlayer::~AudioPlayer() {
    lifetime.reset();  // first: a late completion finds the player gone
    if (engine) engine->stop();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

bool AudioPlayer::play() {
    stop();
    std::uint32_t device = kAudioObjectUnknown;
    if (AudioHAL::current().uint32Property(kAudioObjectSystemObject, {HALProperty::defaultOutputDevice}, device) !=
            HALStatus::noError ||
        device == kAudioObjectUnknown) {
        log("오디오 재생 실패: 기본 출력 장치 없음");
        return false;
    }
    SoundSystem& system = SoundSystem::current();
    std::string error;
    const std::optional<SoundFile> sound = system.openFile(path, &error);
    std::shared_ptr<SoundEngine> next = sound ? std::shared_ptr<SoundEngine>(system.makeEngine()) : nullptr;
    if (!next || !next->hasOutputUnit()) {
        log(fmt::format("오디오 재생 실패: {}", sound ? "출력 AudioUnit 없음" : error));
        return false;
    }
    if (const OSStatus status = next->setCurrentDevice(device); status != 0) {
        log(fmt::format("오디오 재생 실패: 출력 장치 지정 실패(status={})", status));
        return false;
    }
    const std::uint64_t generation = ++playGeneration;
    const std::weak_ptr<void> alive = lifetime;
    // The engine reports from an audio thread: hop to the main queue and check there.
    next->scheduleFile(*sound, [this, alive, generation] {
        DispatchQueue::main().async([this, alive, generation] {
            if (alive.expired() || generation != playGeneration) return;
            engine.reset();
            // The listener commonly destroys this player, and with it `onFinished`, while it
            // runs: it runs from a local copy so its captures outlive the call, and nothing of
            // the player is touched afterwards.
            const std::function<void()> finished = onFinished;
            if (finished) finished();
        });
    });
    if (!next->start(&error)) {
        log(fmt::format("오디오 재생 실패: {}", error));
        return false;
    }
    next->play();
    engine = std::move(next);
    return true;
}

void AudioPlayer::stop() {
    ++playGeneration;
    if (!engine) return;
    engine->stop();
    engine.reset();
}

}  // namespace qor::platform
