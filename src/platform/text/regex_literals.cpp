#include "platform/text/regex_literals.h"

#include "platform/text/text.h"

#include <algorithm>
#include <cctype>

namespace qor::platform {

namespace {

using Requirement = std::optional<std::vector<std::string>>;

/// A recursive-descent reader of the pattern that only ever answers "no requirement" when in
/// doubt: a wrong requirement would make a caller skip a text that matches.
class LiteralReader final {
public:
    explicit LiteralReader(std::string_view pattern) : p(pattern) {}

    Requirement read() {
        Requirement result = alternation();
        if (failed || at < p.size()) return std::nullopt;  // a stray ')' or an unknown construct
        return result;
    }

    /// Every requirement of a pattern that is one sequence at its top level; the one `read`
    /// gives for a top-level alternation.
    std::vector<std::vector<std::string>> readAll() {
        const Requirement best = read();
        if (!best) return {};
        if (topBranches == 1) return topCandidates;
        return {*best};
    }

private:
    bool atEnd() const { return at >= p.size(); }
    char peek(std::size_t ahead = 0) const { return at + ahead < p.size() ? p[at + ahead] : '\0'; }

    // Every branch must hold one of its texts, so the pattern holds one of their union.
    Requirement alternation() {
        std::vector<std::string> all;
        bool known = true;
        if (depth == 0) topBranches = 0;
        while (true) {
            if (depth == 0) ++topBranches;
            Requirement branch = sequence();
            if (!branch) known = false;
            else all.insert(all.end(), branch->begin(), branch->end());
            if (peek() != '|') break;
            ++at;
        }
        if (!known || all.empty()) return std::nullopt;
        return all;
    }

    struct Atom {
        enum class Kind { literal, group, other, zeroWidth } kind = Kind::other;
        std::string text;  // literal: its character
        Requirement group;
    };

    // The best requirement of a sequence: the candidate whose shortest text is longest.
    Requirement sequence() {
        std::vector<std::vector<std::string>> candidates;
        std::string run;
        auto flush = [&] {
            if (!run.empty()) candidates.push_back({run});
            run.clear();
        };
        while (!atEnd() && peek() != '|' && peek() != ')') {
            const Atom atom = next();
            if (failed) return std::nullopt;
            const int minimum = quantifierMinimum();
            if (failed) return std::nullopt;
            switch (atom.kind) {
                case Atom::Kind::literal:
                    if (minimum == 0) {
                        flush();
                    } else if (minimum == 1 && !repeated) {
                        run += atom.text;
                    } else {
                        run += atom.text;  // there at least once, but what follows is not adjacent
                        flush();
                    }
                    break;
                case Atom::Kind::group:
                    flush();
                    if (minimum >= 1 && atom.group) candidates.push_back(*atom.group);
                    break;
                case Atom::Kind::zeroWidth:
                case Atom::Kind::other:
                    flush();
                    break;
            }
        }
        flush();
        if (depth == 0) topCandidates = candidates;
        if (candidates.empty()) return std::nullopt;
        auto shortest = [](const std::vector<std::string>& texts) {
            std::size_t least = texts.front().size();
            for (const auto& t : texts) least = std::min(least, t.size());
            return least;
        };
        return *std::max_element(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
            return shortest(a) != shortest(b) ? shortest(a) < shortest(b) : a.size() > b.size();
        });
    }

    // One atom, without its quantifier.
    Atom next() {
        Atom atom;
        const char c = p[at];
        if (c == '\\') return escape();
        if (c == '[') {
            skipClass();
            return atom;
        }
        if (c == '(') return group();
        if (c == '^' || c == '$') {
            ++at;
            atom.kind = Atom::Kind::zeroWidth;
            return atom;
        }
        if (c == '.' || c == '*' || c == '+' || c == '?' || c == '{' || c == '}' || c == ']') {
            if (c != '.') failed = true;  // a quantifier with nothing before it: not ours to judge
            ++at;
            return atom;
        }
        // A literal character: the whole UTF-8 sequence.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(c);
        if (lead >= 0xF0) length = 4;
        else if (lead >= 0xE0) length = 3;
        else if (lead >= 0xC0) length = 2;
        atom.kind = Atom::Kind::literal;
        atom.text = std::string(p.substr(at, length));
        at += length;
        return atom;
    }

    Atom escape() {
        Atom atom;
        ++at;  // the backslash
        if (atEnd()) {
            failed = true;
            return atom;
        }
        const char e = p[at++];
        const auto isHex = [](char x) { return std::isxdigit(static_cast<unsigned char>(x)) != 0; };
        switch (e) {
            case 'b': case 'B': case 'A': case 'Z': case 'z': case 'G':
                atom.kind = Atom::Kind::zeroWidth;
                return atom;
            case 'd': case 'D': case 's': case 'S': case 'w': case 'W': case 'h': case 'H': case 'v': case 'V':
            case 'n': case 'r': case 't': case 'f': case 'e': case 'a': case 'R': case 'X':
                return atom;
            case 'p': case 'P': case 'N':
                if (peek() == '{') skipPast('}');
                else if (e != 'N') ++at;  // \pL
                return atom;
            case 'k':
                if (peek() == '<') skipPast('>');
                return atom;
            case 'x':
                if (peek() == '{') skipPast('}');
                else
                    for (int i = 0; i < 2 && isHex(peek()); ++i) ++at;
                return atom;
            case 'u':
                for (int i = 0; i < 4 && isHex(peek()); ++i) ++at;
                return atom;
            case 'U':
                for (int i = 0; i < 8 && isHex(peek()); ++i) ++at;
                return atom;
            case 'c':
                if (!atEnd()) ++at;
                return atom;
            case 'Q':
                // Quoted text up to \E: literal, but read as "something" to stay simple.
                while (!atEnd() && !(peek() == '\\' && peek(1) == 'E')) ++at;
                if (!atEnd()) at += 2;
                return atom;
            default:
                break;
        }
        if (std::isalnum(static_cast<unsigned char>(e))) {
            // Back references (\1) and escapes this reader does not know: something, not a literal.
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++at;
            return atom;
        }
        atom.kind = Atom::Kind::literal;  // an escaped metacharacter stands for itself
        atom.text = std::string(1, e);
        return atom;
    }

