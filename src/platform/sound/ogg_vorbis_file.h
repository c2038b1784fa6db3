#pragma once

#include "platform/sound/pulse_sound_system.h"
#include "platform/sound/sound_system.h"

#include <filesystem>
#include <optional>
#include <string>

namespace qor::platform::OggVorbisFile {

// Ogg Vorbis is the format of the freedesktop sound theme's .oga files; libvorbisfile reads it.

/// The length in frames and the rate of an Ogg Vorbis file; nullopt with the cause in `error`.
std::optional<SoundFile> readHeader(const std::filesystem::path& path, std::string* error = nullptr);

/// Every sample of an Ogg Vorbis file, interleaved floats at its rate; nullopt with the cause.
std::optional<DecodedSound> decode(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace qor::platform::OggVorbisFile
