/*
 * Decodes WAV, AIFF/AIFC and Ogg Vorbis files to interleaved floats and plays them, or a computed
 * beep, through the PulseAudio HAL. The decoder picks the container from its first bytes, walks
 * the chunks for the format and then converts the sample chunk. An engine is driven in the order
 * set device, schedule file, start, play: start decodes into memory and play moves those samples
 * to the HAL. The HAL is held by reference and must outlive the sound system and its engines.
 */
#include "platform/sound/pulse_sound_system.h"

#include "platform/audio_hal/pulse_audio_hal.h"
#include "platform/files/file_system.h"
#include "platform/sound/ogg_vorbis_file.h"
#include "platform/sound/sound_file_bytes.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string_view>

namespace qor::platform {

namespace {

constexpr double kBeepRate = 48000;
constexpr double kBeepSec = 0.15;
constexpr double kBeepHz = 880;

using namespace SoundFileBytes;

enum class Encoding { unsignedInt, signedInt, floating };

/// Converts packed samples of `bits` width to floats in [-1, 1].
bool convert(const unsigned char* data, std::size_t bytes, unsigned bits, Encoding encoding, bool bigEndian,
             std::vector<float>& out) {
    const std::size_t width = bits / 8;
    if (width == 0 || width > 8 || (encoding == Encoding::floating && width != 4 && width != 8)) return false;
    // A trailing partial sample is dropped: 7 bytes of 16-bit data give 3 samples.
    const std::size_t count = bytes / width;
    out.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        unsigned char s[8] = {};
        // Puts the bytes in little-endian order whatever the source, so the code below handles one
        // order: big-endian 12 34 becomes 34 12. Copying them straight into a float or double
        // relies on a little-endian host.
        for (std::size_t b = 0; b < width; ++b) s[b] = data[i * width + (bigEndian ? width - 1 - b : b)];
        if (encoding == Encoding::floating) {
            if (width == 4) {
                float f;
                std::memcpy(&f, s, 4);
                out[i] = f;
            } else {
                double d;
                std::memcpy(&d, s, 8);
                out[i] = static_cast<float>(d);
            }
            continue;
        }
        std::uint64_t raw = 0;
        for (std::size_t b = 0; b < width; ++b) raw |= static_cast<std::uint64_t>(s[b]) << (8 * b);
        // Half the integer range, 32768 for 16 bits. Unsigned samples are centred by subtracting
        // it: with 8 bits, 0 gives -1, 128 gives 0 and 255 gives about 0.992.
        const double full = std::ldexp(1.0, static_cast<int>(bits) - 1);
        double v;
        if (encoding == Encoding::unsignedInt) {
            v = static_cast<double>(raw) - full;
        } else {
            // Sign extension by hand, for widths such as 24 bits that have no native type. In 16
            // bits 0xFFFF becomes 65535 - 65536 = -1, and 0x8000 becomes -32768, which scales to
            // exactly -1.
            const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
            v = (raw & sign) ? static_cast<double>(static_cast<std::int64_t>(raw) - static_cast<std::int64_t>(sign << 1))
                             : static_cast<double>(raw);
        }
        out[i] = static_cast<float>(v / full);
    }
    return true;
}

}  // namespace

