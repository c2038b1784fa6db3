#pragma once

#include <string>
#include <string_view>

namespace qor {

/// The pipeline status the menu bar shows.
enum class AppStatus { loading, idle, listening, processing, deviceSwitching, catchingUp };

/// Icons and labels of `AppStatus`.
/// Queue: any.
namespace AppStatuses {

/// "⏳", "🎙", "👂", "🧠", "🎧", "⏳".
std::string_view icon(AppStatus status);
/// The status's text in the interface language (`statusLoading` …).
std::string label(AppStatus status);
/// The case name ("deviceSwitching"), for log lines and tests.
std::string_view name(AppStatus status);

}  // namespace AppStatuses

}  // namespace qor
