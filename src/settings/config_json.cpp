#include "settings/config_json.h"

#include "platform/text/text.h"

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor::ConfigJSON {

namespace {

using json = nlohmann::json;

// Marks a string that stands for something else. Every string read from a file that happens to
// begin with it is marked too ("s"), so a marked prefix in the output is always ours; a wide
// integer literal is "n" followed by its digits.
constexpr std::string_view kMarker = "\x01qor-raw:";
// How the marker looks inside dumped text: control characters are written as \u00XX.
constexpr std::string_view kDumpedMarker = "\\u0001qor-raw:";

std::string marked(char kind, std::string_view text) {
    std::string out(kMarker);
    out += kind;
    out += text;
    return out;
}

// Only a sign and digits. The reader hands over its token with the C locale's decimal point
// put in, so under a comma locale a fraction arrives as "1,5": looking for a "." would take it
// for an integer and write it back as the invalid number 1,5.
bool isIntegerLiteral(const std::string& text) {
    const std::size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

/// Whether `bounds` has the value of the top-level member `member` built.
bool builds(const Bounds& bounds, const std::string& member) {
    if (bounds.leaveOut && bounds.leaveOut->contains(member)) return false;
    return !bounds.keepOnly || bounds.keepOnly->contains(member);
}

/// `text` without the top-level members whose values are strings longer than
/// `bounds.maxStringBytes` however they decode (six times the bound and more: no escape is
/// longer than six bytes), each built one's decoded length in `cut`, so the parse never
/// builds them; nullopt when there is none, or when the text is not an object or such a
/// string not valid JSON (the parse then reads the text as it is, and says why).
std::optional<std::string> withoutLongStrings(std::string_view text, const Bounds& bounds,
                                              std::map<std::string, std::size_t>& cut);

/// Builds the value like the library's own builder, but bounded in depth and, when asked, with
/// wide integers and marker-prefixed strings kept as marked strings.
class Builder final : public nlohmann::json_sax<json> {
public:
    Builder(json& root, WideIntegers wide, const Bounds& bounds = {})
        : root(root), keepExact(wide == WideIntegers::keepExact), bounds(bounds) {}

    std::string failure;

    std::map<std::string, std::size_t> leftOut;  // per bounded key, the elements not built

    bool null() override { return add(json(nullptr)); }
    bool boolean(bool value) override { return add(json(value)); }
    bool number_integer(number_integer_t value) override { return add(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(json(value)); }
    bool number_float(number_float_t value, const string_t& text) override {
        if (keepExact && isIntegerLiteral(text)) return add(json(marked('n', text)));
        return add(json(value));
    }
    bool string(string_t& value) override {
        if (skipping == 0 && stack.size() == 1 && bounds.maxStringBytes > 0 && value.size() > bounds.maxStringBytes &&
            isBuilt(pendingKey)) {
            leftOut[pendingKey] = value.size();
            return true;
        }
        if (keepExact && std::string_view(value).starts_with(kMarker)) {
            return add(json(marked('s', value)));
        }
        return add(json(std::move(value)));
    }
    bool binary(binary_t&) override { return add(json(nullptr)); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        if (skipping > 0) return true;
        const bool markedAlready = keepExact && std::string_view(name).starts_with(kMarker);
        pendingKey = markedAlready ? marked('s', name) : std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (failure.empty()) failure = "JSON 형식이 아닙니다(위치 " + std::to_string(position) + ")";
        return false;
    }

private:
    /// Where a value read now goes: nullptr when it is left out (a member of the top level the
    /// bounds leave out, or an element of a bounded value past its limit).
    json* place(json value) {
        if (stack.empty()) {
            root = std::move(value);
            return &root;
        }
        json& parent = *stack.back();
        if (stack.size() == 1) {
            currentBounded.clear();
            if (!isBuilt(pendingKey)) return nullptr;
            if (bounds.limited && bounds.limited->contains(pendingKey)) {
                currentBounded = pendingKey;
                builtInBounded = 0;
            }
        } else if (stack.size() == 2 && !currentBounded.empty() && builtInBounded++ >= bounds.maxElements) {
            ++leftOut[currentBounded];
            return nullptr;
        }
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& slot = parent[pendingKey];
        slot = std::move(value);
        return &slot;
    }
    bool isBuilt(const std::string& member) const { return builds(bounds, member); }
    bool add(json value) {
        if (skipping == 0) place(std::move(value));
        return true;
    }
    bool open(json container) {
        if (stack.size() + skipping >= kMaxDepth) {
            failure = "JSON 값의 중첩이 너무 깊습니다(" + std::to_string(kMaxDepth) + "단계 초과)";
            return false;
        }
        if (skipping > 0) {
            ++skipping;
            return true;
        }
        json* opened = place(std::move(container));
        if (opened) {
            stack.push_back(opened);
        } else {
            skipping = 1;
        }
        return true;
    }
    bool close() {
        if (skipping > 0) {
            --skipping;
        } else {
            stack.pop_back();
        }
        return true;
    }

    json& root;
    const bool keepExact;
    const Bounds& bounds;
    std::vector<json*> stack;
    std::size_t skipping = 0;  // depth inside a value that is left out
    std::string pendingKey;
    std::string currentBounded;  // the bounded member of the top level being read, if any
    std::size_t builtInBounded = 0;
};

/// Turns the marked strings of dumped text back into what they stand for.
std::string restoreMarked(std::string text) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(kDumpedMarker); at != std::string::npos;
         at = text.find(kDumpedMarker, at + 1)) {
        // Only a marker right after a string's opening quote is ours (one inside a string is
        // preceded by other characters); the quote itself must not be escaped.
        if (at == 0 || text[at - 1] != '"') continue;
        std::size_t backslashes = 0;
        for (std::size_t i = at - 1; i > 0 && text[i - 1] == '\\'; --i) ++backslashes;
        if (backslashes % 2 == 1) continue;
        const std::size_t kindAt = at + kDumpedMarker.size();
        if (kindAt >= text.size()) break;
        if (text[kindAt] == 'n') {
            const std::size_t close = text.find('"', kindAt);
            if (close == std::string::npos) break;
            out.append(text, from, at - 1 - from);  // drops the opening quote
            out.append(text, kindAt + 1, close - kindAt - 1);
            from = close + 1;
        } else if (text[kindAt] == 's') {
            out.append(text, from, at - from);  // keeps the opening quote
            from = kindAt + 1;
        }
    }
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace

std::optional<nlohmann::json> parse(std::string_view text, WideIntegers wide, std::string* error) {
    return parse(text, wide, Bounds{}, nullptr, error);
}

std::optional<nlohmann::json> parse(std::string_view text, WideIntegers wide, const Bounds& bounds,
                                    std::map<std::string, std::size_t>* leftOut, std::string* error) {
    json root;
    Builder builder(root, wide, bounds);
    // A string of many megabytes would be built whole by the reader, its buffer doubling as it
    // grows, only to be left out: such members are taken out of the text first.
    std::map<std::string, std::size_t> cut;
    const std::optional<std::string> shorter =
        bounds.maxStringBytes > 0 ? withoutLongStrings(text, bounds, cut) : std::nullopt;
    const bool ok = json::sax_parse(shorter ? std::string_view(*shorter) : text, &builder, json::input_format_t::json,
                                    /*strict=*/true);
    if (!ok) {
        if (error) *error = builder.failure.empty() ? std::string("JSON 형식이 아닙니다") : builder.failure;
        return std::nullopt;
    }
    // A top level that is no object has no members to bound.
    if (leftOut && root.is_object()) {
        *leftOut = std::move(builder.leftOut);
        for (const auto& [key, length] : cut) (*leftOut)[key] = length;
    }
    return root;
}

std::string dump(const nlohmann::json& value) {
    return restoreMarked(value.dump(2, ' ', false, json::error_handler_t::replace));
}

}  // namespace qor::ConfigJSON

namespace qor::ConfigJSON {

namespace {

// A walk over JSON text that builds nothing: for the parts of a file that are kept as they
// stand. The text has been checked as JSON before; malformed text gives up (nullopt).

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void skipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size() && isBlank(text[at])) ++at;
}

/// From the opening quote to just past the closing one.
bool skipString(std::string_view text, std::size_t& at) {
    for (++at; at < text.size();) {
        const char c = text[at++];
        if (c == '\\') {
            ++at;
        } else if (c == '"') {
            return true;
        }
    }
    return false;
}

/// From the first character of a value to just past it, without recursion.
bool skipValue(std::string_view text, std::size_t& at) {
    if (at >= text.size()) return false;
    if (text[at] == '"') return skipString(text, at);
    if (text[at] == '{' || text[at] == '[') {
        std::size_t depth = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == '"') {
                if (!skipString(text, at)) return false;
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && --depth == 0) {
                ++at;
                return true;
            }
            ++at;
        }
        return false;
    }
    while (at < text.size() && text[at] != ',' && text[at] != '}' && text[at] != ']' && !isBlank(text[at])) ++at;
    return true;
}