std::optional<DecodedSound> decodeSoundFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<DecodedSound> {
        if (error) *error = why + ": " + path.string();
        return std::nullopt;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("파일을 열 수 없음");
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Twelve bytes hold the container tag, its size and the form type, so the comparisons at
    // offset 8 stay inside the buffer.
    if (bytes.size() < 12) return fail("오디오 파일 형식이 아님");
    const unsigned char* head = bytes.data();
    if (std::memcmp(head, "OggS", 4) == 0) return OggVorbisFile::decode(path, error);
    const bool wav = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool aiff = std::memcmp(head, "FORM", 4) == 0 &&
                      (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
    const bool aifc = aiff && std::memcmp(head + 8, "AIFC", 4) == 0;
    if (!wav && !aiff) return fail("오디오 파일 형식이 아님");

    DecodedSound sound;
    unsigned bits = 0;
    Encoding encoding = Encoding::signedInt;
    // AIFF stores samples big-endian unless an AIFC compression type says otherwise.
    bool bigEndian = aiff;
    // The format must come before the samples: a sample chunk met earlier is stepped over like an
    // unknown one.
    bool haveFormat = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        const std::size_t size = wav ? le32(chunk + 4) : be32(chunk + 4);
        const std::size_t body = at + 8;
        // A declared size may run past the end of the file, as in a cut-off recording. Clamping it
        // keeps reads inside the buffer and still decodes the samples that are there.
        const std::size_t available = std::min(size, bytes.size() - body);
        const unsigned char* p = bytes.data() + body;
        if (wav && std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            std::uint16_t tag = le16(p);
            sound.channels = le16(p + 2);
            sound.sampleRate = le32(p + 4);
            bits = le16(p + 14);
            if (tag == 0xFFFE && available >= 26) tag = le16(p + 24);  // the extensible header's subformat
            // Eight-bit WAV samples are unsigned and wider integer ones signed, so the width
            // decides the encoding as well as the tag.
            if (tag == 3) encoding = Encoding::floating;
            else if (tag == 1) encoding = bits == 8 ? Encoding::unsignedInt : Encoding::signedInt;
            else return fail("지원하지 않는 WAV 인코딩");
            haveFormat = true;
        } else if (aiff && std::memcmp(chunk, "COMM", 4) == 0 && available >= 18) {
            sound.channels = be16(p);
            bits = be16(p + 6);
            sound.sampleRate = extended80(p + 8);
            // AIFC appends a four-byte compression type to the 18 AIFF bytes. "sowt" means
            // little-endian integers, "fl32" floats and "NONE" the plain big-endian form.
            if (aifc && available >= 22) {
                if (std::memcmp(p + 18, "sowt", 4) == 0) bigEndian = false;
                else if (std::memcmp(p + 18, "fl32", 4) == 0 || std::memcmp(p + 18, "FL32", 4) == 0) encoding = Encoding::floating;
                else if (std::memcmp(p + 18, "NONE", 4) != 0) return fail("지원하지 않는 AIFC 압축");
            }
            haveFormat = true;
        } else if (haveFormat && ((wav && std::memcmp(chunk, "data", 4) == 0) || (aiff && std::memcmp(chunk, "SSND", 4) == 0))) {
            // SSND data opens with an offset and a block size of four bytes each. The samples
            // start after these 8 bytes plus the offset, so an offset of 0 means byte 8. WAV data
            // has no such prefix.
            const std::size_t offset = aiff && available >= 8 ? 8 + be32(p) : 0;
            if (offset > available) return fail("오디오 파일 형식이 아님");
            if (sound.channels == 0 || !(sound.sampleRate > 0)) return fail("오디오 파일 형식이 아님");
            if (!convert(p + offset, available - offset, bits, encoding, bigEndian, sound.interleaved))
                return fail("지원하지 않는 샘플 형식");
            // Keeps whole frames only: 7 samples in stereo become 6. The channel count was checked
            // above, so the remainder never divides by zero.
            sound.interleaved.resize(sound.interleaved.size() - sound.interleaved.size() % sound.channels);
            return sound;
        }
        // Chunks are padded to an even length, so a body at 20 with size 5 leads to 26. The
        // declared size is used, not the clamped one, so a chunk running past the end finishes the
        // loop.
        at = body + size + (size & 1);
    }
    return fail("오디오 데이터 없음");
}

namespace {

/// One playback on a sink through the HAL. Queue: the sound output's queue.
class PulseEngine final : public SoundEngine {
public:
    explicit PulseEngine(PulseAudioHAL& hal) : hal(hal) {}
    ~PulseEngine() override { stop(); }

    bool hasOutputUnit() const override { return true; }

