#pragma once

#include "dictation/engines/polish_preset.h"

#include <string>
#include <string_view>

namespace qor {

/// The system prompts of the polish presets.
/// Queue: any (pure).
namespace PolishPrompt {

/// The preset's fixed prompt; for `custom` the user's instruction trimmed (possibly empty).
std::string system(PolishPreset preset, std::string_view custom);

}  // namespace PolishPrompt

}  // namespace qor
