/*
 * Pins the limits of the text filters that drop or shorten a recognised transcript: too much
 * speech for the duration, noise and loops, low model confidence, and Korean closing phrases at
 * the end. Each table has rows on both sides of a limit, so a changed threshold fails at a named
 * row. The final-text table goes through verdictOf, which runs two filters in turn; the other
 * filters are called directly.
 */
#include "dictation/noise_filter.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace qor {
namespace {

enum class Verdict { ok, rate, noise };

// The order the final passes apply the two text filters.
Verdict verdictOf(const std::string& text, const std::string& language, double durSec) {
    // A text that fails both filters counts as rate, because this check returns first. A row
    // expecting noise therefore also proves that its speech rate is within the limit.
    if (NoiseFilter::exceedsSpeechRate(text, durSec)) return Verdict::rate;
    if (NoiseFilter::isNoise(text, language)) return Verdict::noise;
    return Verdict::ok;
}

const char* name(Verdict v) {
    switch (v) {
        case Verdict::ok: return "ok";
        case Verdict::rate: return "rate";
        case Verdict::noise: return "noise";
    }
    return "?";
}

class NoiseFilterTest : public qor::testing::PlatformTest {};

// Repeated word groups are judged by their share of the text. Over overlapping three-word windows,
// `one two three` said three times fills 3 of 7 windows, about 43 percent; one more word makes it
// 3 of 8, 37.5 percent, below the 40 percent the row names.
TEST_F(NoiseFilterTest, FinalTextVerdicts) {
    struct Case {
        const char* name;
        // Owned text, unlike the other strings, since some rows build theirs by repeating a phrase
        // in a lambda.
        std::string text;
        // The same text can change its verdict with the language: digits alone are noise in `en`
        // and pass in `ja`.
        const char* language;
        // Zero and negative durations never exceed the rate: 60 letters and more words in 0
        // seconds still pass.
        double durSec;
        Verdict verdict;
    };
    // For English the limit is 30 letters per second plus 9, blanks not counted. In 1 second 39
    // letters pass and 40 fail. The 12-word budget sentence has 60 letters in 2.4 seconds, where
    // 30 * 2.4 + 9 = 81 are allowed; the English loop has 8 * 31 = 248 letters in 3 seconds
    // against 99. Korean and Japanese stop at 13 characters in 1 second.
    const Case cases[] = {
        // Speech rate.
        {"Korean 13 characters in 1 s is the limit", "가나다라마바사아자차카타파", "ko", 1.0, Verdict::ok},
        {"Korean 14 characters in 1 s exceed it", "가나다라마바사아자차카타파하", "ko", 1.0, Verdict::rate},
        {"blanks and marks are not counted", "가나다 라마바. 사아자, 차카(타)파!", "ko", 1.0, Verdict::ok},
        {"quotes and tildes are not counted", "“가나다” ‘라마바’ 사아자~ 차카타파", "ko", 1.0, Verdict::ok},
        {"Japanese uses the Korean rate", "あいうえおかきくけこさしす", "ja", 1.0, Verdict::ok},
        {"Japanese 14 characters exceed", "あいうえおかきくけこさしすせ", "ja", 1.0, Verdict::rate},
        {"English allows 30 letters a second and 9 more", "abcdefghij klmnopqrstu vwxyzabcd fghijklmn", "en", 1.0, Verdict::ok},
        {"English 40 letters in 1 s exceed", "abcdefghij klmnopqrstu vwxyzabcd fghijklmno", "en", 1.0, Verdict::rate},
        // Ordinary fast speech in every script, at the top of its pace.
        {"Thai at 6.5 syllables a second", "พรุ่งนี้เช้าเราจะไปสถานีกับลูกแล้วขึ้นรถไฟเข้าเชียงใหม่", "th", 2.7, Verdict::ok},
        {"Thai tone and vowel marks are not sounds of their own", "ที่นี้ที่นี้ ขึ้นไปนี้", "th", 1.2, Verdict::ok},
        {"English at 300 words a minute", "please send the quarterly budget report to the finance team before noon", "en", 2.4, Verdict::ok},
        {"Russian said fast", "сегодня утром мы едем на вокзал вместе с детьми потом садимся на поезд", "ru", 2.6, Verdict::ok},
        {"German compounds said fast", "die Geschwindigkeitsbegrenzung am Bahnhofsvorplatz gilt heute", "de", 2.2, Verdict::ok},
        {"Hindi said fast", "कल सुबह हम स्टेशन जाएंगे बच्चों के साथ फिर ट्रेन से दिल्ली", "hi", 2.0, Verdict::ok},
        {"English words inside Japanese weigh as letters", "Pythonでスクリプトを書いてGitHubにpushします", "ja", 2.2, Verdict::ok},
        {"the Japanese full stop is not said", "あいうえおかきくけこさしす。", "ja", 1.0, Verdict::ok},
        // The recogniser's loops are still far beyond any pace.
        {"a Thai loop", [] { std::string s; for (int i = 0; i < 12; ++i) s += "ขอบคุณที่รับชมนะครับ"; return s; }(), "th", 3.0, Verdict::rate},
        {"an English loop", [] { std::string s; for (int i = 0; i < 8; ++i) s += "thank you for watching and subscribe "; return s; }(), "en", 3.0, Verdict::rate},
        {"a Russian loop", [] { std::string s; for (int i = 0; i < 6; ++i) s += "продолжение следует спасибо за просмотр "; return s; }(), "ru", 3.0, Verdict::rate},
        {"a Korean loop with Latin letters", "시청해주셔서감사합니다 subscribe 시청해주셔서감사합니다 subscribe 시청해주셔서감사합니다", "ko", 2.0, Verdict::rate},
        {"duration 0 never exceeds", std::string(60, 'x') + " and more words here", "en", 0.0, Verdict::ok},
        {"negative duration never exceeds", "가나다라마바사아자차카타파하거너더", "ko", -1.0, Verdict::ok},
        // Short cores.
        {"one syllable and a full stop", "네.", "ko", 1.0, Verdict::noise},
        {"only marks", " ...!? ", "en", 1.0, Verdict::noise},
        {"two characters pass", "ok", "en", 1.0, Verdict::ok},
        // Character loops.
        {"two-syllable unit six times in 12 characters", "와우와우와우와우와우와우", "ko", 3.0, Verdict::noise},
        {"the same unit in 11 characters is not looped", "와우와우와우와우와우와", "ko", 3.0, Verdict::ok},
        {"five-character unit four times", "abcdeabcdeabcdeabcde", "de", 3.0, Verdict::noise},
        {"loop with a different tail still counts", "hahahahahahaX", "en", 3.0, Verdict::noise},
        // Word repetition.
        {"four identical English words", "hello hello hello hello", "en", 3.0, Verdict::noise},
        {"two of four words repeated", "hello world hello there", "en", 3.0, Verdict::ok},
        {"case does not hide repetition", "Yes yes YES yes", "en", 3.0, Verdict::noise},
        {"a repeated two-word group", "I am I am I am ok fine", "en", 3.0, Verdict::noise},
        {"a repeated three-word group", "one two three one two three one two three", "fr", 5.0, Verdict::noise},
        {"one word more dilutes the group below 40 percent", "one two three one two three one two three go", "fr", 5.0, Verdict::ok},
        // Script check (ko and en only).
        {"Japanese is never script-checked", "12345 678", "ja", 3.0, Verdict::ok},
        {"English digits only count nothing", "12345 678", "en", 3.0, Verdict::noise},
        {"Cyrillic in Korean", "안녕 привет мир", "ko", 3.0, Verdict::noise},
        {"accented English stays within 30 percent", "café au lait", "en", 3.0, Verdict::ok},
        {"mixed-script words", "안녕hello 반가워world", "ko", 3.0, Verdict::noise},
        {"Korean and English words apart", "안녕 hello 반가워 world", "ko", 3.0, Verdict::ok},
        // Korean phrases.
        {"short filler fragment", "구독 부탁", "ko", 3.0, Verdict::noise},
        {"filler fragment in a long text is not tested",
         "오늘 회의에서 구독 서비스 가격을 논의했습니다", "ko", 5.0, Verdict::ok},
        {"filler fragment only for Korean", "www.example.com", "en", 3.0, Verdict::ok},
        {"exact noise phrase with its full stop", "감사합니다.", "ko", 3.0, Verdict::noise},
        {"exact noise phrase inside more text", "정말 감사합니다", "ko", 3.0, Verdict::ok},
        {"attractor in a long text", "이번 주에 예약한 회의실 취소하고 새 회의실 예약을 해줘", "ko", 5.0, Verdict::noise},
        {"four attractor words", "퀜브룩 코덱스로 파인튜닝하고 바이브코딩 하자", "ko", 5.0, Verdict::noise},
        {"ordinary Korean sentence", "내일 오후 세 시에 회의가 있어요", "ko", 3.0, Verdict::ok},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(name(verdictOf(c.text, c.language, c.durSec)), name(c.verdict));
    }
}

TEST_F(NoiseFilterTest, ConfidenceRule) {
    struct Case {
        const char* name;
        float noSpeech;
        float logProb;
        int segments;
        bool low;
    };
    // Low means no-speech above 0.85, or above 0.6 together with a log probability below -1.0;
    // values exactly on a limit are not low, and zero segments overrides both. The limits need
    // float precision: 0.85f is slightly larger than the double 0.85, so comparing it against a
    // double would turn the row at 0.85 low.
    const Case cases[] = {
        {"no segments is never low", 0.99f, -5.0f, 0, false},
        {"no-speech above 0.85", 0.86f, 0.0f, 1, true},
        {"no-speech at 0.85", 0.85f, 0.0f, 1, false},
        {"poor log probability with likely silence", 0.61f, -1.01f, 2, true},
        {"log probability at -1.0", 0.7f, -1.0f, 2, false},
        {"no-speech at 0.6", 0.6f, -2.0f, 2, false},
        {"confident speech", 0.1f, -0.2f, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoiseFilter::isLowConfidence(c.noSpeech, c.logProb, c.segments), c.low);
    }
}

TEST_F(NoiseFilterTest, KoreanTailPhraseStrip) {
    struct Case {
        const char* name;
        const char* text;
        const char* language;
        // Empty when the phrase was the whole text. A phrase followed by more words stays, and so
        // does one in a language other than `ko`.
        const char* expected;
    };
    const Case cases[] = {
        {"outro with blank and mark", "회의 끝 시청해 주셔서 감사합니다!", "ko", "회의 끝"},
        {"outro with several marks and blanks", "오늘은 여기까지 다음 영상에서 만나요 ~ … ", "ko",
         "오늘은 여기까지"},
        {"outro alone", "구독과 좋아요 부탁드립니다.", "ko", ""},
        {"outro not at the end", "시청해 주셔서 감사합니다 그리고", "ko",
         "시청해 주셔서 감사합니다 그리고"},
        {"other languages unchanged", "회의 끝 시청해 주셔서 감사합니다!", "ja",
         "회의 끝 시청해 주셔서 감사합니다!"},
        {"empty text", "", "ko", ""},
        {"trailing blanks go only with a match", "회의 끝  ", "ko", "회의 끝"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoiseFilter::stripTailHallucination(c.text, c.language), c.expected);
    }
}

TEST_F(NoiseFilterTest, Tables) {
    // The size of the table and of one entry are fixed here, so adding a fragment, or moving
    // entries around index 12, can require new numbers in these two lines.
    EXPECT_EQ(std::size(NoiseFilter::fillerFragments), 27u);
    EXPECT_EQ(NoiseFilter::fillerFragments[12].size(), 7u);
    EXPECT_TRUE(NoiseFilter::isConfirmedAttractor("이번주에 예약한 거 취소 해줘"));
    // The ending decides: the same sentence with `취소 해줘` is confirmed and with `취소해` is not.
    EXPECT_FALSE(NoiseFilter::isConfirmedAttractor("이번주에 예약한 거 취소해"));
    // Three of the listed words are not enough; the final-text table has a row with four that is
    // noise.
    EXPECT_FALSE(NoiseFilter::isConfirmedAttractor("퀜브룩 코덱스 파인튜닝"));
}

}  // namespace
}  // namespace qor
