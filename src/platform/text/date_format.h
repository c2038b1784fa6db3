#pragma once

#include "platform/clock/clock.h"

#include <string>
#include <string_view>

namespace qor::platform {

/// Date formatting with ICU patterns in the locale "en_US_POSIX" and the process's local time
/// zone (or a named one), the way the log, the journal and the file names need it.
/// Queue: any (formatters are created per call or cached per thread).
namespace DateFormat {

/// `pattern` is an ICU pattern such as "yyyy-MM-dd HH:mm:ss.SSS". `timeZone` empty means the
/// local time zone; otherwise an Olson id ("UTC", "Asia/Seoul").
std::string format(WallTime time, std::string_view pattern, std::string_view timeZone = {});

/// ISO 8601 with milliseconds and the local offset, e.g. "2025-03-07T14:05:09.042+09:00"
/// ("Z" for UTC).
std::string iso8601(WallTime time, std::string_view timeZone = {});

/// Seconds since 1970 as a double, and back.
double secondsSince1970(WallTime time);
WallTime fromSecondsSince1970(double seconds);

/// Overrides the local time zone for this process (tests pin it); empty restores the system's.
void setLocalTimeZoneForTesting(std::string_view olsonId);

}  // namespace DateFormat

}  // namespace qor::platform
