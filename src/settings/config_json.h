#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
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

/// What `parse` leaves out of the value it builds, so a huge file costs no more than what is
/// kept of it (the text is still read whole, and checked as JSON).
struct Bounds {
    /// Members of the top-level object whose values are not built at all.
    const std::set<std::string>* leaveOut = nullptr;
    /// Members of the top-level object whose array or object values keep only their first
    /// `maxElements` elements (in the order of the text).
    const std::set<std::string>* limited = nullptr;
    std::size_t maxElements = 0;
    /// When set, the only members of the top-level object that are built.
    const std::set<std::string>* keepOnly = nullptr;
    /// Members of the top-level object whose value is a string longer than this (in bytes) are
    /// not built (0: no bound); `leftOut` receives their length.
    std::size_t maxStringBytes = 0;
};
/// `parse` within `bounds`; `leftOut` receives, for each limited member that had more, how many
/// elements were left out, and for each string past `maxStringBytes`, its length.
std::optional<nlohmann::json> parse(std::string_view text, WideIntegers wide, const Bounds& bounds,
                                    std::map<std::string, std::size_t>* leftOut, std::string* error = nullptr);

/// The text of the elements after the first `kept` of the array or object that the top-level
/// member `key` of the object `text` holds (members of an object whose key `dropKey` names are
/// left out), as they stand in `text`, joined by commas; nullopt when there are none (or no
/// such member, or `text` is not a JSON object). Walks the text without building a value.
std::optional<std::string> elementsAfter(std::string_view text, std::string_view key, std::size_t kept,
                                         const std::function<bool(const std::string& key)>& dropKey = {});

/// The text of the value of the top-level member `key` of the object `text`, as it stands;
/// nullopt when there is no such member.
std::optional<std::string_view> memberText(std::string_view text, std::string_view key);

/// `text` (a JSON object) with the value of its top-level member `key` replaced by `value` (JSON
/// text); nullopt when there is no such member.
std::optional<std::string> replaceMember(std::string_view text, std::string_view key, std::string_view value);

/// `text` (a JSON object) with `elements` (text of array elements or object members) added at
/// the end of the array or object that its top-level member `key` holds; nullopt when there is
/// no such member.
std::optional<std::string> appendElements(std::string_view text, std::string_view key, std::string_view elements);

/// One member of the top-level object of a JSON text, as it stands there: its key with the
/// quotes and escapes it is written with, and the text of its value.
struct MemberText {
    std::string_view quotedKey;
    std::string_view value;
};

/// Calls `each` for every member of the top-level object `text`, in the order of the text,
/// without building any value; false when `text` is not a JSON object (or `each` returned false).
bool forEachMember(std::string_view text, const std::function<bool(const MemberText&)>& each);

/// The key a member's `quotedKey` spells, its escapes decoded.
std::string keyOf(std::string_view quotedKey);

/// Whether the key `a` spells sorts before the key `b` spells (byte order, as `dump` sorts).
bool keyLess(std::string_view quotedA, std::string_view quotedB);

/// Pretty (2 spaces), sorted keys, "/" unescaped, invalid UTF-8 replaced; wide integers that
/// `parse` kept exact come back as their digits.
std::string dump(const nlohmann::json& value);

}  // namespace ConfigJSON

}  // namespace qor
