/*
 * Judges whether recognised text is real speech, using fixed phrases, repetition, script mix,
 * speaking rate and the recogniser's own probabilities. `isNoise` reduces the text to a core
 * without edge marks, then runs its checks on that core, stopping at the first hit. The rate
 * check, the confidence check and the tail removal are separate entry points that callers combine.
 * The only state is the tail expression, compiled once on first use.
 */
#include "dictation/noise_filter.h"

#include "dictation/char_class.h"
#include "platform/text/regex.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

namespace qor {

namespace Text = platform::Text;

namespace NoiseFilter {

// Compared with the whole core, so the phrase inside a longer sentence does not count.
const std::string_view exactNoisePatterns[4] = {"감사합니다", "감사합니다.", "안녕히 계세요",
                                                "안녕히 계세요."};

// Matched as case-sensitive substrings, so "Subtitl" catches both "Subtitles" and "Subtitled".
// `isNoise` applies them to short Korean texts only.
const std::string_view fillerFragments[27] = {
    "자막", "구독", "좋아요 누르", "MBC 뉴스", "KBS 뉴스", "SBS 뉴스", "YTN", "JTBC",
    "시청해 주셔서", "다음 영상에서", "제1화", "제2화",
    // A subtitle-credit signature the recogniser invents over silence.
    "Subtitl",
    "아멘", "할렐루야", "www.", "http", "한국어로 대화", "음성명령을 입력", "대화하고 있습니다",
    "한국어 음성", "음성입니다", "먹음직", "먹방", "잘 먹겠습니다", "냠냠", "존맛"};

// The `$` ties the phrase to the end of the text, and the class before it also takes closing marks
// and blanks. The same phrase in mid-sentence stays.
const std::string_view tailHallucinationPattern =
    "\\s*(다음 영상에서 만나요|다음 영상에서 뵙겠습니다|시청해 주셔서 감사합니다|"
    "시청해주셔서 감사합니다|구독과 좋아요 부탁드립니다|구독과 좋아요 눌러주세요)[\\s.,!?~…]*$";

namespace {

// Shared by the rate check, the edge trimming and the script check, so a mark added here changes
// all three.
constexpr std::u32string_view kCommonMarks = U".,!?;:-…'\"";
constexpr std::u32string_view kRateIgnoredExtra = U"()~“”‘’";
constexpr std::u32string_view kEdgeTrimExtra = U"() ";
// Digits are neutral: in the script check they count neither for nor against a text.
constexpr std::u32string_view kNeutralExtra = U"()0123456789 ";

bool in(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

bool isRateIgnored(char32_t c) {
    return Text::isWhitespace(c) || in(kCommonMarks, c) || in(kRateIgnoredExtra, c);
}

// The speech-rate weights, in sixtieths of a second (see `exceedsSpeechRate`).
constexpr long long kRateUnitsPerSec = 60;
constexpr long long kRateSlackUnits = 18;  // three syllables of slack

// Code points weighed as a full syllable: Hangul and its jamo, kana including the half-width
// forms, Bopomofo and Han.
bool isSyllabic(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F) ||
           (c >= 0x3100 && c <= 0x312F) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// A Thai or Lao vowel written before its consonant: its sound is the vowel the cluster after it
// carries, so it is not a sound of its own.
bool isLeadingVowel(char32_t c) { return (c >= 0x0E40 && c <= 0x0E44) || (c >= 0x0EC0 && c <= 0x0EC4); }

long long weightOf(char32_t c) {
    if (isSyllabic(c)) return 6;
    if (c >= 0x0E00 && c <= 0x0EFF) return isLeadingVowel(c) ? 0 : 3;
    return 2;
}

bool isNewline(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 ||
           c == 0x2029;
}

// Wider than `isHangulSyllable`: it also takes lone compatibility jamo, so "ㅋㅋ" counts as Hangul
// in the script totals but not as a syllable in the mixed-word test.
bool isHangul(char32_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x3131 && c <= 0x3163); }
bool isHangulSyllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }
bool isAsciiLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

template <class Pred>
std::u32string trimWhere(std::u32string s, Pred trimmed) {
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && trimmed(s[begin])) ++begin;
    while (end > begin && trimmed(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// Inner newlines become blanks so that `blankWords` splits there too. Marks are removed at the
// edges only: "(Hello, world!)" gives "Hello, world".
std::u32string coreOf(std::string_view text) {
    std::u32string s = Text::toUtf32(Text::trim(text));
    std::replace(s.begin(), s.end(), U'\n', U' ');
    s = trimWhere(std::move(s), [](char32_t c) { return Text::isWhitespace(c) && !isNewline(c); });
    return trimWhere(std::move(s),
                     [](char32_t c) { return in(kCommonMarks, c) || in(kEdgeTrimExtra, c); });
}

// Splits at U+0020 only. A run of blanks yields no empty words: "a  b" gives two.
std::vector<std::string> blankWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? text.size() : blank;
        if (end > start) words.emplace_back(text.substr(start, end - start));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return words;
}

// True when the text is one unit of 2 to 5 characters repeated at least four times. For 14
// characters and k = 3, r is 4, so positions 3 to 11 are compared with the first three and the
// last two are ignored, which lets a loop cut off midway still match. A single repeated character
// is caught by k = 2.
bool hasCharacterLoop(const std::vector<std::string>& chars) {
    const std::size_t n = chars.size();
    if (n < 12) return false;
    for (std::size_t k = 2; k <= 5; ++k) {
        const std::size_t r = n / k;
        if (r < 4) continue;
        bool loop = true;
        for (std::size_t i = k; i < r * k && loop; ++i) loop = chars[i] == chars[i % k];
        if (loop) return true;
    }
    return false;
}

bool hasWordRepetition(const std::vector<std::string>& words) {
    const std::size_t w = words.size();
    if (w < 4) return false;
    std::vector<std::string> lowered;
    lowered.reserve(w);
    std::unordered_map<std::string, int> counts;
    int highest = 0;
    for (const std::string& word : words) {
        lowered.push_back(Text::lower(word));
        highest = std::max(highest, ++counts[lowered.back()]);
    }
    // The product is truncated: among 4 words the limit is 2, so three equal words are enough.
    if (highest > static_cast<int>(w * 0.6)) return true;
    for (std::size_t g : {2u, 3u}) {
        if (w < 3 * g) continue;
        // Overlapping groups are counted, which finds alternation that single words miss. "a b a b
        // a b" has 3 of 6 words equal, not above the limit of 3, but "a b" fills 3 of its 5 pairs,
        // above the limit of 2.
        const std::size_t groups = w - g + 1;
        std::unordered_map<std::string, int> groupCounts;
        int top = 0;
        for (std::size_t i = 0; i < groups; ++i) {
            std::string group = lowered[i];
            for (std::size_t j = 1; j < g; ++j) group += " " + lowered[i + j];
            top = std::max(top, ++groupCounts[group]);
        }
        if (top >= 3 && top > static_cast<int>(groups * 0.4)) return true;
    }
    return false;
}

bool failsScriptCheck(const std::u32string& core, const std::vector<std::string>& words) {
    int hangul = 0;
    int latin = 0;
    int other = 0;
    for (char32_t c : core) {
        if (Text::isWhitespace(c) || in(kCommonMarks, c) || in(kNeutralExtra, c)) continue;
        if (isHangul(c)) {
            ++hangul;
        } else if (isAsciiLetter(c)) {
            ++latin;
        } else {
            ++other;
        }
    }
    const int total = hangul + latin + other;
    // Nothing but digits, blanks and marks is left; returning here treats that as a failed check.
    if (total == 0) return true;
    // Of 10 counted characters, 3 from other scripts pass and 4 fail. Accented letters such as "é"
    // count as other.
    if (other > 0.3 * total) return true;
    if (hangul >= 1 && latin >= 1 && words.size() >= 2) {
        int mixed = 0;
        for (const std::string& word : words) {
            const std::u32string scalars = Text::toUtf32(word);
            const bool syllable = std::any_of(scalars.begin(), scalars.end(), isHangulSyllable);
            const bool letter = std::any_of(scalars.begin(), scalars.end(), isAsciiLetter);
            if (syllable && letter) ++mixed;
        }
        // Words joining a Hangul syllable and a Latin letter are tolerated up to 40 percent: 2 of
        // 5 pass, 3 fail.
        if (mixed > 0.4 * static_cast<double>(words.size())) return true;
    }
    return false;
}

const platform::Regex& tailRegex() {
    // Initialisation of a function-local static is thread-safe. The object is never deleted, so it
    // stays usable while other statics are destroyed at exit.
    static const platform::Regex* const regex = [] {
        auto compiled = platform::Regex::compile(tailHallucinationPattern);
        if (!compiled) {
            logLine("NoiseFilter: tail phrase expression does not compile");
            std::abort();
        }
        return new platform::Regex(std::move(*compiled));
    }();
    return *regex;
}

}  // namespace

bool exceedsSpeechRate(std::string_view text, double durSec) {
    // Written as a negation so that NaN also returns false, along with zero and negative
    // durations.
    if (!(durSec > 0)) return false;
    // Each character is weighed by the share of a second a fast speaker needs for it, in sixtieths:
    // 6 for a Hangul syllable, a kana or a Han character (10 a second), 3 for a sound of Thai or
    // Lao (20 a second), 2 for a letter of an alphabet or a digit (30 a second, about 300 words a
    // minute). The script of the character decides, not the take's language, so English words
    // inside Japanese weigh as letters.
    long long weight = 0;
    // A grapheme cluster is weighed once, by its first scalar, so combining marks and decomposed
    // jamo add nothing.
    for (const std::string& character : Text::graphemes(text)) {
        const char32_t c = CharClass::firstScalar(character);
        if (isRateIgnored(c) || Text::isPunctuation(c)) continue;
        weight += weightOf(c);
    }
    // One second gives 60 + 18 = 78 units: 13 Hangul syllables weigh 78 and pass, 14 weigh 84 and
    // exceed it.
    const long long limit = static_cast<long long>(durSec * kRateUnitsPerSec) + kRateSlackUnits;
    return weight > limit;
}

// Recognises two particular invented sentences. Blanks and marks are dropped first, so "이번 주에 예약한
// 거 취소해줘." matches however it is spaced. The second needs all four words, in any order.
bool isConfirmedAttractor(std::string_view text) {
    std::u32string squeezed;
    for (char32_t c : Text::toUtf32(text)) {
        if (!isRateIgnored(c)) squeezed += c;
    }
    const std::string s = Text::fromUtf32(squeezed);
    if (s.starts_with("이번주에예약한") && s.ends_with("해줘")) return true;
    return s.find("퀜브룩") != std::string::npos && s.find("코덱스") != std::string::npos &&
           s.find("파인튜닝") != std::string::npos && s.find("바이브코딩") != std::string::npos;
}

bool isNoise(std::string_view text, std::string_view language) {
    const std::u32string core32 = coreOf(text);
    const std::string core = Text::fromUtf32(core32);
    const std::vector<std::string> chars = Text::graphemes(core);
    // Applies in every language: "네." has the core "네", a single character, and is noise.
    if (chars.size() <= 1) return true;

    if (language == "ko") {
        // The length limit protects longer sentences that merely mention one of these words.
        if (chars.size() <= 20) {
            for (std::string_view fragment : fillerFragments) {
                if (core.find(fragment) != std::string::npos) return true;
            }
        }
        for (std::string_view pattern : exactNoisePatterns) {
            if (core == pattern) return true;
        }
        if (isConfirmedAttractor(core)) return true;
    }

    if (hasCharacterLoop(chars)) return true;
    const std::vector<std::string> words = blankWords(core);
    if (hasWordRepetition(words)) return true;
    // The script check counts everything but Hangul and ASCII letters as foreign, so languages
    // written otherwise must not reach it.
    if ((language == "ko" || language == "en") && failsScriptCheck(core32, words)) return true;
    return false;
}

bool isLowConfidence(float avgNoSpeechProb, float avgLogProb, int segmentCount) {
    // Without segments there are no averages to judge.
    if (segmentCount < 1) return false;
    if (avgNoSpeechProb > 0.85f) return true;
    // A middling no-speech probability needs a poor log probability beside it: 0.7 with -1.2 is
    // low confidence, 0.7 with -0.5 is not.
    return avgLogProb < -1.0f && avgNoSpeechProb > 0.6f;
}

std::string stripTailHallucination(std::string_view text, std::string_view language) {
    if (text.empty() || language != "ko") return std::string(text);
    // "좋은 하루 시청해 주셔서 감사합니다." becomes "좋은 하루", and a text that is only such a phrase becomes empty.
    // The loop below also removes trailing blanks when nothing matched.
    std::string result = tailRegex().replaceAll(text, "");
    while (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

}  // namespace NoiseFilter

}  // namespace qor
