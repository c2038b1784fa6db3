/*
 * Reads Ogg Vorbis files through libvorbisfile, either just length and rate or all samples as
 * interleaved floats. Both readers open the path in a scoped stream, check the stream's rate and
 * channel count, and report failure as nullopt with the cause and path in the optional error
 * string. They share no state, so each call opens and parses the file anew.
 */
#include "platform/sound/ogg_vorbis_file.h"

#include <vorbis/vorbisfile.h>


namespace qor::platform::OggVorbisFile {

namespace {

/// An open Vorbis stream, cleared when it goes out of scope.
class OpenStream final {
public:
    // ov_fopen answers 0 on success. After a failed open the library has already released its own
    // data, so the destructor clears only a stream that did open.
    explicit OpenStream(const std::filesystem::path& path) { opened = ov_fopen(path.c_str(), &file) == 0; }
    ~OpenStream() {
        if (opened) ov_clear(&file);
    }
    // The handle owns library buffers; a copy would have them cleared twice.
    OpenStream(const OpenStream&) = delete;
    OpenStream& operator=(const OpenStream&) = delete;

    bool isOpen() const { return opened; }
    OggVorbis_File* get() { return &file; }

private:
    OggVorbis_File file{};
    bool opened = false;
};

template <typename T>
std::optional<T> failed(std::string* error, const std::string& why, const std::filesystem::path& path) {
    if (error) *error = why + ": " + path.string();
    return std::nullopt;
}

}  // namespace

std::optional<SoundFile> readHeader(const std::filesystem::path& path, std::string* error) {
    OpenStream stream(path);
    if (!stream.isOpen()) return failed<SoundFile>(error, "Ogg Vorbis 파일을 열 수 없음", path);
    const vorbis_info* info = ov_info(stream.get(), -1);
    // Link -1 asks for the total over all chained sections, counted per channel. It is negative
    // when the stream cannot seek. Zero passes here, while decode refuses a file without samples.
    const ogg_int64_t frames = ov_pcm_total(stream.get(), -1);
    if (!info || info->rate <= 0 || info->channels <= 0 || frames < 0)
        return failed<SoundFile>(error, "오디오 파일 형식이 아님", path);
    SoundFile file;
    file.path = path;
    file.frames = frames;
    file.sampleRate = static_cast<double>(info->rate);
    return file;
}

std::optional<DecodedSound> decode(const std::filesystem::path& path, std::string* error) {
    OpenStream stream(path);
    if (!stream.isOpen()) return failed<DecodedSound>(error, "Ogg Vorbis 파일을 열 수 없음", path);
    const vorbis_info* info = ov_info(stream.get(), -1);
    if (!info || info->rate <= 0 || info->channels <= 0) return failed<DecodedSound>(error, "오디오 파일 형식이 아님", path);
    DecodedSound sound;
    sound.sampleRate = static_cast<double>(info->rate);
    sound.channels = static_cast<std::uint32_t>(info->channels);
    // Only a capacity hint: 48000 stereo frames reserve 96000 floats. An unknown, negative total
    // skips it and the loop still reads to the end.
    if (const ogg_int64_t frames = ov_pcm_total(stream.get(), -1); frames > 0)
        sound.interleaved.reserve(static_cast<std::size_t>(frames) * sound.channels);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long frames = ov_read_float(stream.get(), &pcm, 4096, &section);
        if (frames == OV_HOLE) continue;  // a gap in the stream: decoding goes on after it
        if (frames < 0) return failed<DecodedSound>(error, "Ogg Vorbis 디코딩 실패", path);
        if (frames == 0) break;
        // A chained stream may change its layout; only the first section's is played.
        const vorbis_info* now = ov_info(stream.get(), section);
        if (!now || static_cast<std::uint32_t>(now->channels) != sound.channels) break;
        // The library hands out one array per channel, so stereo is woven into L0 R0 L1 R1.
        for (long i = 0; i < frames; ++i) {
            for (std::uint32_t c = 0; c < sound.channels; ++c) sound.interleaved.push_back(pcm[c][i]);
        }
    }
    if (sound.interleaved.empty()) return failed<DecodedSound>(error, "오디오 데이터 없음", path);
    return sound;
}

}  // namespace qor::platform::OggVorbisFile
