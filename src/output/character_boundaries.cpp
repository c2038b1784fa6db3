#include "output/character_boundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace qor::CharacterBoundaries {

namespace {

/// Creating a break iterator loads its rules, which costs far more than using one; each thread
/// keeps one.
icu::BreakIterator* iterator() {
    thread_local std::unique_ptr<icu::BreakIterator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) created.reset();
        return created;
    }();
    return instance.get();
}

// Appends the byte offset of each code point of a well-formed text whose code points all stand
// alone (each is then one character); false at the first that does not.
bool standaloneStarts(std::string_view text, std::vector<std::size_t>& starts) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < size) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, size, c);
        if (c < 0 || !standsAlone(static_cast<char32_t>(c))) return false;
        starts.push_back(static_cast<std::size_t>(start));
    }
    return true;
}

}  // namespace

std::vector<std::size_t> of(std::string_view text) {
    std::vector<std::size_t> marks;
    marks.reserve(text.size() + 1);
    if (standaloneStarts(text, marks)) {
        marks.push_back(text.size());
        return marks;
    }
    marks.assign(1, 0);
    icu::BreakIterator* breaks = iterator();
    UErrorCode status = U_ZERO_ERROR;
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (!breaks || U_FAILURE(status)) {
        if (utext) utext_close(utext);
        marks.push_back(text.size());
        return marks;
    }
    breaks->setText(utext, status);
    if (U_SUCCESS(status)) {
        // Offsets of a UTF-8 UText are byte offsets.
        for (int32_t next = breaks->next(); next != icu::BreakIterator::DONE; next = breaks->next()) {
            const auto offset = static_cast<std::size_t>(next);
            if (offset > marks.back() && offset <= text.size()) marks.push_back(offset);
        }
    }
    // The iterator keeps the UText; detach it before closing.
    breaks->setText(icu::UnicodeString());
    utext_close(utext);
    if (marks.back() != text.size()) marks.push_back(text.size());
    return marks;
}

}  // namespace qor::CharacterBoundaries
