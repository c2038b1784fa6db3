#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// A compiled regular expression on ICU's engine (the same dialect as the platform the rules
/// were written for: named groups "(?<name>…)", look-behind, \p{…} classes).
/// Offsets are byte offsets into the UTF-8 subject.
/// Queue: any; a `Regex` is immutable and may be shared between threads.
class Regex final {
public:
    enum Flags : unsigned { none = 0, caseInsensitive = 1, multiline = 2, dotAll = 4 };

    struct Group {
        bool matched = false;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::string text;
    };
    struct Match {
        std::vector<Group> groups;  // groups[0] is the whole match
        const Group& operator[](std::size_t i) const { return groups[i]; }
    };

    /// nullopt (with one log line naming the pattern) when the pattern does not compile.
    static std::optional<Regex> compile(std::string_view pattern, unsigned flags = none);

    Regex(const Regex&);
    Regex& operator=(const Regex&);
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;
    ~Regex();

    bool matches(std::string_view subject) const;  // whole subject
    bool contains(std::string_view subject) const;  // anywhere
    std::optional<Match> firstMatch(std::string_view subject, std::size_t fromByte = 0) const;
    std::vector<Match> allMatches(std::string_view subject) const;
    /// Index of a named group, or -1.
    int groupIndex(std::string_view name) const;
    /// Replaces every match; `replacement` uses "$1" / "${name}" references as ICU does.
    std::string replaceAll(std::string_view subject, std::string_view replacement) const;
    const std::string& pattern() const { return source; }

    struct Impl;  // the compiled form; defined by the implementation only

private:
    Regex(std::string source, std::shared_ptr<const Impl> impl);
    std::string source;
    std::shared_ptr<const Impl> impl;
};

/// Escapes every regex metacharacter of `literal`.
std::string regexEscape(std::string_view literal);

}  // namespace qor::platform
