#include "platform/speech/espeak_speech_synthesizer.h"

#include "platform/log/log_sink.h"
#include "platform/speech/espeak_library.h"
#include "platform/text/text.h"

#include <fmt/format.h>

#include <cctype>
#include <string_view>
#include <utility>

namespace qor::platform {

namespace {

// espeak-ng spells tags in lower case ("en-us", "pt-br"); the system's voice tags put the
// region in upper case ("en-US").
std::string normalizedTag(std::string_view espeakTag) {
    std::string tag;
    std::size_t piece = 0;
    std::size_t start = 0;
    while (start <= espeakTag.size()) {
        std::size_t dash = espeakTag.find('-', start);
        if (dash == std::string_view::npos) dash = espeakTag.size();
        std::string part(espeakTag.substr(start, dash - start));
        const bool region = piece > 0 && part.size() == 2;
        for (char& c : part) {
            c = static_cast<char>(region ? std::toupper(static_cast<unsigned char>(c))
                                         : std::tolower(static_cast<unsigned char>(c)));
        }
        if (piece > 0) tag += '-';
        tag += part;
        ++piece;
        start = dash + 1;
    }
    return tag;
}

// The language tags the system gives its voices, for the espeak-ng voice files (the name after
// the family folder) that speak a language of the interface in its standard form. Without them
// Mandarin ("cmn") and Cantonese ("yue") share no tag with "zh-CN" and "zh-HK" and are never
// found, and Castilian ("es") and northern Vietnamese ("vi") lose to the regional voices that
// sort before them by name. espeak-ng gives its romanised Mandarin and Cantonese voices the
// plain language too, so the file decides, not the language.
constexpr std::pair<std::string_view, std::string_view> kSystemTags[] = {
    {"ko", "ko-KR"}, {"en-US", "en-US"}, {"ja", "ja-JP"}, {"cmn", "zh-CN"}, {"yue", "zh-HK"},
    {"es", "es-ES"}, {"ms", "ms-MY"},    {"pt", "pt-PT"}, {"fr", "fr-FR"},  {"de", "de-DE"},
    {"ru", "ru-RU"}, {"th", "th-TH"},    {"vi", "vi-VN"}, {"hi", "hi-IN"},  {"ar", "ar-SA"},
    {"it", "it-IT"}, {"nl", "nl-NL"},    {"sv", "sv-SE"}, {"id", "id-ID"},  {"tr", "tr-TR"},
    {"pl", "pl-PL"},
};

std::string systemTag(std::string_view espeakTag, std::string_view fileId) {
    const std::size_t slash = fileId.rfind('/');
    const std::string_view file = slash == std::string_view::npos ? fileId : fileId.substr(slash + 1);
    for (const auto& [name, tag] : kSystemTags) {
        if (Text::equalsIgnoringCase(file, name)) return std::string(tag);
    }
    return normalizedTag(espeakTag);
}

std::string baseOf(std::string_view tag) {
    const auto dash = tag.find('-');
    return Text::lower(tag.substr(0, dash));
}

struct Collector {
    std::vector<float>* pcm = nullptr;
};

int collectSamples(short* wav, int count, espeak_EVENT* events) {
    if (!wav || count <= 0 || !events) return 0;
    auto* collector = static_cast<Collector*>(events[0].user_data);
    if (!collector || !collector->pcm) return 0;
    collector->pcm->reserve(collector->pcm->size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) collector->pcm->push_back(static_cast<float>(wav[i]) / 32768.0f);
    return 0;
}

}  // namespace

EspeakSpeechSynthesizer* EspeakSpeechSynthesizer::shared() {
    // Started once and never terminated on purpose: espeak-ng hangs when it is terminated and
    // initialised again in one process, and other threads may still speak at exit.
    static EspeakSpeechSynthesizer* const instance = []() -> EspeakSpeechSynthesizer* {
        const EspeakLibrary* espeak = EspeakLibrary::get();
        if (!espeak) return nullptr;
        const int rate = espeak->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0) {
            log(fmt::format("espeak-ng 시작 실패: {}", rate));
            return nullptr;
        }
        espeak->setSynthCallback(collectSamples);
        return new EspeakSpeechSynthesizer(rate);
    }();
    return instance;
}

EspeakSpeechSynthesizer::EspeakSpeechSynthesizer(int sampleRateHz) : rateHz(sampleRateHz) {
    const espeak_VOICE** list = EspeakLibrary::get()->listVoices(nullptr);
    for (std::size_t i = 0; list && list[i]; ++i) {
        const espeak_VOICE* voice = list[i];
        if (!voice->identifier || !voice->name || !voice->languages) continue;
        const std::string fileId = voice->identifier;
        // MBROLA voices need diphone databases this host does not carry.
        if (fileId.rfind("mb/", 0) == 0) continue;
        // `languages` is a list of (priority byte, tag) pairs; the first tag is the voice's own.
        const std::string tag = systemTag(voice->languages + 1, fileId);
        if (tag.empty()) continue;
        cachedVoices.push_back({kVoicePrefix + fileId, voice->name, tag, 1});
        fileIds.push_back(fileId);
    }
}

std::vector<SpeechVoice> EspeakSpeechSynthesizer::voices() {
    std::lock_guard guard(lock);
    return cachedVoices;
}

std::optional<SpeechVoice> EspeakSpeechSynthesizer::voiceForLanguage(std::string_view tag) {
    std::lock_guard guard(lock);
    for (const SpeechVoice& voice : cachedVoices) {
        if (Text::equalsIgnoringCase(voice.language, tag)) return voice;
    }
    const std::string base = baseOf(tag);
    for (const SpeechVoice& voice : cachedVoices) {
        if (baseOf(voice.language) == base) return voice;
    }
    return std::nullopt;
}

std::optional<SpeechBuffer> EspeakSpeechSynthesizer::synthesize(std::string_view text, std::string_view voiceId,
                                                                std::string_view languageTag) {
    const std::string clean = SpeechText::sanitize(text);
    SpeechBuffer buffer;
    buffer.sampleRateHz = rateHz;
    if (Text::trim(clean).empty()) return buffer;

    std::optional<SpeechVoice> chosen;
    if (!voiceId.empty()) {
        std::lock_guard guard(lock);
        for (const SpeechVoice& voice : cachedVoices) {
            if (voice.id == voiceId) chosen = voice;
        }
    }
    if (!chosen && !languageTag.empty()) chosen = voiceForLanguage(languageTag);

    // Made only once the library loaded (`shared()`).
    const EspeakLibrary& espeak = *EspeakLibrary::get();
    espeak_ERROR status = EE_OK;
    bool voiceFailed = false;
    {
        std::lock_guard guard(lock);
        std::string fileId;
        if (chosen) {
            for (std::size_t i = 0; i < cachedVoices.size(); ++i) {
                if (cachedVoices[i].id == chosen->id) fileId = fileIds[i];
            }
        }
        if ((fileId.empty() || espeak.setVoiceByName(fileId.c_str()) != EE_OK) && espeak.setVoiceByName("en") != EE_OK) {
            voiceFailed = true;
        } else {
            Collector collector{&buffer.pcm};
            status = espeak.synth(clean.c_str(), clean.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr,
                                  &collector);
        }
    }
    if (voiceFailed) {
        log("espeak-ng 목소리 고르기 실패: en");
        return std::nullopt;
    }
    if (status != EE_OK) {
        log(fmt::format("espeak-ng 합성 실패: 상태 {}, {}자", static_cast<int>(status), Text::graphemeCount(clean)));
        return std::nullopt;
    }
    return buffer;
}

}  // namespace qor::platform
