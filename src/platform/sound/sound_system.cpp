/*
 * Identifies a sound file by its leading bytes and reads just enough of the header for its length
 * and rate; it also holds the process-wide choice of sound system. readSoundFile hands Ogg files
 * to OggVorbisFile and walks the chunks of WAV and AIFF files itself. current() returns what
 * install() last stored, or a simulated system built on first need.
 */
#include "platform/sound/sound_system.h"

#include "platform/sound/ogg_vorbis_file.h"
#include "platform/sound/simulated_sound_system.h"
#include "platform/sound/sound_file_bytes.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>

namespace qor::platform {

namespace {

std::atomic<SoundSystem*> installed{nullptr};

using namespace SoundFileBytes;

}  // namespace

std::optional<SoundFile> readSoundFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<SoundFile> {
        if (error) *error = why + ": " + path.string();
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("파일을 열 수 없음");
    std::array<unsigned char, 12> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), 12)) return fail("오디오 파일 형식이 아님");
    if (std::memcmp(head.data(), "OggS", 4) == 0) return OggVorbisFile::readHeader(path, error);
    const bool wav = std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WAVE", 4) == 0;
    const bool aiff = std::memcmp(head.data(), "FORM", 4) == 0 &&
                      (std::memcmp(head.data() + 8, "AIFF", 4) == 0 || std::memcmp(head.data() + 8, "AIFC", 4) == 0);
    if (!wav && !aiff) return fail("오디오 파일 형식이 아님");
    SoundFile file;
    file.path = path;
    std::uint32_t blockAlign = 0;
    bool haveFormat = false;
    for (;;) {
        unsigned char chunk[8];
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
        const std::uint32_t size = wav ? le32(chunk + 4) : be32(chunk + 4);
        // Chunks are padded to an even length: a size of 5 moves 6 bytes on. The target is
        // computed before the body is read, so the seek lands on the next chunk however much was
        // consumed.
        const std::streamoff next = in.tellg() + static_cast<std::streamoff>(size + (size & 1));
        if (wav && std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) break;
            file.sampleRate = le32(fmt + 4);
            blockAlign = le16(fmt + 12);
            haveFormat = true;
        } else if (wav && std::memcmp(chunk, "data", 4) == 0) {
            // For example, 176400 data bytes at 4 bytes per frame make 44100 frames.
            if (haveFormat && blockAlign > 0) file.frames = size / blockAlign;
            if (haveFormat) return file;
        } else if (aiff && std::memcmp(chunk, "COMM", 4) == 0 && size >= 18) {
            // COMM holds the channels (2 bytes), frames (4), bits per sample (2) and the rate as
            // an 80-bit float (10).
            unsigned char comm[18];
            if (!in.read(reinterpret_cast<char*>(comm), 18)) break;
            (void)be16(comm);
            file.frames = be32(comm + 2);
            file.sampleRate = extended80(comm + 8);
            return file.sampleRate > 0 ? std::optional(file) : fail("오디오 파일 형식이 아님");
        }
        in.seekg(next);
    }
    // A WAV with a usable rate but no data after its format is still returned, with 0 frames; an
    // AIFF without COMM fails.
    return haveFormat && file.sampleRate > 0 ? std::optional(file) : fail("오디오 파일 형식이 아님");
}

SoundSystem& SoundSystem::current() {
    SoundSystem* system = installed.load(std::memory_order_acquire);
    if (system) return *system;
    // Never destroyed: the sound queue may still play while the process exits.
    static SimulatedSoundSystem* const fallback = new SimulatedSoundSystem();
    return *fallback;
}

// The release store pairs with the acquire in current(), so a thread that sees the pointer also
// sees the object as built before installing.
void SoundSystem::install(SoundSystem* system) { installed.store(system, std::memory_order_release); }

}  // namespace qor::platform
