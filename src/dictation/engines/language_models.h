#pragma once

#include "settings/app_constants.h"

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The recommended Whisper model of a recognition language.
/// Queue: a plain value.
struct LanguageModel {
    std::optional<std::string> repo;  // absent: the recogniser's default repository
    std::string model;
    bool isSpecialized = false;

    bool operator==(const LanguageModel&) const = default;
};

/// Which Whisper model to use for a recognition language.
/// Queue: any (pure functions).
namespace LanguageModels {

inline constexpr std::string_view defaultModel = kDefaultModel;

/// The row of the language code (exact match), else the default model without a repository.
LanguageModel recommended(std::string_view language);

}  // namespace LanguageModels

}  // namespace qor
