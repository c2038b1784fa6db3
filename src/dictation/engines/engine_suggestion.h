#pragma once

#include "dictation/engines/engine_type.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// When the menu bar suggests switching to Whisper for a recognition language.
/// Queue: any (pure functions).
namespace EngineSuggestion {

/// Languages Whisper recognises better than the Qwen3-family engines.
inline constexpr std::array<std::string_view, 5> whisperBetterLanguages = {"es", "pt", "vi", "hi", "zh"};

/// False once the user chose an engine by hand; true for a Whisper-better language not yet
/// in `shown` while a Qwen3-family engine is selected.
bool shouldSuggest(std::string_view language, EngineType engineType, const std::vector<std::string>& shown,
                   bool manuallyChosen);

}  // namespace EngineSuggestion

}  // namespace qor
