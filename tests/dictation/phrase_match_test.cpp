/*
 * Checks how a spoken phrase is cut from the start of a transcript and what is left of the text
 * after it. Matching ignores case, blanks and marks, but the phrase has to end where a word ends.
 */
#include "dictation/phrase_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

TEST(PhraseMatchTest, StripLeadingPhrase) {
    struct Case {
        const char* name;
        const char* text;
        const char* phrase;
        // No value means the text does not start with the phrase; an empty string means it does
        // and nothing follows. The two must stay distinct.
        std::optional<std::string> rest;
    };
    // Marks right after the phrase go up to the first blank, and what follows that blank stays:
    // `입력 시작, ... 오늘` leaves `... 오늘`. An opening quote stays even without a blank before it. The
    // rest's first letter becomes a capital when the transcript started with one: `Start typing,
    // hello` leaves `Hello`, while `start typing, hello` leaves `hello`. A word with capitals of
    // its own, such as `iPhone`, is left alone.
    const Case cases[] = {
        {"call word then words", "입력 시작 오늘 회의", "입력 시작", "오늘 회의"},
        {"call word alone", "입력 시작", "입력 시작", ""},
        {"call word alone with a full stop", "입력 시작.", "입력 시작", ""},
        {"call word glued to more letters", "입력 시작하자", "입력 시작", std::nullopt},
        {"marks inside and after the call word", "입력, 시작! 오늘 회의  ", "입력 시작",
         "오늘 회의"},
        {"an opening quote after the call word stays", "입력 시작 “인용문”", "입력 시작",
         "“인용문”"},
        {"an opening bracket after the call word stays", "입력 시작, (참고)", "입력 시작",
         "(참고)"},
        {"blanks around the rest", "입력시작   메일 보내  ", "입력 시작", "메일 보내"},
        {"line break after the call word", "입력 시작\n다음 줄", "입력 시작", "다음 줄"},
        {"different text", "출력 시작 오늘", "입력 시작", std::nullopt},
        {"text shorter than the phrase", "입력", "입력 시작", std::nullopt},
        {"phrase of punctuation only", "입력 시작", "...", std::nullopt},
        {"phrase in the middle does not count", "오늘 입력 시작", "입력 시작", std::nullopt},
        {"latin words in another case", "Start typing, hello", "start typing", "Hello"},
        {"latin words exact case", "start typing, hello", "start typing", "hello"},
        {"a saved phrase in capitals", "okay listen, send it", "OKAY LISTEN", "send it"},
        {"a capital at the transcript's start starts the rest", "Okay listen, send the report.", "okay listen",
         "Send the report."},
        {"a word with capitals of its own stays", "Okay listen, iPhone photos", "okay listen", "iPhone photos"},
        {"a capital after an opening quote", "Okay listen, “quoted” words", "okay listen", "“Quoted” words"},
        {"a rest in capitals already", "Okay listen, Berlin", "okay listen", "Berlin"},
        {"a stop phrase with its full stop", "Okay stop.", "okay stop", ""},
        {"german call phrase", "Hallo Computer, los", "hallo computer", "Los"},
        {"sharp s against its folded spelling", "Straße frei, bitte", "strasse frei", "Bitte"},
        {"full-width letters", "ＯＫＡＹ listen go", "okay listen", "Go"},
        {"a different case still ends at a word's end", "Okay listener go", "okay listen",
         std::nullopt},
        {"a minus sign after the blank stays", "입력 시작 -5도입니다", "입력 시작", "-5도입니다"},
        {"a hash sign after the blank stays", "입력 시작 #태그 달기", "입력 시작", "#태그 달기"},
        {"an at sign after the blank stays", "입력 시작 @민수 안녕", "입력 시작", "@민수 안녕"},
        {"a straight quote after the blank stays", "입력 시작 \"인용\" 입니다", "입력 시작",
         "\"인용\" 입니다"},
        {"a curly opening quote right after the call word stays", "입력 시작“인용”",
         "입력 시작", "“인용”"},
        {"marks after the call word and its blank stay", "입력 시작, ... 오늘", "입력 시작",
         "... 오늘"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares optionals, so a missing result does not equal an empty rest.
        EXPECT_EQ(PhraseMatch::stripLeadingPhrase(c.text, c.phrase), c.rest);
    }
}

}  // namespace
}  // namespace qor
