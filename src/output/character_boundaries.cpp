#include "output/character_boundaries.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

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

}  // namespace

std::vector<std::size_t> of(std::string_view text) {
    std::vector<std::size_t> marks{0};
    if (text.empty()) return marks;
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
