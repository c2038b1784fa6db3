#pragma once

#include "platform/audio_hal/audio_hal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// A sound file opened for playback: its length in frames at its processing rate.
struct SoundFile {
    std::filesystem::path path;
    std::int64_t frames = 0;
    double sampleRate = 0;
};

/// Reads the header of a WAV, AIFF or Ogg Vorbis file; nullopt with the cause in `error`.
std::optional<SoundFile> readSoundFile(const std::filesystem::path& path, std::string* error = nullptr);

/// One playback engine: an output unit bound to a device and a player scheduled with one file.
/// Queue: the sound output's queue; `onPlayedBack` is called from an audio thread.
class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    /// False when the engine has no output unit to bind.
    virtual bool hasOutputUnit() const = 0;
    virtual OSStatus setCurrentDevice(AudioDeviceID device) = 0;
    /// `onPlayedBack` runs once the device has actually played the whole file.
    virtual void scheduleFile(const SoundFile& file, std::function<void()> onPlayedBack) = 0;
    /// Prepares and starts the engine; false with the cause in `error`.
    virtual bool start(std::string* error) = 0;
    virtual void play() = 0;
    /// Stops the player and the engine.
    virtual void stop() = 0;
};

/// The host's sound services: the system beep, the user's alert-sound preference, where the
/// system keeps its sounds, opening sound files and making playback engines.
/// Queue: any (implementations are thread-safe).
class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    virtual void beep() = 0;
    /// A string of the user's defaults (global domain included), e.g. "com.apple.sound.beep.sound".
    virtual std::optional<std::string> userDefaultString(std::string_view key) = 0;
    /// The root under which "Library/Sounds" and "System/Library/Sounds" are found ("/").
    virtual std::filesystem::path systemRoot() const = 0;
    /// The folders that hold freedesktop sound themes, searched in this order
    /// ("$XDG_DATA_HOME/sounds", then "sounds" in each of $XDG_DATA_DIRS); none where the
    /// desktop has no sound themes.
    virtual std::vector<std::filesystem::path> soundThemeFolders() const { return {}; }
    virtual std::optional<SoundFile> openFile(const std::filesystem::path& path, std::string* error) = 0;
    virtual std::unique_ptr<SoundEngine> makeEngine() = 0;

    /// The sound system in use: the one installed, else a process-wide simulated one.
    static SoundSystem& current();
    /// Installs `system` (not owned). nullptr restores the default.
    static void install(SoundSystem* system);
};

}  // namespace qor::platform
