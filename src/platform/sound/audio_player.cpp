#include "platform/sound/audio_player.h"

#include "platform/audio_hal/audio_hal.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "platform/sound/sound_system.h"

#include <fmt/format.h>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace qor::platform {

namespace {

std::filesystem::path stagingFolder() {
    return std::filesystem::temp_directory_path() / fmt::format("velmora-qor-audio-{}", ::getpid());
}

std::uint64_t nextFileNumber() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::make(std::string_view wavData) {
    const std::filesystem::path folder = stagingFolder();
    std::string error;
    if (!FileSystem::makeDirectories(folder, 0700, &error)) {
        log(fmt::format("오디오 재생 준비 실패: {}", error));
        return nullptr;
    }
    const std::filesystem::path file = folder / fmt::format("sound-{}.wav", nextFileNumber());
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
