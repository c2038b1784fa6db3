#include "agent/untrusted_json.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace qor::UntrustedJSON {

namespace {

constexpr std::string_view kEllipsis = "…";

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// The code unit of a "\uXXXX" escape starting at `at` (the backslash); -1 when there is none.
int escapeUnit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    int unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0) return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

/// Bytes one byte of a string takes in compact JSON (invalid UTF-8 aside).
std::size_t writtenBytes(unsigned char c) {
    if (c == '"' || c == '\\' || c == '\b' || c == '\f' || c == '\n' || c == '\r' || c == '\t') return 2;
    return c < 0x20 ? 6 : 1;
}

std::size_t writtenSize(std::string_view text) {
    std::size_t size = 0;
    for (const char c : text) size += writtenBytes(static_cast<unsigned char>(c));
    return size;
}

/// The longest prefix length of `text` whose written form takes at most `budget` bytes.
std::size_t prefixWithin(std::string_view text, std::size_t budget) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        used += writtenBytes(static_cast<unsigned char>(text[i]));
        if (used > budget) return i;
    }
    return text.size();
}

bool isHigh(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLow(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// The bytes that may follow `lead` as its second byte, as [low, high]; {1, 0} for a byte that
/// starts no sequence (UTF-8 as RFC 3629 allows it: no overlong forms, no surrogates, at most
/// U+10FFFF).
std::pair<unsigned char, unsigned char> secondByteRange(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return {0x80, 0xBF};
    if (lead == 0xE0) return {0xA0, 0xBF};
    if (lead == 0xED) return {0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF) return {0x80, 0xBF};
    if (lead == 0xF0) return {0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3) return {0x80, 0xBF};
    if (lead == 0xF4) return {0x80, 0x8F};
    return {1, 0};
}

std::size_t sequenceLength(unsigned char lead) { return lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

/// How many bytes of the sequence starting at `at` are well formed so far (at least 1).
std::size_t wellFormedPrefix(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto [low, high] = secondByteRange(lead);
    if (low > high) return 1;
    const std::size_t length = sequenceLength(lead);
    std::size_t taken = 1;
    while (taken < length && at + taken < text.size()) {
        const auto next = static_cast<unsigned char>(text[at + taken]);
        const bool fits = taken == 1 ? next >= low && next <= high : isContinuation(next);
        if (!fits) break;
        ++taken;
    }
    return taken;
}

/// The length of the whole, valid multi-byte sequence starting at `at`; 0 when it is not one.
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto [low, high] = secondByteRange(lead);
    if (low > high) return 0;
    const std::size_t taken = wellFormedPrefix(text, at);
    return taken == sequenceLength(lead) ? taken : 0;
}

/// The bytes one U+FFFD stands for at an invalid sequence: its longest well-formed start (the
/// "maximal subpart"), or the one byte that starts nothing.
std::size_t invalidPrefixLength(std::string_view text, std::size_t at) { return wellFormedPrefix(text, at); }

/// The length of the number token starting at `at` (its sign, digits, point and exponent).
std::size_t numberLength(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size()) {
        const char c = text[end];
        if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E')) break;
        ++end;
    }
    return end - at;
}

/// Whether a number token is too large for a double, which the parser refuses whole. Only an
/// exponent or more than 308 digits can make it so; a token that is no number is left alone.
bool isBeyondDouble(std::string_view token) {
    if (token.size() <= 308 && token.find_first_of("eE") == std::string_view::npos) return false;
    // The C locale's reading, whatever the process's locale: its point is always ".".
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    if (cLocale == nullptr) return false;
    const std::string copy(token);
    char* end = nullptr;
    const double value = ::strtod_l(copy.c_str(), &end, cLocale);
    return end == copy.c_str() + copy.size() && std::isinf(value);
}

std::string_view skipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    return text;
}

/// Moves `at` past the string starting at it (its opening quote); false when it never ends.
bool skipString(std::string_view text, std::size_t& at) {
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\') {
            ++at;
        } else if (text[at] == '"') {
            ++at;
            return true;
        }
    }
    return false;
}

/// Moves `at` past the value starting at it, without recursion; false on malformed text.
bool skipValue(std::string_view text, std::size_t& at) {
    std::size_t depth = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            if (!skipString(text, at)) return false;
        } else if (c == '[' || c == '{') {
            ++depth;
            ++at;
        } else if (c == ']' || c == '}') {
            if (depth == 0) return true;  // the end of the enclosing container
            --depth;
            ++at;
        } else if (c == ',' && depth == 0) {
            return true;
        } else {
            ++at;
        }
        if (depth == 0 && (c == '"' || c == ']' || c == '}')) return true;
    }
    return depth == 0;
}

}  // namespace

std::size_t nestingDepth(std::string_view text, std::size_t stopAt) {
    std::size_t depth = 0, deepest = 0;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '"') {
            if (!skipString(text, at)) break;
            continue;
        }
        if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest >= stopAt) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
        ++at;
    }
    return deepest;
}