    Atom group() {
        Atom atom;
        ++at;  // '('
        bool lookaround = false;
        if (peek() == '?') {
            if (peek(1) == ':' ) {
                at += 2;
            } else if (peek(1) == '=' || peek(1) == '!') {
                at += 2;
                lookaround = true;
            } else if (peek(1) == '<' && (peek(2) == '=' || peek(2) == '!')) {
                at += 3;
                lookaround = true;
            } else if (peek(1) == '<' || peek(1) == 'P') {
                skipPast('>');  // a named group
            } else {
                failed = true;  // inline flags and the rest: no requirement is safe to read
                return atom;
            }
        }
        ++depth;
        Requirement inner = alternation();
        --depth;
        if (peek() != ')') {
            failed = true;
            return atom;
        }
        ++at;
        if (lookaround) {
            atom.kind = Atom::Kind::zeroWidth;
            return atom;
        }
        atom.kind = Atom::Kind::group;
        atom.group = std::move(inner);
        return atom;
    }

    // The least number of times the atom just read occurs, from its quantifier (1 without one).
    int quantifierMinimum() {
        repeated = false;
        int minimum = 1;
        const char q = peek();
        if (q == '?' || q == '*') {
            ++at;
            minimum = 0;
        } else if (q == '+') {
            ++at;
            repeated = true;
        } else if (q == '{') {
            const std::size_t close = p.find('}', at);
            if (close == std::string_view::npos) {
                failed = true;
                return 0;
            }
            const std::string_view body = p.substr(at + 1, close - at - 1);
            at = close + 1;
            int value = 0;
            bool digits = false;
            std::size_t i = 0;
            for (; i < body.size() && std::isdigit(static_cast<unsigned char>(body[i])); ++i) {
                value = std::min(value * 10 + (body[i] - '0'), 1000);
                digits = true;
            }
            if (!digits) {
                failed = true;
                return 0;
            }
            minimum = value;
            repeated = !(i == body.size() && value == 1);
        } else {
            return 1;
        }
        if (peek() == '?' || peek() == '+') ++at;  // lazy or possessive: the same occurrences
        return minimum;
    }

    void skipClass() {
        ++at;  // '['
        int depth = 1;
        if (peek() == '^') ++at;
        if (peek() == ']') ++at;  // a leading ']' is a member
        while (!atEnd() && depth > 0) {
            const char c = p[at++];
            if (c == '\\') {
                if (!atEnd()) ++at;
            } else if (c == '[') {
                ++depth;
            } else if (c == ']') {
                --depth;
            }
        }
        if (depth > 0) failed = true;
    }

    void skipPast(char close) {
        const std::size_t end = p.find(close, at);
        if (end == std::string_view::npos) {
            failed = true;
            at = p.size();
            return;
        }
        at = end + 1;
    }

    std::string_view p;
    std::size_t at = 0;
    bool failed = false;
    bool repeated = false;
    int depth = 0;                                          // groups open around the reader
    int topBranches = 0;                                    // alternatives at the top level
    std::vector<std::vector<std::string>> topCandidates;   // every requirement of the last top-level branch
};

/// Folded (when asked), sorted and without repeats; nothing when a text folds to nothing.
std::optional<std::vector<std::string>> preparedSet(std::vector<std::string> texts, bool caseInsensitive) {
    for (std::string& text : texts) {
        if (caseInsensitive) text = Text::foldCase(text);
        if (text.empty()) return std::nullopt;
    }
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}

}  // namespace

std::optional<std::vector<std::string>> requiredLiterals(std::string_view pattern, bool caseInsensitive) {
    auto literals = LiteralReader(pattern).read();
    if (!literals) return std::nullopt;
    return preparedSet(std::move(*literals), caseInsensitive);
}

std::vector<std::vector<std::string>> requiredLiteralSets(std::string_view pattern, bool caseInsensitive) {
    std::vector<std::vector<std::string>> sets;
    for (std::vector<std::string>& texts : LiteralReader(pattern).readAll()) {
        if (auto set = preparedSet(std::move(texts), caseInsensitive)) sets.push_back(std::move(*set));
    }
    return sets;
}

bool holdsAnyLiteral(std::string_view subject, const std::optional<std::vector<std::string>>& literals) {
    if (!literals) return true;
    return std::any_of(literals->begin(), literals->end(),
                       [&](const std::string& text) { return subject.find(text) != std::string_view::npos; });
}

}  // namespace qor::platform
