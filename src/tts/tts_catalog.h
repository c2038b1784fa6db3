#pragma once

#include "tts/tts_engine.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// One downloadable speech model.
struct TTSModelSpec {
    TTSEngineKind kind = TTSEngineKind::system;
    std::string modelId;                     // model-hub repository id
    std::vector<std::string> extraModelIds;  // further repositories it needs (a tokenizer)
    std::string title;
    std::int64_t approxBytes = 0;
    std::set<std::string> languages;
    std::vector<std::string> voices;  // in display order

    bool operator==(const TTSModelSpec&) const = default;
};

/// The catalog of the two downloadable speech models.
/// Queue: any (constants made once, thread-safely, on first use).
namespace TTSCatalog {

const TTSModelSpec& supertonic();
const TTSModelSpec& qwen3();
/// `supertonic`, then `qwen3`.
const std::vector<TTSModelSpec>& models();

/// The first model of that kind; nullopt for `system`.
std::optional<TTSModelSpec> spec(TTSEngineKind kind);
/// The Qwen3-TTS built-in speaker of a language: ko "sohee", ja "ono_anna", zh "vivian", else "ryan".
std::string qwen3Speaker(std::string_view lang);

}  // namespace TTSCatalog

/// The ordered voice choices automatic mode tries for each of the 21 application languages.
/// Queue: any.
namespace TTSLanguageDefaults {

using Table = std::vector<std::pair<std::string, std::vector<std::string>>>;

/// ko, en, ja, … "supertonic:F1", "system"; zh "qwen3tts:", "system"; th, yue, ms "system".
const Table& table();
/// The table's list for `lang` (["system"] without an entry), with "system" appended when the
/// list lacks it.
std::vector<std::string> order(std::string_view lang, const Table& table);

}  // namespace TTSLanguageDefaults

}  // namespace qor
