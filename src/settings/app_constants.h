#pragma once

#include <string_view>

namespace qor {

/// The application name in every log line's prefix.
inline constexpr std::string_view kAppName = "VelmoraQor";
/// This application's own bundle identifier, as the workspace reports it for the front application.
inline constexpr std::string_view kBundleID = "com.velmora.qor";
/// The default Whisper model name.
inline constexpr std::string_view kDefaultModel = "large-v3_turbo";

}  // namespace qor
