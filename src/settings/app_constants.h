#pragma once

#include <string_view>

namespace qor {

/// The application name in every log line's prefix.
inline constexpr std::string_view kAppName = "VelmoraQor";
/// The default Whisper model name.
inline constexpr std::string_view kDefaultModel = "large-v3_turbo";

}  // namespace qor
