/*
 * Filters, ranks and names speech voices. `voices` narrows a list to one language and sorts it,
 * `best` and `hasHighQuality` build on its result, and `choose` tries a saved identifier before it
 * turns to `best`. Apart from a regex compiled once for `displayName`, nothing is kept between
 * calls.
 */
#include "tts/agent_voice_pick.h"

#include "platform/speech/speech_synthesizer.h"
#include "platform/text/regex.h"

#include <algorithm>

namespace qor {

namespace {

// A tag without a hyphen is its own base: `find` gives npos and `substr` then returns the whole
// tag.
std::string_view baseOf(std::string_view tag) { return tag.substr(0, tag.find('-')); }

constexpr std::pair<const char*, const char*> kVoiceLanguages[] = {
    {"ko", "ko-KR"}, {"en", "en-US"}, {"ja", "ja-JP"}, {"zh", "zh-CN"}, {"yue", "zh-HK"}, {"es", "es-ES"},
    {"ms", "ms-MY"}, {"pt", "pt-BR"}, {"fr", "fr-FR"}, {"de", "de-DE"}, {"ru", "ru-RU"}, {"th", "th-TH"},
    {"vi", "vi-VN"}, {"hi", "hi-IN"}, {"ar", "ar-SA"}, {"it", "it-IT"}, {"nl", "nl-NL"}, {"sv", "sv-SE"},
    {"id", "id-ID"}, {"tr", "tr-TR"}, {"pl", "pl-PL"},
};

}  // namespace

bool AgentVoicePick::isOldFamily(std::string_view id) {
    return std::any_of(std::begin(kOldFamilyPrefixes), std::end(kOldFamilyPrefixes),
                       [id](const char* prefix) { return id.substr(0, std::string_view(prefix).size()) == prefix; });
}

std::vector<AgentVoiceInfo> AgentVoicePick::systemVoices() {
    return platform::SpeechSynthesizer::current().voices();
}

std::vector<AgentVoiceInfo> AgentVoicePick::voices(std::string_view tag, const std::vector<AgentVoiceInfo>& all) {
    std::vector<AgentVoiceInfo> kept;
    for (const AgentVoiceInfo& voice : all) {
        if (voice.language == tag) kept.push_back(voice);
    }
    // Other regions count only without an exact match: for "zh-HK", a single "zh-HK" voice keeps
    // out the "zh-CN" ones.
    if (kept.empty()) {
        const std::string_view base = baseOf(tag);
        for (const AgentVoiceInfo& voice : all) {
            if (baseOf(voice.language) == base) kept.push_back(voice);
        }
    }
    // Voices equal in quality and name keep their order from `all`.
    std::stable_sort(kept.begin(), kept.end(), [](const AgentVoiceInfo& a, const AgentVoiceInfo& b) {
        if (a.quality != b.quality) return a.quality > b.quality;
        return a.name < b.name;
    });
    return kept;
}

std::optional<AgentVoiceInfo> AgentVoicePick::best(std::string_view tag, const std::vector<AgentVoiceInfo>& all) {
    const std::vector<AgentVoiceInfo> list = voices(tag, all);
    // Family outranks quality: a voice of quality 1 is taken before an old-family voice of quality
    // 3.
    for (const AgentVoiceInfo& voice : list) {
        if (!isOldFamily(voice.id)) return voice;
    }
    if (list.empty()) return std::nullopt;
    return list.front();
}

std::optional<AgentVoiceInfo> AgentVoicePick::choose(std::string_view saved, std::string_view tag,
                                                     const std::vector<AgentVoiceInfo>& all) {
    // A saved identifier that is not in `all` falls through to `best`.
    if (!saved.empty()) {
        for (const AgentVoiceInfo& voice : all) {
            if (voice.id == saved) return voice;
        }
    }
    return best(tag, all);
}

bool AgentVoicePick::hasHighQuality(std::string_view tag, const std::vector<AgentVoiceInfo>& all) {
    const std::vector<AgentVoiceInfo> list = voices(tag, all);
    // The whole list is searched, because an old-family voice may sort first.
    return std::any_of(list.begin(), list.end(),
                       [](const AgentVoiceInfo& voice) { return voice.quality >= 2 && !isOldFamily(voice.id); });
}

std::string AgentVoicePick::displayName(const AgentVoiceInfo& voice, std::string_view premium, std::string_view enhanced) {
    static const auto* const trailing = new std::optional<platform::Regex>(platform::Regex::compile("\\s*\\([^)]*\\)\\s*$"));
    std::string name = voice.name;
    if (*trailing) {
        if (const auto match = (*trailing)->firstMatch(name)) {
            // Removing the suffix first avoids a doubled label: "Anna (Enhanced)" of quality 2
            // becomes "Anna" before `enhanced` is added.
            name.erase(match->groups[0].begin, match->groups[0].end - match->groups[0].begin);
        }
    }
    if (voice.quality == 3) return name + " (" + std::string(premium) + ")";
    if (voice.quality == 2) return name + " (" + std::string(enhanced) + ")";
    return name;
}

std::string AgentVoicePick::voiceLanguage(std::string_view code) {
    for (const auto& [language, tag] : kVoiceLanguages) {
        // Codes are compared whole, so "ko" gives "ko-KR", while "ko-KR" itself is not found and
        // gives "en-US".
        if (code == language) return tag;
    }
    return "en-US";
}

}  // namespace qor
