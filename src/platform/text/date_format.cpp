#include "platform/text/date_format.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>

namespace qor::platform::DateFormat {

namespace {

std::mutex zoneLock;
std::string localZoneOverride;  // guarded by zoneLock
std::uint64_t zoneGeneration = 0;  // guarded by zoneLock; bumps drop cached formatters

struct CachedFormatter {
    std::uint64_t generation = 0;
    std::unique_ptr<icu::SimpleDateFormat> formatter;
};

// Formatters are costly to build and not thread-safe, so each thread keeps its own.
icu::SimpleDateFormat* formatterFor(std::string_view pattern, std::string_view timeZone) {
    thread_local std::map<std::string, CachedFormatter> cache;
    std::string zone(timeZone);
    std::uint64_t generation;
    {
        std::lock_guard guard(zoneLock);
        if (zone.empty()) zone = localZoneOverride;
        generation = zoneGeneration;
    }
    const std::string key = std::string(pattern) + '\x1f' + zone;
    auto& entry = cache[key];
    if (entry.formatter && entry.generation == generation) return entry.formatter.get();
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return nullptr;
    if (!zone.empty()) {
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    } else {
        formatter->adoptTimeZone(icu::TimeZone::createDefault());
    }
    entry.formatter = std::move(formatter);
    entry.generation = generation;
    return entry.formatter.get();
}

}  // namespace

std::string format(WallTime time, std::string_view pattern, std::string_view timeZone) {
    icu::SimpleDateFormat* formatter = formatterFor(pattern, timeZone);
    if (!formatter) return {};
    // Times built from fractional seconds land a hair below the intended millisecond; settle
    // them on the microsecond first so "…09.042" never prints as "…09.041".
    const auto micros = std::chrono::round<std::chrono::microseconds>(time.time_since_epoch());
    const double millis = static_cast<double>(std::chrono::floor<std::chrono::milliseconds>(micros).count());
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(millis), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string iso8601(WallTime time, std::string_view timeZone) {
    return format(time, "yyyy-MM-dd'T'HH:mm:ss.SSSXXXXX", timeZone);
}

double secondsSince1970(WallTime time) {
    return std::chrono::duration<double>(time.time_since_epoch()).count();
}

WallTime fromSecondsSince1970(double seconds) {
    return WallTime(std::chrono::round<WallTime::duration>(std::chrono::duration<double>(seconds)));
}

void setLocalTimeZoneForTesting(std::string_view olsonId) {
    std::lock_guard guard(zoneLock);
    localZoneOverride = std::string(olsonId);
    ++zoneGeneration;
}

}  // namespace qor::platform::DateFormat
