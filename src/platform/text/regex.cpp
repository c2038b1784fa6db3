#include "platform/text/regex.h"

#include "platform/log/log_sink.h"
#include "platform/text/regex_gap.h"

#include <unicode/regex.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace qor::platform {

/// The compiled pattern, and one matcher kept for reuse: making a matcher allocates its
/// backtracking stack and state, which costs more than most matches themselves. The matcher is
/// taken under its lock; a caller that finds it busy (another thread matching the same
/// pattern) makes a matcher of its own for that call.
struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    mutable std::mutex lock;
    mutable std::unique_ptr<icu::RegexMatcher> spareMatcher;
    // A pattern "head, any run, tail" (`RegexGap`) is kept as its two sides too, so that
    // `contains` takes two linear passes instead of a rescan from every place the head matches.
    std::unique_ptr<Impl> head;
    std::unique_ptr<Impl> tail;
    bool gapNeedsCharacter = false;
};

namespace {

/// The UTF-8 subject in UTF-16, as the engine reads it fastest: over UTF-16 in memory it
/// matches several times faster than through a UTF-8 text, whose every character it would
/// fetch through an index. Keeps the byte offset of every unit, so matches are reported in
/// bytes. An ill-formed sequence reads as U+FFFD.
class Subject final {
public:
    explicit Subject(std::string_view utf8) {
        units.reserve(utf8.size() + 1);
        byteOfUnit.reserve(utf8.size() + 1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
        const auto size = static_cast<int32_t>(utf8.size());
        for (int32_t i = 0; i < size;) {
            const int32_t at = i;
            UChar32 c = 0;
            U8_NEXT(bytes, i, size, c);
            if (c < 0) c = 0xFFFD;
            if (U_IS_BMP(c)) {
                units.push_back(static_cast<char16_t>(c));
                byteOfUnit.push_back(static_cast<uint32_t>(at));
            } else {
                units.push_back(U16_LEAD(c));
                units.push_back(U16_TRAIL(c));
                byteOfUnit.push_back(static_cast<uint32_t>(at));
                byteOfUnit.push_back(static_cast<uint32_t>(at));
            }
        }
        byteOfUnit.push_back(static_cast<uint32_t>(utf8.size()));
        text.setTo(false, units.data(), static_cast<int32_t>(units.size()));  // a read-only alias
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    const icu::UnicodeString& utf16() const { return text; }
    int64_t length() const { return text.length(); }
    std::size_t byteOf(int64_t unit) const { return byteOfUnit[static_cast<std::size_t>(unit)]; }
    /// The first unit at or after byte `byte`.
    int64_t unitOf(std::size_t byte) const {
        return std::lower_bound(byteOfUnit.begin(), byteOfUnit.end(), byte) - byteOfUnit.begin();
    }
    /// The character boundary after (or before) unit `at`.
    int64_t next(int64_t at) const { return text.moveIndex32(static_cast<int32_t>(at), 1); }
    int64_t previous(int64_t at) const { return text.moveIndex32(static_cast<int32_t>(at), -1); }

private:
    std::u16string units;
    std::vector<uint32_t> byteOfUnit;
    icu::UnicodeString text;
};

/// A matcher over the subject; it reads the subject's units, which must outlive it.
class Matcher final {
public:
    Matcher(const Regex::Impl& impl, const Subject& subject) : owned(impl.lock, std::try_to_lock) {
        UErrorCode status = U_ZERO_ERROR;
        if (owned.owns_lock()) {
            if (!impl.spareMatcher) impl.spareMatcher.reset(impl.pattern->matcher(status));
            matcher = impl.spareMatcher.get();
        } else {
            ownMatcher.reset(impl.pattern->matcher(status));
            matcher = ownMatcher.get();
        }
        if (U_FAILURE(status) || !matcher) {
            matcher = nullptr;
            return;
        }
        matcher->reset(subject.utf16());
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    icu::RegexMatcher* get() const { return matcher; }

private:
    std::unique_lock<std::mutex> owned;
    std::unique_ptr<icu::RegexMatcher> ownMatcher;
    icu::RegexMatcher* matcher = nullptr;
};

Regex::Match currentMatch(icu::RegexMatcher& matcher, const Subject& units, std::string_view subject) {
    Regex::Match match;
    const int32_t count = matcher.groupCount();
    match.groups.resize(static_cast<std::size_t>(count) + 1);
    for (int32_t g = 0; g <= count; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        const int64_t begin = matcher.start64(g, status);
        const int64_t end = matcher.end64(g, status);
        if (U_FAILURE(status) || begin < 0) continue;
        auto& group = match.groups[static_cast<std::size_t>(g)];
        group.matched = true;
        group.begin = units.byteOf(begin);
        group.end = units.byteOf(end);
        group.text = std::string(subject.substr(group.begin, group.end - group.begin));
    }
    return match;
}

std::unique_ptr<Regex::Impl> compiledImpl(std::string_view pattern, uint32_t icuFlags, UErrorCode& status) {
    UParseError parseError{};
    auto impl = std::make_unique<Regex::Impl>();
    impl->pattern.reset(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        icuFlags, parseError, status));
    if (U_FAILURE(status) || !impl->pattern) return nullptr;
    return impl;
}

// The characters "." does not match without dotAll: \n, \v, \f, \r, U+0085, U+2028, U+2029.
bool holdsLineEnd(std::string_view subject) {
    for (std::size_t i = 0; i < subject.size(); ++i) {
        const auto c = static_cast<unsigned char>(subject[i]);
        if (c >= 0x0a && c <= 0x0d) return true;
        if (c == 0xc2 && i + 1 < subject.size() && static_cast<unsigned char>(subject[i + 1]) == 0x85) return true;
        if (c == 0xe2 && subject.substr(i + 1, 2) == "\x80\xa8") return true;
        if (c == 0xe2 && subject.substr(i + 1, 2) == "\x80\xa9") return true;
    }
    return false;
}

// "head run tail" occurs exactly when the tail matches from some start and the head matches
// wholly before it (ending one character earlier when the run needs one): the run is any
// characters but line ends, and the subject holds none. The later the tail starts, the more
// room the head has, so only the tail's last start is asked about. Each pass tries every start
// once.
bool containsAcrossRun(const Regex::Impl& impl, const Subject& subject) {
    const int64_t size = subject.length();
    int64_t limit = -1;
    {
        Matcher tail(*impl.tail, subject);
        if (!tail.get()) return false;
        UErrorCode status = U_ZERO_ERROR;
        for (int64_t from = 0; from <= size && tail.get()->find(from, status) && U_SUCCESS(status);) {
            limit = tail.get()->start64(status);
            if (U_FAILURE(status) || limit >= size) break;
            from = subject.next(limit);
        }
        if (U_FAILURE(status)) return false;
    }
    if (limit < 0) return false;
    Matcher head(*impl.head, subject);
    if (!head.get()) return false;
    if (impl.gapNeedsCharacter) {
        if (limit == 0) return false;
        limit = subject.previous(limit);
    }
    UErrorCode status = U_ZERO_ERROR;
    // Transparent bounds: the head's look-arounds and word boundaries see past the region, as
    // they do inside the whole pattern.
    head.get()->region(0, limit, status);
    head.get()->useTransparentBounds(true);
    head.get()->useAnchoringBounds(false);
    return U_SUCCESS(status) && head.get()->find(status) && U_SUCCESS(status);
}

}  // namespace

std::optional<Regex> Regex::compile(std::string_view pattern, unsigned flags) {
    uint32_t icuFlags = 0;
    if (flags & caseInsensitive) icuFlags |= UREGEX_CASE_INSENSITIVE;
    if (flags & multiline) icuFlags |= UREGEX_MULTILINE;
    if (flags & dotAll) icuFlags |= UREGEX_DOTALL;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<Impl> impl = compiledImpl(pattern, icuFlags, status);
    if (!impl) {
        log("정규식 컴파일 실패: " + std::string(pattern) + " (" + u_errorName(status) + ")");
        return std::nullopt;
    }
    if (const auto gap = (flags & dotAll) ? std::nullopt : RegexGap::split(pattern)) {
        UErrorCode sideStatus = U_ZERO_ERROR;
        impl->head = compiledImpl(gap->head, icuFlags, sideStatus);
        impl->tail = compiledImpl(gap->tail, icuFlags, sideStatus);
        impl->gapNeedsCharacter = gap->needsCharacter;
        if (!impl->head || !impl->tail) {
            impl->head.reset();  // a side that does not compile alone: the whole pattern only
            impl->tail.reset();
        }
    }
    return Regex(std::string(pattern), std::shared_ptr<const Impl>(std::move(impl)));
}

Regex::Regex(std::string source, std::shared_ptr<const Impl> impl) : source(std::move(source)), impl(std::move(impl)) {}
Regex::Regex(const Regex&) = default;
Regex& Regex::operator=(const Regex&) = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

bool Regex::matches(std::string_view utf8) const {
    const Subject subject(utf8);
    Matcher m(*impl, subject);
    if (!m.get()) return false;
    UErrorCode status = U_ZERO_ERROR;
    return m.get()->matches(status) && U_SUCCESS(status);
}

bool Regex::contains(std::string_view utf8) const {
    const Subject subject(utf8);
    if (impl->head && !holdsLineEnd(utf8)) return containsAcrossRun(*impl, subject);
    // Only whether there is a match: no groups are built.
    Matcher m(*impl, subject);
    if (!m.get()) return false;
    UErrorCode status = U_ZERO_ERROR;
    return m.get()->find(0, status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view utf8, std::size_t fromByte) const {
    if (fromByte > utf8.size()) return std::nullopt;
    const Subject subject(utf8);
    Matcher m(*impl, subject);
    if (!m.get()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!m.get()->find(subject.unitOf(fromByte), status) || U_FAILURE(status)) return std::nullopt;
    return currentMatch(*m.get(), subject, utf8);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view utf8) const {
    std::vector<Match> result;
    const Subject subject(utf8);
    Matcher m(*impl, subject);
    if (!m.get()) return result;
    while (m.get()->find()) result.push_back(currentMatch(*m.get(), subject, utf8));
    return result;
}

int Regex::groupIndex(std::string_view name) const {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t index = impl->pattern->groupNumberFromName(
        icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size()))), status);
    return U_FAILURE(status) ? -1 : index;
}

std::string Regex::replaceAll(std::string_view subject, std::string_view replacement) const {
    UErrorCode status = U_ZERO_ERROR;
    // The matcher keeps a reference to its input, so the string must outlive it.
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(subject.data(), static_cast<int32_t>(subject.size())));
    std::unique_ptr<icu::RegexMatcher> matcher(impl->pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return std::string(subject);
    icu::UnicodeString result = matcher->replaceAll(
        icu::UnicodeString::fromUTF8(icu::StringPiece(replacement.data(), static_cast<int32_t>(replacement.size()))),
        status);
    if (U_FAILURE(status)) return std::string(subject);
    std::string out;
    result.toUTF8String(out);
    return out;
}

std::string regexEscape(std::string_view literal) {
    static constexpr std::string_view kMeta = "\\^$.|?*+()[]{}-/";
    std::string out;
    out.reserve(literal.size() * 2);
    for (char c : literal) {
        if (kMeta.find(c) != std::string_view::npos) out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace qor::platform
