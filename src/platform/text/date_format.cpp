#include "platform/text/date_format.h"

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdint>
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
CachedFormatter* formatterFor(std::string_view pattern, std::string_view timeZone) {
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
    if (entry.formatter && entry.generation == generation) return &entry;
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
    return &entry;
}

}  // namespace

namespace {

std::string formatted(icu::SimpleDateFormat& formatter, std::int64_t millis) {
    icu::UnicodeString text;
    formatter.format(static_cast<UDate>(static_cast<double>(millis)), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

/// Whether `pattern` is whole seconds followed by ".SSS": everything before the milliseconds
/// is then the same for every time within one second.
bool endsInMilliseconds(std::string_view pattern) {
    constexpr std::string_view kMillis = ".SSS";
    if (pattern.size() <= kMillis.size() || !pattern.ends_with(kMillis)) return false;
    const std::string_view seconds = pattern.substr(0, pattern.size() - kMillis.size());
    // Fractions (S) and milliseconds of the day (A) change within a second; a quote could make
    // the dot part of a literal.
    return seconds.find_first_of("SA'") == std::string_view::npos;
}

}  // namespace

std::string format(WallTime time, std::string_view pattern, std::string_view timeZone) {
    // Times built from fractional seconds land a hair below the intended millisecond; settle
    // them on the microsecond first so "…09.042" never prints as "…09.041".
    const auto micros = std::chrono::round<std::chrono::microseconds>(time.time_since_epoch());
    const std::int64_t millis = std::chrono::floor<std::chrono::milliseconds>(micros).count();
    if (!endsInMilliseconds(pattern)) {
        CachedFormatter* cached = formatterFor(pattern, timeZone);
        return cached ? formatted(*cached->formatter, millis) : std::string();
    }
    // Every log line asks for "… HH:mm:ss.SSS": the whole seconds are formatted once per second
    // (and zone) and the milliseconds appended, as the full pattern would print them.
    const std::string_view secondsPattern = pattern.substr(0, pattern.size() - 4);
    CachedFormatter* cached = formatterFor(secondsPattern, timeZone);
    if (!cached) return {};
    const std::int64_t second = millis >= 0 ? millis / 1000 : -((-millis + 999) / 1000);
    struct Last {
        const CachedFormatter* formatter = nullptr;  // its pattern and zone
        std::uint64_t generation = 0;                // and the local zone it was made in
        std::int64_t second = 0;
        std::string text;
    };
    thread_local Last last;
    if (last.formatter != cached || last.generation != cached->generation || last.second != second) {
        last.text = formatted(*cached->formatter, second * 1000);
        last.formatter = cached;
        last.generation = cached->generation;
        last.second = second;
    }
    const auto within = static_cast<int>(millis - second * 1000);
    std::string out = last.text;
    out += '.';
    out += static_cast<char>('0' + within / 100);
    out += static_cast<char>('0' + within / 10 % 10);
    out += static_cast<char>('0' + within % 10);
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
