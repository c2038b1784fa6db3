#include "dictation/number_words.h"

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor::NumberWords {

namespace {

// What the rules read in some words: whether they are one number, and its value when it is a
// whole one.
struct Reading {
    bool whole = false;
    std::optional<std::int64_t> value;
};

struct Rules {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<icu::RuleBasedNumberFormat>, std::less<>> byLanguage;
    // Earlier answers of `isNumber` and `valueOf`, by language and words: lining a final up
    // with the typed text asks about the same few words for every pair of runs, and each parse
    // by the rules costs tens of microseconds. Emptied when full.
    std::unordered_map<std::string, Reading> numbers;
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

// What the rules read in all of `text`. Called with the rules' lock held.
Reading parsesWhole(icu::RuleBasedNumberFormat& format, const icu::UnicodeString& text) {
    icu::Formattable number;
    icu::ParsePosition position(0);
    format.parse(text, number, position);
    Reading reading;
    reading.whole = position.getErrorIndex() < 0 && position.getIndex() == text.length();
    UErrorCode status = U_ZERO_ERROR;
    const double value = number.getDouble(status);
    constexpr double kLargest = 1e15;
    if (reading.whole && U_SUCCESS(status) && value >= 0 && value < kLargest && value == std::floor(value)) {
        reading.value = static_cast<std::int64_t>(value);
    }
    return reading;
}

// Hindi writes a nasal before a consonant as the anusvara as often as the rules' own spelling
// does with the consonant's nasal ("पंद्रह" for "पन्द्रह"), and after a long vowel as the
// chandrabindu ("पांच" for "पाँच"): the two spellings the rules know, or the text unchanged.
std::vector<icu::UnicodeString> devanagariNasalSpellings(const icu::UnicodeString& text) {
    constexpr char16_t kAnusvara = 0x0902;
    constexpr char16_t kChandrabindu = 0x0901;
    constexpr char16_t kVirama = 0x094D;
    if (text.indexOf(kAnusvara) < 0) return {};
    icu::UnicodeString byConsonant;
    icu::UnicodeString byChandrabindu;
    for (int32_t i = 0; i < text.length(); ++i) {
        const char16_t c = text.charAt(i);
        const char16_t next = i + 1 < text.length() ? text.charAt(i + 1) : 0;
        byChandrabindu.append(c == kAnusvara ? kChandrabindu : c);
        // The five rows of stops each end in their nasal: क..ङ, च..ञ, ट..ण, त..न, प..म.
        if (c == kAnusvara && next >= 0x0915 && next <= 0x092E && next != 0x0929) {
            const int row = next <= 0x0919 ? 0 : next <= 0x091E ? 1 : next <= 0x0923 ? 2 : next <= 0x0928 ? 3 : 4;
            static constexpr char16_t kNasals[] = {0x0919, 0x091E, 0x0923, 0x0928, 0x092E};
            byConsonant.append(kNasals[row]).append(kVirama);
        } else {
            byConsonant.append(c);
        }
    }
    return {byConsonant, byChandrabindu};
}

// Dutch writes a number below a million as one word, its "and" with a diaeresis after an e
// ("tweeënveertig"), and the rules read no blank inside it: said and heard as words ("twee en
// veertig"), they are joined as written. Empty for other words.
std::string dutchWrittenAsOne(std::string_view words) {
    if (words.find(' ') == std::string_view::npos) return {};
    std::string joined;
    std::size_t at = 0;
    while (at < words.size()) {
        const std::size_t blank = std::min(words.find(' ', at), words.size());
        const std::string_view word = words.substr(at, blank - at);
        if (word == "en" && !joined.empty() && blank < words.size()) {
            joined += joined.back() == 'e' ? "ën" : "en";
        } else {
            joined += word;
        }
        at = blank + 1;
    }
    return joined;
}

Reading readingOf(std::string_view words, std::string_view language) {
    if (words.empty() || language.empty()) return {};
    std::string key(language);
    key.push_back('\n');
    key.append(words);
    Rules& all = rules();
    std::lock_guard guard(all.lock);
    if (const auto known = all.numbers.find(key); known != all.numbers.end()) return known->second;
    icu::RuleBasedNumberFormat* format = rulesOf(all, language);
    if (!format) return {};
    const icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(words.data(), static_cast<int32_t>(words.size())));
    Reading reading = parsesWhole(*format, text);
    for (const icu::UnicodeString& spelling : devanagariNasalSpellings(text)) {
        if (!reading.whole) reading = parsesWhole(*format, spelling);
    }
    if (const std::string joined = language == "nl" && !reading.whole ? dutchWrittenAsOne(words) : std::string();
        !joined.empty()) {
        reading = parsesWhole(*format, icu::UnicodeString::fromUTF8(joined));
    }
    if (all.numbers.size() >= kRememberedNumbers) all.numbers.clear();
    all.numbers.emplace(std::move(key), reading);
    return reading;
}

}  // namespace

bool isNumber(std::string_view words, std::string_view language) { return readingOf(words, language).whole; }

std::optional<std::int64_t> valueOf(std::string_view words, std::string_view language) {
    return readingOf(words, language).value;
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
