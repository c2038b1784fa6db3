#pragma once

#include <string_view>

namespace qor {

/// Logs "[VelmoraQor] " + message as one line (timestamp, standard error and the log file).
/// Callable from any thread; never fails.
void logLine(std::string_view message);

}  // namespace qor
