#include "agent/untrusted_json.h"

#include <algorithm>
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

std::optional<std::string> mendLoneSurrogates(std::string_view text) {
    std::optional<std::string> mended;
    std::size_t copiedUpTo = 0;
    auto replace = [&](std::size_t at) {
        if (!mended) mended.emplace().reserve(text.size());
        mended->append(text.substr(copiedUpTo, at - copiedUpTo)).append("\\ufffd");
        copiedUpTo = at + 6;
    };
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (c == '"') {
            inString = false;
        } else if (c == '\\') {
            const int unit = escapeUnit(text, at);
            if (isHigh(unit) && isLow(escapeUnit(text, at + 6))) {
                at += 11;  // a whole pair
            } else if (isHigh(unit) || isLow(unit)) {
                replace(at);
                at += 5;
            } else {
                ++at;  // the escaped character, whatever it is
            }
        }
    }
    if (!mended) return std::nullopt;
    mended->append(text.substr(copiedUpTo));
    return mended;
}

nlohmann::json parse(std::string_view text) {
    if (nestingDepth(text) > kMaxDepth) return nlohmann::json(nlohmann::json::value_t::discarded);
    if (const std::optional<std::string> mended = mendLoneSurrogates(text)) {
        return nlohmann::json::parse(*mended, nullptr, /*allow_exceptions=*/false);
    }
    return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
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
    auto size = [&] { return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size(); };
    std::size_t current = size();
    if (current <= maxBytes) return true;
    std::vector<std::string*> strings;
    std::vector<nlohmann::json*> pending{&value};
    while (!pending.empty()) {
        nlohmann::json* node = pending.back();
        pending.pop_back();
        if (node->is_string()) {
            strings.push_back(node->get_ptr<std::string*>());
        } else if (node->is_structured()) {
            for (auto& child : *node) pending.push_back(&child);
        }
    }
    std::sort(strings.begin(), strings.end(), [](const std::string* a, const std::string* b) { return a->size() > b->size(); });
    for (std::string* text : strings) {
        // Cut by its written size (escapes count), measured again until it fits or is gone.
        while (current > maxBytes && !text->empty()) {
            const std::size_t excess = current - maxBytes + kEllipsis.size();
            const std::size_t written = writtenSize(*text);
            std::string shortened(cutAtCharacter(*text, prefixWithin(*text, written > excess ? written - excess : 0)));
            if (!shortened.empty()) shortened.append(kEllipsis);
            if (shortened.size() >= text->size()) shortened.clear();
            *text = std::move(shortened);
            current = size();
        }
        if (current <= maxBytes) return true;
    }
    return false;
}

}  // namespace UntrustedJSON
