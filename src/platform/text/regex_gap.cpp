#include "platform/text/regex_gap.h"

#include <cctype>

namespace qor::platform {

namespace {

bool isQuantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

// Escapes whose meaning does not depend on the rest of the pattern; "\Q", back references,
// anchors ("\A", "\G"...) and the rest are left to the engine.
bool isPlainEscape(char e) {
    static constexpr std::string_view kPlain = "bBsSdDwWhHvVtnrfeapPxu";
    return !std::isalnum(static_cast<unsigned char>(e)) || kPlain.find(e) != std::string_view::npos;
}

/// Past the character class opening at `at`, or npos for one this reader does not take.
std::size_t pastClass(std::string_view p, std::size_t at) {
    int depth = 0;
    for (std::size_t i = at; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\\') {
            ++i;
            continue;
        }
        if (c == '[') {
            const std::size_t body = i + 1 + (i + 1 < p.size() && p[i + 1] == '^' ? 1 : 0);
            if (body < p.size() && p[body] == ']') return std::string_view::npos;  // a leading ']'
            ++depth;
            continue;
        }
        if (c == ']' && --depth == 0) return i + 1;
    }
    return std::string_view::npos;
}

/// The length of a run token ".*", ".+", ".*?", ".+?", or the same inside one plain, non-capturing
/// or named group, starting at `at`; 0 if none starts there.
std::size_t runLength(std::string_view p, std::size_t at, bool& needsCharacter) {
    const auto dotRun = [&](std::size_t i) -> std::size_t {
        if (i + 1 >= p.size() || p[i] != '.' || (p[i + 1] != '*' && p[i + 1] != '+')) return 0;
        needsCharacter = p[i + 1] == '+';
        std::size_t end = i + 2;
        if (end < p.size() && p[end] == '?') ++end;
        return end - i;
    };
    if (const std::size_t n = dotRun(at)) return n;
    if (p[at] != '(') return 0;
    std::size_t inner = at + 1;
    if (p.substr(inner, 2) == "?:") {
        inner += 2;
    } else if (p.substr(inner, 2) == "?<" && inner + 2 < p.size() &&
               std::isalpha(static_cast<unsigned char>(p[inner + 2]))) {
        const std::size_t close = p.find('>', inner);
        if (close == std::string_view::npos) return 0;
        inner = close + 1;
    }
    const std::size_t n = dotRun(inner);
    if (n == 0 || inner + n >= p.size() || p[inner + n] != ')') return 0;
    return inner + n + 1 - at;
}

}  // namespace

std::optional<RegexGap> RegexGap::split(std::string_view p) {
    std::optional<RegexGap> found;
    int depth = 0;
    for (std::size_t i = 0; i < p.size();) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size() || !isPlainEscape(p[i + 1])) return std::nullopt;
            i += 2;
            if (i < p.size() && p[i] == '{' && std::string_view("pPx").find(p[i - 1]) != std::string_view::npos) {
                i = p.find('}', i);  // "\p{Lu}", "\x{41}": the braces are the escape's own
                if (i == std::string_view::npos) return std::nullopt;
                ++i;
            }
            continue;
        }
        if (c == '[') {
            i = pastClass(p, i);
            if (i == std::string_view::npos) return std::nullopt;
            continue;
        }
        if ((c == '|' && depth == 0) || c == '^' || c == '$') return std::nullopt;
        if (isQuantifier(c) && i + 1 < p.size() && p[i + 1] == '+') return std::nullopt;  // possessive
        if (c == '}' && i + 1 < p.size() && p[i + 1] == '+') return std::nullopt;
        if (depth == 0) {
            bool needsCharacter = false;
            if (const std::size_t n = runLength(p, i, needsCharacter)) {
                // A quantifier on the run itself, or a second run: not the simple shape.
                if (found || (i + n < p.size() && isQuantifier(p[i + n]))) return std::nullopt;
                found = RegexGap{std::string(p.substr(0, i)), std::string(p.substr(i + n)), needsCharacter};
                i += n;
                continue;
            }
        }
        if (c == '(') {
            if (i + 1 < p.size() && p[i + 1] == '?') {
                const std::string_view opener = p.substr(i + 2, 2);
                const bool lookaround = !opener.empty() && (opener[0] == '=' || opener[0] == '!' || opener == "<=" ||
                                                           opener == "<!");
                const bool named = opener.size() == 2 && opener[0] == '<' &&
                                   std::isalpha(static_cast<unsigned char>(opener[1]));
                if (!lookaround && !named && (opener.empty() || opener[0] != ':')) return std::nullopt;  // flags, atomic
            }
            ++depth;
        } else if (c == ')') {
            if (--depth < 0) return std::nullopt;
        }
        ++i;
    }
    if (depth != 0 || !found || found->head.empty() || found->tail.empty()) return std::nullopt;
    return found;
}

}  // namespace qor::platform
