/*
 * Answers each question about an engine type with its own switch, and finds the type of a stored
 * text by running the raw-value switch backwards. The switches have no default, so a compiler that
 * warns about unhandled enumerators points at them when a type is added. The return after each
 * switch serves only values outside the enum.
 */
#include "dictation/engines/engine_type.h"

#include "settings/ui_strings.h"

namespace qor {

// Changing one of these texts makes settings that hold the old one unreadable:
// engineTypeFromRawValue then gives nullopt.
std::string_view rawValue(EngineType type) {
    switch (type) {
    case EngineType::whisper: return "whisper";
    case EngineType::qwen3: return "qwen3";
    case EngineType::qwen3Fast: return "qwen3Fast";
    case EngineType::velmoraV1: return "velmoraV1";
    case EngineType::velmoraFast: return "velmoraFast";
    case EngineType::cloud: return "cloud";
    }
    return "whisper";
}

std::optional<EngineType> engineTypeFromRawValue(std::string_view raw) {
    // A type left out of `kAllEngineTypes` could be written but not read back.
    for (EngineType type : kAllEngineTypes) {
        if (rawValue(type) == raw) return type;
    }
    return std::nullopt;
}

std::string displayName(EngineType type) {
    switch (type) {
    case EngineType::whisper: return "Whisper turbo";
    case EngineType::qwen3: return "Qwen3-ASR 1.7B (정확)";
    case EngineType::qwen3Fast: return "Qwen3-ASR 0.6B (고속)";
    case EngineType::velmoraV1: return "벨모라 V2.1 (한국어 정확)";
    case EngineType::velmoraFast: return "벨모라 Fast (한국어 고속)";
    // Looked up on each call, so the text isn't cached here.
    case EngineType::cloud: return UIStrings::t(LKey::cloudTitle);
    }
    return "Whisper turbo";
}

std::optional<std::string_view> qwen3ModelId(EngineType type) {
    switch (type) {
    case EngineType::qwen3: return "brennholt/Qwen3-ASR-1.7B-MLX-8bit";
    case EngineType::qwen3Fast: return "brennholt/Qwen3-ASR-0.6B-MLX-4bit";
    case EngineType::velmoraV1: return "Velmora/Velmora-V2.1-Korean-1.7B-MLX-8bit";
    case EngineType::velmoraFast: return "Velmora/Velmora-Fast-Korean-0.6B-MLX-8bit";
    case EngineType::whisper:
    case EngineType::cloud: return std::nullopt;
    }
    return std::nullopt;
}

bool takesVocabContext(EngineType type) {
    switch (type) {
    case EngineType::whisper:
    case EngineType::qwen3:
    case EngineType::qwen3Fast:
    case EngineType::cloud: return true;
    case EngineType::velmoraV1:
    case EngineType::velmoraFast: return false;
    }
    return false;
}

}  // namespace qor
