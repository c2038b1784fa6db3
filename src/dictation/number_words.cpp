#include "dictation/number_words.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace qor::NumberWords {

namespace {

struct Rules {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<icu::RuleBasedNumberFormat>, std::less<>> byLanguage;
};

Rules& rules() {
    // Never destroyed: a stream queue may still ask while the process exits.
    static Rules* const instance = new Rules();
    return *instance;
}

}  // namespace

bool isNumber(std::string_view words, std::string_view language) {
    if (words.empty() || language.empty()) return false;
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(words.data(), static_cast<int32_t>(words.size())));
    Rules& all = rules();
    std::lock_guard guard(all.lock);
    auto at = all.byLanguage.find(language);
    if (at == all.byLanguage.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT,
                                                                   icu::Locale(std::string(language).c_str()), status);
        if (U_FAILURE(status)) format.reset();
        else format->setLenient(true);
        at = all.byLanguage.emplace(std::string(language), std::move(format)).first;
    }
    if (!at->second) return false;
    icu::Formattable number;
    icu::ParsePosition position(0);
    at->second->parse(text, number, position);
    return position.getErrorIndex() < 0 && position.getIndex() == text.length();
}

}  // namespace qor::NumberWords