/// Where the value of the top-level member `key` of the object `text` begins (the last one of
/// that name, as a reader takes it).
std::optional<std::size_t> memberValue(std::string_view text, std::string_view key) {
    std::optional<std::size_t> found;
    const bool object = forEachMember(text, [&](const MemberText& member) {
        const std::string_view quoted = member.quotedKey;
        // Most keys have no escapes and are compared as they stand, without a copy.
        const bool same = quoted.find('\\') == std::string_view::npos ? quoted.substr(1, quoted.size() - 2) == key
                                                                       : keyOf(quoted) == key;
        if (same) found = static_cast<std::size_t>(member.value.data() - text.data());
        return true;
    });
    if (!object) return std::nullopt;
    return found;
}

}  // namespace

std::string keyOf(std::string_view quoted) {
    if (quoted.find('\\') == std::string_view::npos) return std::string(quoted.substr(1, quoted.size() - 2));
    const json decoded = json::parse(quoted, nullptr, /*allow_exceptions=*/false);
    return decoded.is_string() ? decoded.get<std::string>() : std::string(quoted);
}

bool keyLess(std::string_view quotedA, std::string_view quotedB) {
    // A key without escapes is its own text: only a key that has them is decoded.
    if (quotedA.find('\\') == std::string_view::npos && quotedB.find('\\') == std::string_view::npos)
        return quotedA.substr(1, quotedA.size() - 2) < quotedB.substr(1, quotedB.size() - 2);
    return keyOf(quotedA) < keyOf(quotedB);
}

