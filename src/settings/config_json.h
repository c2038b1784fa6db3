#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Reading and writing the JSON of the configuration folder's files so that what other
/// writers put there survives: values nested deeper than `kMaxDepth` are refused (copying or
/// comparing such a value would overflow the stack), and integers too wide for 64 bits are
/// kept digit for digit instead of being rounded to a double.
/// Queue: any (stateless).
namespace ConfigJSON {

inline constexpr std::size_t kMaxDepth = 512;

/// How `parse` holds an integer wider than 64 bits.
enum class WideIntegers {
    asDouble,   // the nearest double, as any JSON reader gives it: for decoding a record
    keepExact,  // a marked string that only `dump` turns back into the digits: for merging
};

/// The parsed value, or nullopt with the reason in `error` (not JSON, or nested too deep).
std::optional<nlohmann::json> parse(std::string_view text, WideIntegers wide,
                                    std::string* error = nullptr);

/// Pretty (2 spaces), sorted keys, "/" unescaped, invalid UTF-8 replaced; wide integers that
/// `parse` kept exact come back as their digits.
std::string dump(const nlohmann::json& value);

}  // namespace ConfigJSON

}  // namespace qor
