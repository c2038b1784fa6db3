#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// Where the platform layer's own failure lines go. The process log installs itself here when
/// it is created, so platform code can report failures without depending on the settings area.
/// Until then lines go to standard error with a timestamp and are kept (the first
/// `kEarlyLineLimit` of them) for the log file.
/// Queue: any (the sink pointer is atomic; the early lines have a lock of their own).
using LogSink = void (*)(std::string_view message);

inline constexpr std::size_t kEarlyLineLimit = 256;

/// Installs `sink` (nullptr: back to standard error and keeping early lines) and returns the
/// lines written before any sink was there, oldest first, each as standard error got it
/// (timestamp, "[VelmoraQor] ", message, line feed); they are handed out only once.
std::vector<std::string> setLogSink(LogSink sink);

/// Writes one line through the installed sink; the message gets the "[VelmoraQor] " prefix
/// from the sink, exactly like `logLine`.
void log(std::string_view message);

}  // namespace qor::platform
