#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The recognisers the user can choose; stored in the settings as the raw value.
enum class EngineType { whisper, qwen3, qwen3Fast, velmoraV1, velmoraFast, cloud };

/// Every case, in declaration order.
inline constexpr std::array<EngineType, 6> kAllEngineTypes = {
    EngineType::whisper,   EngineType::qwen3,       EngineType::qwen3Fast,
    EngineType::velmoraV1, EngineType::velmoraFast, EngineType::cloud,
};

/// The raw value: the case name ("qwen3Fast").
std::string_view rawValue(EngineType type);
/// The case of a raw value (exact, case-sensitive); nullopt for any other text.
std::optional<EngineType> engineTypeFromRawValue(std::string_view raw);
/// The name shown in menus and log lines; the cloud engine's is the `cloudTitle` UI text in the
/// interface language, the others are fixed texts.
std::string displayName(EngineType type);
/// The model-hub repository of a Qwen3-ASR family member; nullopt for whisper and cloud.
std::optional<std::string_view> qwen3ModelId(EngineType type);
/// Whether the engine is given the user's vocabulary as a hint (not the two Korean models).
bool takesVocabContext(EngineType type);

}  // namespace qor
