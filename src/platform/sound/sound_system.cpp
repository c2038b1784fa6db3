#include "platform/sound/sound_system.h"

#include "platform/sound/simulated_sound_system.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>

namespace qor::platform {

namespace {

std::atomic<SoundSystem*> installed{nullptr};

std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t be32(const unsigned char* p) { return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3]; }
std::uint16_t be16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The 80-bit IEEE extended float of an AIFF COMM chunk.
double extended80(const unsigned char* p) {
    const int exponent = ((p[0] & 0x7F) << 8) | p[1];
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | p[2 + i];
    if (exponent == 0 && mantissa == 0) return 0;
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (p[0] & 0x80) ? -value : value;
}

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
        const std::streamoff next = in.tellg() + static_cast<std::streamoff>(size + (size & 1));
        if (wav && std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) break;
            file.sampleRate = le32(fmt + 4);
            blockAlign = le16(fmt + 12);
            haveFormat = true;
        } else if (wav && std::memcmp(chunk, "data", 4) == 0) {
            if (haveFormat && blockAlign > 0) file.frames = size / blockAlign;
            if (haveFormat) return file;
        } else if (aiff && std::memcmp(chunk, "COMM", 4) == 0 && size >= 18) {
            unsigned char comm[18];
            if (!in.read(reinterpret_cast<char*>(comm), 18)) break;
            (void)be16(comm);
            file.frames = be32(comm + 2);
            file.sampleRate = extended80(comm + 8);
            return file.sampleRate > 0 ? std::optional(file) : fail("오디오 파일 형식이 아님");
        }
        in.seekg(next);
    }
    return haveFormat && file.sampleRate > 0 ? std::optional(file) : fail("오디오 파일 형식이 아님");
}

SoundSystem& SoundSystem::current() {
    SoundSystem* system = installed.load(std::memory_order_acquire);
    if (system) return *system;
    // Never destroyed: the sound queue may still play while the process exits.
    static SimulatedSoundSystem* const fallback = new SimulatedSoundSystem();
    return *fallback;
}

void SoundSystem::install(SoundSystem* system) { installed.store(system, std::memory_order_release); }

}  // namespace qor::platform
