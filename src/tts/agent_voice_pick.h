#pragma once

#include "platform/speech/speech_synthesizer.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// One installed system voice: identifier, display name, language tag and quality (1 default,
/// 2 enhanced, 3 premium), as the system speech synthesiser describes it.
using AgentVoiceInfo = platform::SpeechVoice;

/// The system voices: listing, the voices of one language in order of preference, the voice for
/// a line, whether a language has a high-quality voice, and the menu name of a voice. Shared by
/// the voice list and the agent announcer.
/// Queue: any (pure functions; `systemVoices` asks the platform synthesiser).
namespace AgentVoicePick {

/// Identifier prefixes of the older built-in voice families, never preferred.
inline constexpr const char* kOldFamilyPrefixes[] = {"com.apple.eloquence.", "com.apple.speech.synthesis.voice."};

/// Every voice the system speech synthesiser offers, in the system's order.
std::vector<AgentVoiceInfo> systemVoices();
/// The voices whose language equals `tag` (else shares its base, "zh" of "zh-HK"), best quality
/// first, then by name.
std::vector<AgentVoiceInfo> voices(std::string_view tag, const std::vector<AgentVoiceInfo>& all);
/// The first of `voices` not of an old family, else the first; nullopt when there is none.
std::optional<AgentVoiceInfo> best(std::string_view tag, const std::vector<AgentVoiceInfo>& all);
/// The installed voice saved (whatever its language), else `best`.
std::optional<AgentVoiceInfo> choose(std::string_view saved, std::string_view tag, const std::vector<AgentVoiceInfo>& all);
/// Some voice of the language is enhanced or premium and not of an old family.
bool hasHighQuality(std::string_view tag, const std::vector<AgentVoiceInfo>& all);
/// The name without a trailing parenthesised part, then " (premium)" or " (enhanced)" by quality.
std::string displayName(const AgentVoiceInfo& voice, std::string_view premium, std::string_view enhanced);
/// True when the identifier begins with one of `kOldFamilyPrefixes`.
bool isOldFamily(std::string_view id);

/// The speech voice tag of an interface language ("ko" → "ko-KR", "yue" → "zh-HK"; "en-US" for
/// any code outside the 21 languages). The announcer's voice-language table.
std::string voiceLanguage(std::string_view code);

}  // namespace AgentVoicePick

}  // namespace qor
