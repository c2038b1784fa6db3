/*
 * Pins down how a short spoken answer becomes allow, deny or unclear, and how the echo of a spoken
 * question is separated from the answer that follows it. The classifier tests are tables of
 * utterance and expected verdict, run through one shared loop. A few extra expectations rule out
 * only a permission, because there a refusal and an unclear result are equally acceptable. The
 * echo test passes a question and a take to QuestionEcho and expects either the remaining answer
 * or nullopt when only echo was heard.
 */
#include "agent/agent_yes_no.h"
#include "agent/question_echo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

struct Case {
    const char* text;
    AgentYesNo expected;
};

// Takes a half-open range so that tables of different lengths can share it. EXPECT_EQ does not
// stop the loop, so one run reports every wrong row, and the trace names the utterance that
// failed.
void check(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->text);
        EXPECT_EQ(AgentYesNoClassifier::classify(c->text), c->expected);
    }
}

TEST(AgentYesNoTest, KoreanAnswers) {
    const Case cases[] = {
        {"네", AgentYesNo::allow},          {"네네", AgentYesNo::allow},
        {"예, 해주세요", AgentYesNo::allow}, {"좋 아 !", AgentYesNo::allow},
        {"그래 진행해", AgentYesNo::allow},  {"응", AgentYesNo::allow},
        {"아니요", AgentYesNo::deny},        {"안 돼요", AgentYesNo::deny},
        {"안해", AgentYesNo::deny},          {"네 아니요", AgentYesNo::deny},
        {"하지 마", AgentYesNo::deny},       {"취소해", AgentYesNo::deny},
        {"어", AgentYesNo::allow},           {"어 어", AgentYesNo::allow},
        // A hesitation or a negated consent is never a permission.
        {"음", AgentYesNo::unclear},         {"어 글쎄", AgentYesNo::unclear},
        {"글쎄요 좋아요", AgentYesNo::unclear}, {"잠깐만", AgentYesNo::unclear},
        {"안 좋아", AgentYesNo::unclear},    {"안 괜찮아", AgentYesNo::unclear},
    };
    check(std::begin(cases), std::end(cases));
    // Two of these are also in the table as unclear, but "안 그래" appears only here: it may come out
    // as deny or unclear. What matters is that the yes word after the negation does not win.
    for (const char* negated : {"안 좋아", "안 괜찮아", "안 그래"}) {
        SCOPED_TRACE(negated);
        EXPECT_NE(AgentYesNoClassifier::classify(negated), AgentYesNo::allow);
    }
}

TEST(AgentYesNoTest, EnglishAnswers) {
    const Case cases[] = {
        {"Yes", AgentYesNo::allow},                  {"OK, go ahead", AgentYesNo::allow},
        {"sure, proceed.", AgentYesNo::allow},       {"Don't do it", AgentYesNo::deny},
        {"please do not", AgentYesNo::deny},         {"no way", AgentYesNo::deny},
        {"Nope!", AgentYesNo::deny},                 {"yes no", AgentYesNo::unclear},
        {"okay but don't delete", AgentYesNo::unclear}, {"I'm not sure", AgentYesNo::unclear},
        {"wait", AgentYesNo::unclear},               {"maybe okay", AgentYesNo::unclear},
        {"hmm", AgentYesNo::unclear},
    };
    check(std::begin(cases), std::end(cases));
    // Kept out of the table because deny and unclear are both acceptable for it; only a permission
    // would be wrong.
    EXPECT_NE(AgentYesNoClassifier::classify("not okay"), AgentYesNo::allow);
}

TEST(AgentYesNoTest, NothingReadableOrAnotherLanguageIsUnclear) {
    const Case cases[] = {{"", AgentYesNo::unclear}, {"?!…", AgentYesNo::unclear}, {"   ", AgentYesNo::unclear},
                          {"bonjour", AgentYesNo::unclear}};
    check(std::begin(cases), std::end(cases));
    // Squashing removes spaces and punctuation, also inside a word, and leaves the letters joined.
    // That is how an answer the recogniser split, such as "좋 아 !" in the Korean table, can still
    // be read as one word.
    EXPECT_EQ(AgentYesNoClassifier::squash("좋 아, ok!"), "좋아ok");
    // Words come out in lower case, and both the apostrophe and the hyphen split them. "Don't"
    // therefore arrives as "don" and "t", so a rule that looks for the single word "don't" in this
    // list would not match.
    EXPECT_EQ(AgentYesNoClassifier::words("Don't STOP-now"), (std::vector<std::string>{"don", "t", "stop", "now"}));
}

