#pragma once

#include "platform/sound/sound_system.h"

#include <vector>

namespace qor::platform {

class PulseAudioHAL;

/// Samples of a whole sound file: interleaved floats at the file's rate.
/// Queue: a plain value.
struct DecodedSound {
    std::vector<float> interleaved;
    double sampleRate = 0;
    std::uint32_t channels = 0;
};

/// Decodes a linear-PCM WAV (8/16/24/32-bit integer, 32/64-bit float, extensible headers
/// included), AIFF/AIFC ("NONE"/"sowt", 8–32 bit) or Ogg Vorbis file; nullopt with the cause
/// in `error`.
std::optional<DecodedSound> decodeSoundFile(const std::filesystem::path& path, std::string* error = nullptr);

/// The sound system on a PulseAudio server: effects and speech play on the server's sinks
/// through the HAL's connection, the beep is a short tone on the default sink. There are no
/// user sound defaults on this desktop, so `userDefaultString` answers nothing; its sound themes
/// are the freedesktop ones under the XDG data folders.
/// Queue: any (the HAL is thread-safe; played-back callbacks come from the HAL's thread).
class PulseSoundSystem final : public SoundSystem {
public:
    /// `hal` is not owned and must outlive the sound system and every engine it made.
    explicit PulseSoundSystem(PulseAudioHAL& hal);

    void beep() override;
    std::optional<std::string> userDefaultString(std::string_view key) override;
    std::filesystem::path systemRoot() const override;
    std::vector<std::filesystem::path> soundThemeFolders() const override;
    std::optional<SoundFile> openFile(const std::filesystem::path& path, std::string* error) override;
    std::unique_ptr<SoundEngine> makeEngine() override;

private:
    PulseAudioHAL& hal;
};

}  // namespace qor::platform
