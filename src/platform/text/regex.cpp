#include "platform/text/regex.h"

#include "platform/log/log_sink.h"
#include "platform/text/regex_gap.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

#include <mutex>

namespace qor::platform {

/// The compiled pattern, and one matcher kept for reuse: making a matcher allocates its
/// backtracking stack and state, which costs more than most matches themselves. The matcher is
/// taken under its lock; a caller that finds it busy (another thread matching the same
/// pattern) makes a matcher of its own for that call.
struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
    mutable std::mutex lock;
    mutable std::unique_ptr<icu::RegexMatcher> spareMatcher;
    mutable UText* spareText = nullptr;
    // A pattern "head, any run, tail" (`RegexGap`) is kept as its two sides too, so that
    // `contains` takes two linear passes instead of a rescan from every place the head matches.
    std::unique_ptr<Impl> head;
    std::unique_ptr<Impl> tail;
    bool gapNeedsCharacter = false;

    ~Impl() {
        spareMatcher.reset();
        if (spareText) utext_close(spareText);
    }
};

namespace {

/// A matcher over the UTF-8 subject, so match offsets are byte offsets.
class Matcher final {
public:
    Matcher(const Regex::Impl& impl, std::string_view subject) : owned(impl.lock, std::try_to_lock) {
        UErrorCode status = U_ZERO_ERROR;
        if (owned.owns_lock()) {
            text = impl.spareText = utext_openUTF8(impl.spareText, subject.data(), static_cast<int64_t>(subject.size()), &status);
            if (!impl.spareMatcher && U_SUCCESS(status)) impl.spareMatcher.reset(impl.pattern->matcher(status));
            matcher = impl.spareMatcher.get();
        } else {
            text = utext_openUTF8(nullptr, subject.data(), static_cast<int64_t>(subject.size()), &status);
            ownMatcher.reset(impl.pattern->matcher(status));
            matcher = ownMatcher.get();
        }
        if (U_FAILURE(status) || !matcher) {
            matcher = nullptr;
            return;
        }
        matcher->reset(text);
    }
    ~Matcher() {
        ownMatcher.reset();
        if (!owned.owns_lock() && text) utext_close(text);
    }
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    icu::RegexMatcher* get() const { return matcher; }
    UText* subjectText() const { return text; }

private:
    std::unique_lock<std::mutex> owned;
    UText* text = nullptr;
    std::unique_ptr<icu::RegexMatcher> ownMatcher;
    icu::RegexMatcher* matcher = nullptr;
};

Regex::Match currentMatch(icu::RegexMatcher& matcher, std::string_view subject) {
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
        group.begin = static_cast<std::size_t>(begin);
        group.end = static_cast<std::size_t>(end);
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

// The code point boundary after (or before) `at`, as the engine reads the subject.
int64_t nextBoundary(UText* text, int64_t at) {
    utext_setNativeIndex(text, at);
    utext_next32(text);
    return utext_getNativeIndex(text);
}
int64_t previousBoundary(UText* text, int64_t at) {
    utext_setNativeIndex(text, at);
    utext_previous32(text);
    return utext_getNativeIndex(text);
}

// "head run tail" occurs exactly when the tail matches from some start and the head matches
// wholly before it (ending one character earlier when the run needs one): the run is any
// characters but line ends, and the subject holds none. The later the tail starts, the more
// room the head has, so only the tail's last start is asked about. Each pass tries every start
// once.
bool containsAcrossRun(const Regex::Impl& impl, std::string_view subject) {
    const auto size = static_cast<int64_t>(subject.size());
    int64_t limit = -1;
    {
        Matcher tail(*impl.tail, subject);
        if (!tail.get()) return false;
        UErrorCode status = U_ZERO_ERROR;
        for (int64_t from = 0; from <= size && tail.get()->find(from, status) && U_SUCCESS(status);) {
            limit = tail.get()->start64(status);
            if (U_FAILURE(status) || limit >= size) break;
            from = nextBoundary(tail.subjectText(), limit);
        }
        if (U_FAILURE(status)) return false;
    }
    if (limit < 0) return false;
    Matcher head(*impl.head, subject);
    if (!head.get()) return false;
    if (impl.gapNeedsCharacter) {
        if (limit == 0) return false;
        limit = previousBoundary(head.subjectText(), limit);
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

bool Regex::matches(std::string_view subject) const {
    Matcher m(*impl, subject);
    if (!m.get()) return false;
    UErrorCode status = U_ZERO_ERROR;
    return m.get()->matches(status) && U_SUCCESS(status);
}

bool Regex::contains(std::string_view subject) const {
    if (impl->head && !holdsLineEnd(subject)) return containsAcrossRun(*impl, subject);
    // Only whether there is a match: no groups are built.
    Matcher m(*impl, subject);
    if (!m.get()) return false;
    UErrorCode status = U_ZERO_ERROR;
    return m.get()->find(0, status) && U_SUCCESS(status);
}

std::optional<Regex::Match> Regex::firstMatch(std::string_view subject, std::size_t fromByte) const {
    Matcher m(*impl, subject);
    if (!m.get() || fromByte > subject.size()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!m.get()->find(static_cast<int64_t>(fromByte), status) || U_FAILURE(status)) return std::nullopt;
    return currentMatch(*m.get(), subject);
}

std::vector<Regex::Match> Regex::allMatches(std::string_view subject) const {
    std::vector<Match> result;
    Matcher m(*impl, subject);
    if (!m.get()) return result;
    while (m.get()->find()) result.push_back(currentMatch(*m.get(), subject));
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