TEST(AgentYesNoTest, AFillerOfAnyInterfaceLanguageIsNeverAYes) {
    // What people say while they think, in the 21 interface languages, as a recogniser writes
    // it: alone, trailing off, drawn out and doubled. None of it may allow a command.
    const char* const fillers[] = {
        "어", "음", "으음", "아", "에", "저기", "그러니까",                        // ko
        "um", "uh", "uhm", "er", "erm", "hmm", "ah", "eh", "mm", "well",         // en
        "えーと", "えっと", "ええと", "あのー", "うーん", "えー", "まあ", "そのー",   // ja
        "嗯", "呃", "额", "那个", "这个",                                         // zh
        "即係", "嗰個", "咁",                                                    // yue
        "este", "pues", "em", "mmm",                                            // es
        "apa", "macam",                                                         // ms
        "é", "hum", "ahn", "tipo", "então", "né",                               // pt
        "euh", "bah", "ben", "bof",                                             // fr
        "äh", "ähm", "öhm", "naja", "also",                                     // de
        "э", "эм", "эээ", "ну", "ммм",                                          // ru
        "เอ่อ", "อืม", "แบบว่า",                                                  // th
        "ờ", "ừm", "à", "thì",                                                  // vi
        "उम्म", "अं", "मतलब",                                                     // hi
        "يعني", "اممم", "إمم",                                                  // ar
        "ehm", "cioè", "allora", "beh", "mah",                                  // it
        "nou", "dus",                                                           // nl
        "öh", "alltså", "liksom",                                               // sv
        "anu", "gitu",                                                          // id
        "ııı", "şey", "eee", "yani", "hani",                                    // tr
        "yyy", "znaczy", "jakby",                                               // pl
    };
    for (const char* filler : fillers) {
        // The copy into std::string is needed for the concatenations below, since a char pointer
        // and a literal cannot be added.
        const std::string word = filler;
        // For "um" this gives "um…", "um...", "um~", "um um…" and "um?". The doubled form keeps
        // its ellipsis on purpose: "어 어" without one is a yes in the Korean table, while "어 어…"
        // must not be.
        for (const std::string& said : {word + "…", word + "...", word + "~", word + " " + word + "…", word + "?"}) {
            SCOPED_TRACE(said);
            EXPECT_NE(AgentYesNoClassifier::classify(said), AgentYesNo::allow);
        }
        // "어" is both a filler and a plain Korean yes, so only its bare form is exempt here. Its
        // trailing and doubled forms have already been checked by the loop above.
        if (word != "어") {
            SCOPED_TRACE(word);
            EXPECT_NE(AgentYesNoClassifier::classify(word), AgentYesNo::allow);
        }
    }
    // The yes words stay yes words, also with a filler before them or trailing off.
    const Case cases[] = {
        {"어…", AgentYesNo::unclear},   {"어...", AgentYesNo::unclear},  {"어~", AgentYesNo::unclear},
        {"음… 어…", AgentYesNo::unclear}, {"어", AgentYesNo::allow},     {"네…", AgentYesNo::allow},
        {"어, 해", AgentYesNo::allow},   {"yes...", AgentYesNo::allow},  {"어… 아니", AgentYesNo::deny},
    };
    // The ellipsis alone does not make an answer unclear: "어…" loses its permission, but "네…" and
    // "yes..." keep theirs. A filler in front gives way to what follows, so "어, 해" allows and "어…
    // 아니" denies.
    check(std::begin(cases), std::end(cases));
}

TEST(QuestionEchoTest, ATakeInTheQuestionsLastSecondKeepsWhatFollowsTheQuestionsClosingWords) {
    // The rows mark the limits of echo removal. Matching ignores case and punctuation, so "npm
    // test allow it" is all echo. "web" stays because it opens the question instead of closing it.
    // "yes or no? Yes" comes back whole because it contains a refusal word, whereas "yes or" is
    // dropped when the question ends on it.
    const struct {
        const char* question;
        const char* take;
        std::optional<std::string> answer;  // nullopt: the question's echo
    } cases[] = {
        {"web asks for permission: Bash: npm test. Allow it?", "Yes.", "Yes."},
        {"web asks for permission: Bash: npm test. Allow it?", "No, deny it.", "No, deny it."},
        {"web asks for permission: Bash: npm test. Allow it?", "Allow it?", std::nullopt},
        {"web asks for permission: Bash: npm test. Allow it?", "npm test allow it", std::nullopt},
        {"web asks for permission: Bash: npm test. Allow it?", "", std::nullopt},
        // The echo heard first comes off, so that its "allow" cannot count as the user's.
        {"web asks for permission: Bash: npm test. Allow it?", "allow it. Hmm", "Hmm"},
        {"web asks for permission: Bash: npm test. Allow it?", "ALLOW IT — no!", "no!"},
        // Only the closing words can be heard in the last second.
        {"web asks for permission: Bash: npm test. Allow it?", "web", "web"},
        {"web 이 권한을 요청해요: Bash: npm test. 허용할까요?", "허용할까요? 네", "네"},
        {"web 이 권한을 요청해요: Bash: npm test. 허용할까요?", "허용할까요", std::nullopt},
        // A refusal is never taken for the echo, even where the question ended on its word.
        {"Should I push to main? Yes or no?", "No, not yet.", "No, not yet."},
        {"Should I push to main? Yes or no?", "No.", "No."},
        {"Should I push to main? Yes or no?", "or no", "or no"},
        {"Should I push to main? Yes or no?", "yes or no? Yes", "yes or no? Yes"},
        {"Bash: git commit --no-verify. Allow it?", "No, don't.", "No, don't."},
        {"Should I push to main? Yes or no?", "Sure, push it.", "Sure, push it."},
        {"Should I push to main? Yes or", "yes or", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.question) + " / " + c.take);
        // Compares optionals, so nullopt and an empty string are different results: an empty take
        // must give nullopt.
        EXPECT_EQ(QuestionEcho::answerPart(c.question, c.take), c.answer);
    }
}

}  // namespace
}  // namespace qor
