#pragma once

#include <string_view>

namespace qor::platform {

/// Where the platform layer's own failure lines go. The process log installs itself here when
/// it is created, so platform code can report failures without depending on the settings area.
/// Until then lines go to standard error with a timestamp.
/// Queue: any (the sink pointer is atomic).
using LogSink = void (*)(std::string_view message);

void setLogSink(LogSink sink);

/// Writes one line through the installed sink; the message gets the "[VelmoraQor] " prefix
/// from the sink, exactly like `logLine`.
void log(std::string_view message);

}  // namespace qor::platform