std::optional<std::string> mend(std::string_view text) {
    std::optional<std::string> mended;
    std::size_t copiedUpTo = 0;
    // Replaces text[at, at + length) by `with`; everything before it is copied as it was.
    auto replace = [&](std::size_t at, std::size_t length, std::string_view with) {
        if (!mended) mended.emplace().reserve(text.size() + 16);
        mended->append(text.substr(copiedUpTo, at - copiedUpTo)).append(with);
        copiedUpTo = at + length;
    };
    bool inString = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (!inString) {
            if (c == '"') {
                inString = true;
                ++at;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                const std::size_t length = numberLength(text, at);
                if (isBeyondDouble(text.substr(at, length))) {
                    std::string quoted;
                    quoted.reserve(length + 2);
                    quoted.append(1, '"').append(text.substr(at, length)).append(1, '"');
                    replace(at, length, quoted);
                }
                at += length;
            } else {
                ++at;
            }
            continue;
        }
        if (c == '"') {
            inString = false;
            ++at;
        } else if (c == '\\') {
            const int unit = escapeUnit(text, at);
            if (isHigh(unit) && isLow(escapeUnit(text, at + 6))) {
                at += 12;  // a whole pair
            } else if (isHigh(unit) || isLow(unit)) {
                replace(at, 6, "\\ufffd");
                at += 6;
            } else if (unit >= 0) {
                at += 6;
            } else {
                // The escaped character, when it is one the parser may take; any other byte is
                // looked at on its own next.
                at += at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x20 &&
                              static_cast<unsigned char>(text[at + 1]) < 0x80
                          ? 2
                          : 1;
            }
        } else if (c < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            replace(at, 1, std::string_view(escape, sizeof escape));
            ++at;
        } else if (c < 0x80) {
            ++at;
        } else if (const std::size_t valid = validSequenceLength(text, at); valid > 0) {
            at += valid;
        } else {
            const std::size_t bad = invalidPrefixLength(text, at);
            replace(at, bad, kReplacement);
            at += bad;
        }
    }
    if (!mended) return std::nullopt;
    mended->append(text.substr(copiedUpTo));
    return mended;
}

nlohmann::json parse(std::string_view text) {
    const nlohmann::json notJSON(nlohmann::json::value_t::discarded);
    if (nestingDepth(text) > kMaxDepth) return notJSON;
    const std::optional<std::string> mended = mend(text);
    const std::string_view readable = mended ? std::string_view(*mended) : text;
    // The parser takes a NUL byte for the end of its input: {"a":1} followed by a NUL and
    // anything at all would read as {"a":1}. Mending leaves no raw NUL inside a string, so one
    // still here stands where JSON allows none.
    if (readable.find('\0') != std::string_view::npos) return notJSON;
    return nlohmann::json::parse(readable, nullptr, /*allow_exceptions=*/false);
}

std::optional<std::string_view> rawMember(std::string_view text, std::string_view key) {
    std::size_t at = 0;
    skipBlanks(text, at);
    if (at >= text.size() || text[at] != '{') return std::nullopt;
    ++at;
    std::optional<std::string_view> found;
    for (;;) {
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != '"') return found;
        const std::size_t keyStart = at + 1;
        if (!skipString(text, at)) return std::nullopt;
        const std::string_view name = text.substr(keyStart, at - 1 - keyStart);
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != ':') return std::nullopt;
        ++at;
        skipBlanks(text, at);
        const std::size_t valueStart = at;
        if (!skipValue(text, at)) return std::nullopt;
        std::size_t valueEnd = at;
        while (valueEnd > valueStart && (text[valueEnd - 1] == ' ' || text[valueEnd - 1] == '\t' ||
                                         text[valueEnd - 1] == '\n' || text[valueEnd - 1] == '\r')) {
            --valueEnd;
        }
        if (name == key && valueEnd > valueStart) found = text.substr(valueStart, valueEnd - valueStart);
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != ',') return found;
        ++at;
    }
}

std::string_view cutAtCharacter(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    // Back over continuation bytes to the start of the sequence that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

bool shortenToFit(nlohmann::json& value, std::size_t maxBytes) {
    std::size_t current = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size();
    if (current <= maxBytes) return true;
    struct Cut {
        std::string* text;
        std::size_t written;  // bytes between its quotes in the compact form
    };
    std::vector<Cut> strings;
    std::size_t allStrings = 0;
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        nlohmann::json* node = pending.back();
        pending.pop_back();
        if (node->is_string()) {
            std::string* text = node->get_ptr<std::string*>();
            strings.push_back({text, writtenSize(*text)});
            allStrings += strings.back().written;
        } else if (node->is_structured()) {
            for (auto& child : *node) pending.push_back(&child);
        }
    }
    // Empty strings would still not fit: leave the value whole for the caller to drop.
    if (current - allStrings > maxBytes) return false;
    std::sort(strings.begin(), strings.end(), [](const Cut& a, const Cut& b) { return a.written > b.written; });
    // One cut per string, the longest first; the running size stands in for writing it again.
    for (const Cut& cut : strings) {
        if (current <= maxBytes) break;
        const std::size_t excess = current - maxBytes;
        std::string shortened;
        if (cut.written > excess + kEllipsis.size()) {
            const std::size_t budget = cut.written - excess - kEllipsis.size();
            shortened.assign(cutAtCharacter(*cut.text, prefixWithin(*cut.text, budget)));
            if (!shortened.empty()) shortened.append(kEllipsis);
        }
        const std::size_t written = writtenSize(shortened);
        if (written >= cut.written) continue;  // nothing to gain from this one
        current -= cut.written - written;
        *cut.text = std::move(shortened);
    }
    return current <= maxBytes;
}

}  // namespace UntrustedJSON
