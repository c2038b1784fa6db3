#include "tts/tts_engine.h"

#include <cmath>
#include <algorithm>

namespace qor {

namespace {

void putLE32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putLE16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// 32767 for s ≥ 1, otherwise max(s, −1) × 32767 truncated toward zero, so −1 gives −32767 and
// never −32768. NaN is silence: it compares false everywhere and would otherwise be undefined
// in the integer conversion.
std::int16_t pcm16(float sample) {
    if (std::isnan(sample)) return 0;
    if (sample >= 1.0f) return 32767;
    const float clamped = std::max(sample, -1.0f);
    return static_cast<std::int16_t>(std::trunc(clamped * 32767.0f));
}

}  // namespace

std::string_view rawValue(TTSEngineKind kind) {
    switch (kind) {
        case TTSEngineKind::system: return "system";
        case TTSEngineKind::supertonic: return "supertonic";
        case TTSEngineKind::qwen3tts: return "qwen3tts";
    }
    return "system";
}

std::optional<TTSEngineKind> ttsEngineKind(std::string_view raw) {
    for (TTSEngineKind kind : kAllTTSEngineKinds) {
        if (rawValue(kind) == raw) return kind;
    }
    return std::nullopt;
}

std::string TTSAudio::wavData() const {
    // The 32-bit size fields cannot describe more than about two thousand million samples;
    // such audio never reaches here (text is cut long before), so the count saturates.
    const std::uint64_t dataBytes64 = 2ULL * pcm.size();
    const std::uint32_t dataBytes = dataBytes64 + 36 > 0xFFFFFFFFULL ? 0xFFFFFFFFu - 36 : static_cast<std::uint32_t>(dataBytes64);
    const std::uint32_t rate = sampleRate > 0 ? static_cast<std::uint32_t>(sampleRate) : 0;
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    putLE32(out, dataBytes + 36);
    out += "WAVEfmt ";
    putLE32(out, 16);
    putLE16(out, 1);
    putLE16(out, 1);
    putLE32(out, rate);
    putLE32(out, rate * 2);
    putLE16(out, 2);
    putLE16(out, 16);
    out += "data";
    putLE32(out, dataBytes);
    for (std::size_t i = 0; i < dataBytes / 2; ++i) putLE16(out, static_cast<std::uint16_t>(pcm16(pcm[i])));
    return out;
}

std::string TTSEngineError::description() const {
    switch (kind) {
        case Kind::unsupportedLanguage: return "지원하지 않는 언어: " + detail;
        case Kind::notLoaded: return "모델이 아직 올라오지 않음";
        case Kind::liveOnly: return "시스템 음성은 바로 읽기 경로를 쓴다";
        case Kind::component: return detail;
        case Kind::cancelled: return "취소됨";
    }
    return detail;
}

}  // namespace qor
