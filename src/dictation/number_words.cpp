#include "dictation/number_words.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qor::NumberWords {

namespace {

struct Rules {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<icu::RuleBasedNumberFormat>, std::less<>> byLanguage;
    // Earlier answers of `isNumber`, by language and words: lining a final up with the typed
    // text asks about the same few words for every pair of runs, and each parse by the rules
    // costs tens of microseconds. Emptied when full.
    std::unordered_map<std::string, bool> numbers;
};
constexpr std::size_t kRememberedNumbers = 8192;

Rules& rules() {
    // Never destroyed: a stream queue may still ask while the process exits.
    static Rules* const instance = new Rules();
    return *instance;
}

// The language's spelled-out number rules, built on first use; null for a language without
// them. Called with the rules' lock held.
icu::RuleBasedNumberFormat* rulesOf(Rules& all, std::string_view language) {
    auto at = all.byLanguage.find(language);
    if (at == all.byLanguage.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT,
                                                                   icu::Locale(std::string(language).c_str()), status);
        if (U_FAILURE(status)) format.reset();
        else format->setLenient(true);
        at = all.byLanguage.emplace(std::string(language), std::move(format)).first;
    }
    return at->second.get();
}

}  // namespace

bool isNumber(std::string_view words, std::string_view language) {
    if (words.empty() || language.empty()) return false;
    std::string key(language);
    key.push_back('\n');
    key.append(words);
    Rules& all = rules();
    std::lock_guard guard(all.lock);
    if (const auto known = all.numbers.find(key); known != all.numbers.end()) return known->second;
    icu::RuleBasedNumberFormat* format = rulesOf(all, language);
    if (!format) return false;
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(words.data(), static_cast<int32_t>(words.size())));
    icu::Formattable number;
    icu::ParsePosition position(0);
    format->parse(text, number, position);
    const bool isOne = position.getErrorIndex() < 0 && position.getIndex() == text.length();
    if (all.numbers.size() >= kRememberedNumbers) all.numbers.clear();
    all.numbers.emplace(std::move(key), isOne);
    return isOne;
}

std::string spelledOut(std::string_view digits, std::string_view language) {
    constexpr std::size_t kLongestNumber = 15;
    if (digits.empty() || digits.size() > kLongestNumber || language.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return {};
    }
    std::int64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    Rules& all = rules();
    std::lock_guard guard(all.lock);
    icu::RuleBasedNumberFormat* format = rulesOf(all, language);
    if (!format) return {};
    icu::UnicodeString text;
    format->format(static_cast<int64_t>(value), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace qor::NumberWords