bool forEachMember(std::string_view text, const std::function<bool(const MemberText&)>& each) {
    std::size_t at = 0;
    skipBlanks(text, at);
    if (at >= text.size() || text[at] != '{') return false;
    ++at;
    skipBlanks(text, at);
    if (at < text.size() && text[at] == '}') return true;
    for (;;) {
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != '"') return false;
        const std::size_t keyStart = at;
        if (!skipString(text, at)) return false;
        const std::string_view quotedKey = text.substr(keyStart, at - keyStart);
        skipBlanks(text, at);
        if (at >= text.size() || text[at] != ':') return false;
        ++at;
        skipBlanks(text, at);
        const std::size_t valueStart = at;
        if (!skipValue(text, at)) return false;
        if (!each(MemberText{quotedKey, text.substr(valueStart, at - valueStart)})) return false;
        skipBlanks(text, at);
        if (at < text.size() && text[at] == ',') {
            ++at;
        } else if (at < text.size() && text[at] == '}') {
            return true;
        } else {
            return false;
        }
    }
}

namespace {

/// The length of the JSON string `quoted` (its quotes included) once decoded; nullopt when it
/// is no valid JSON string (a control character, an unknown escape, a lone surrogate, malformed
/// UTF-8), as the reader would refuse it.
std::optional<std::size_t> decodedLength(std::string_view quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
    const std::string_view body = quoted.substr(1, quoted.size() - 2);
    if (!platform::Text::isValidUtf8(body)) return std::nullopt;
    const auto unitAt = [body](std::size_t at) -> std::optional<unsigned> {
        if (at + 6 > body.size() || body[at] != '\\' || body[at + 1] != 'u') return std::nullopt;
        unsigned unit = 0;
        for (std::size_t i = at + 2; i < at + 6; ++i) {
            const char c = body[i];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (digit < 0) return std::nullopt;
            unit = unit * 16 + static_cast<unsigned>(digit);
        }
        return unit;
    };
    std::size_t length = 0;
    for (std::size_t at = 0; at < body.size();) {
        const auto c = static_cast<unsigned char>(body[at]);
        if (c < 0x20) return std::nullopt;
        if (c != '\\') {
            ++length;
            ++at;
            continue;
        }
        if (at + 1 >= body.size()) return std::nullopt;
        if (body[at + 1] != 'u') {
            if (std::string_view("\"\\/bfnrt").find(body[at + 1]) == std::string_view::npos) return std::nullopt;
            ++length;
            at += 2;
            continue;
        }
        const std::optional<unsigned> unit = unitAt(at);
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return std::nullopt;
        at += 6;
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            const std::optional<unsigned> low = unitAt(at);
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
            at += 6;
            length += 4;
            continue;
        }
        length += *unit < 0x80 ? 1 : *unit < 0x800 ? 2 : 3;
    }
    return length;
}