    // Takes only a device that reports output streams; on refusal the earlier choice stays.
    OSStatus setCurrentDevice(AudioDeviceID id) override {
        std::vector<std::uint32_t> channels;
        if (hal.streamConfiguration(id, HALScope::output, channels) != HALStatus::noError || channels.empty())
            return HALStatus::badDevice;
        device = id;
        return HALStatus::noError;
    }

    // Just stores the file and callback; the file is not opened until start.
    void scheduleFile(const SoundFile& f, std::function<void()> done) override {
        file = f;
        onPlayedBack = std::move(done);
    }

    // Decodes the whole file before playback, so a bad file fails here and leaves play with
    // nothing to do.
    bool start(std::string* error) override {
        sound = decodeSoundFile(file.path, error);
        return sound.has_value();
    }

    void play() override {
        // Does nothing without a successful start or while a playback id is held. The samples are
        // moved out below, so playing again takes stop, start and play.
        if (!sound || playback != 0) return;
        playback = hal.play(device, std::move(sound->interleaved), sound->sampleRate, sound->channels, onPlayedBack);
        sound.reset();
    }

    void stop() override {
        // Makes repeated stops harmless, including the one from the destructor. The id stays set
        // when a sound ends by itself, so the HAL may be asked to stop a playback that has already
        // finished.
        if (playback == 0) return;
        hal.stopPlayback(playback);
        playback = 0;
    }

private:
    PulseAudioHAL& hal;
    AudioDeviceID device = kAudioObjectUnknown;
    SoundFile file;
    std::function<void()> onPlayedBack;
    std::optional<DecodedSound> sound;
    PulseAudioHAL::PlaybackID playback = 0;
};

}  // namespace

PulseSoundSystem::PulseSoundSystem(PulseAudioHAL& hal) : hal(hal) {}

void PulseSoundSystem::beep() {
    // 48000 × 0.15 gives 7200 mono frames.
    const auto frames = static_cast<std::size_t>(kBeepRate * kBeepSec);
    std::vector<float> tone(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // A short fade at both ends keeps the tone from clicking.
        const double t = static_cast<double>(i) / kBeepRate;
        // Ramps over the first and last 10 ms, 480 frames each: at 5 ms the gain is 0.5, in the
        // middle 1. The factor 0.3 below caps the peak.
        const double envelope = std::min({1.0, t / 0.01, (kBeepSec - t) / 0.01});
        tone[i] = static_cast<float>(0.3 * envelope * std::sin(2 * std::numbers::pi * kBeepHz * t));
    }
    hal.play(kAudioObjectUnknown, std::move(tone), kBeepRate, 1, {});
}

std::optional<std::string> PulseSoundSystem::userDefaultString(std::string_view) { return std::nullopt; }

std::filesystem::path PulseSoundSystem::systemRoot() const { return "/"; }

// The user's folder comes first, then the system ones in their listed order. Folders are not
// checked for existence.
std::vector<std::filesystem::path> PulseSoundSystem::soundThemeFolders() const {
    std::vector<std::filesystem::path> folders;
    // Relative entries are ignored, as the XDG base directories ask.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome == '/')
        folders.push_back(std::filesystem::path(dataHome) / "sounds");
    else
        folders.push_back(FileSystem::homeDirectory() / ".local/share/sounds");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // An empty variable counts as unset and gets the default pair.
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    // Splits at colons: "/a::b:/c" yields /a/sounds and /c/sounds, dropping the empty and the
    // relative entry. Without a further colon the view becomes empty, which ends the loop.
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        if (dir.starts_with('/')) folders.push_back(std::filesystem::path(std::string(dir)) / "sounds");
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return folders;
}

std::optional<SoundFile> PulseSoundSystem::openFile(const std::filesystem::path& path, std::string* error) {
    return readSoundFile(path, error);
}

std::unique_ptr<SoundEngine> PulseSoundSystem::makeEngine() { return std::make_unique<PulseEngine>(hal); }

}  // namespace qor::platform