std::optional<std::string> withoutLongStrings(std::string_view text, const Bounds& bounds,
                                              std::map<std::string, std::size_t>& cut) {
    // Nothing but blanks may follow the object, as the reader requires.
    std::size_t end = 0;
    skipBlanks(text, end);
    if (end >= text.size() || text[end] != '{' || !skipValue(text, end)) return std::nullopt;
    skipBlanks(text, end);
    if (end != text.size()) return std::nullopt;
    const std::size_t longest = 6 * bounds.maxStringBytes + 2;
    const auto isLong = [longest](const MemberText& member) {
        return member.value.size() > longest && member.value.front() == '"';
    };
    bool valid = true;
    bool any = false;
    const bool walked = forEachMember(text, [&](const MemberText& member) {
        if (!isLong(member)) return true;
        const std::optional<std::size_t> length = decodedLength(member.value);
        if (!length || !decodedLength(member.quotedKey)) return valid = false;
        const std::string key = keyOf(member.quotedKey);
        if (builds(bounds, key)) cut[key] = *length;
        any = true;
        return true;
    });
    if (!walked || !valid || !any) {
        cut.clear();
        return std::nullopt;
    }
    // Copied only now that a member is left out: the rest is most of a file without one.
    std::string out = "{";
    (void)forEachMember(text, [&](const MemberText& member) {
        if (isLong(member)) return true;
        if (out.size() > 1) out += ',';
        out.append(member.quotedKey).append(":").append(member.value);
        return true;
    });
    out += '}';
    return out;
}

}  // namespace

std::optional<std::string> elementsAfter(std::string_view text, std::string_view key, std::size_t kept,
                                         const std::function<bool(const std::string& key)>& dropKey) {
    const std::optional<std::size_t> value = memberValue(text, key);
    if (!value || (text[*value] != '[' && text[*value] != '{')) return std::nullopt;
    const bool isObject = text[*value] == '{';
    const char closing = isObject ? '}' : ']';
    std::size_t at = *value + 1;
    std::string out;
    for (std::size_t index = 0;; ++index) {
        skipBlanks(text, at);
        if (at >= text.size()) return std::nullopt;
        if (text[at] == closing) break;
        const std::size_t start = at;
        bool dropped = false;
        if (isObject) {
            if (text[at] != '"' || !skipString(text, at)) return std::nullopt;
            if (index >= kept && dropKey) dropped = dropKey(keyOf(text.substr(start, at - start)));
            skipBlanks(text, at);
            if (at >= text.size() || text[at] != ':') return std::nullopt;
            ++at;
            skipBlanks(text, at);
        }
        if (!skipValue(text, at)) return std::nullopt;
        if (index >= kept && !dropped) {
            if (!out.empty()) out += ',';
            out.append(text.substr(start, at - start));
        }
        skipBlanks(text, at);
        if (at < text.size() && text[at] == ',') {
            ++at;
        } else if (at >= text.size() || text[at] != closing) {
            return std::nullopt;
        }
    }
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string_view> memberText(std::string_view text, std::string_view key) {
    const std::optional<std::size_t> value = memberValue(text, key);
    if (!value) return std::nullopt;
    std::size_t end = *value;
    if (!skipValue(text, end)) return std::nullopt;
    return text.substr(*value, end - *value);
}

std::optional<std::string> replaceMember(std::string_view text, std::string_view key, std::string_view value) {
    const std::optional<std::size_t> start = memberValue(text, key);
    if (!start) return std::nullopt;
    std::size_t end = *start;
    if (!skipValue(text, end)) return std::nullopt;
    std::string out;
    out.reserve(text.size() - (end - *start) + value.size());
    out.append(text.substr(0, *start));
    out.append(value);
    out.append(text.substr(end));
    return out;
}

std::optional<std::string> appendElements(std::string_view text, std::string_view key, std::string_view elements) {
    const std::optional<std::size_t> value = memberValue(text, key);
    if (!value || (text[*value] != '[' && text[*value] != '{')) return std::nullopt;
    std::size_t end = *value;
    if (!skipValue(text, end)) return std::nullopt;
    const std::size_t closing = end - 1;
    std::size_t last = closing;
    while (last > *value && isBlank(text[last - 1])) --last;
    const bool empty = last == *value + 1;
    std::string out;
    out.reserve(text.size() + elements.size() + 2);
    out.append(text.substr(0, closing));
    if (!empty) out += ',';
    out.append(elements);
    out.append(text.substr(closing));
    return out;
}

}  // namespace qor::ConfigJSON
