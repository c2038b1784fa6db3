#include "agent/agent_yes_no.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

struct Case {
    const char* text;
    AgentYesNo expected;
};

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
    EXPECT_NE(AgentYesNoClassifier::classify("not okay"), AgentYesNo::allow);
}

TEST(AgentYesNoTest, NothingReadableOrAnotherLanguageIsUnclear) {
    const Case cases[] = {{"", AgentYesNo::unclear}, {"?!…", AgentYesNo::unclear}, {"   ", AgentYesNo::unclear},
                          {"bonjour", AgentYesNo::unclear}};
    check(std::begin(cases), std::end(cases));
    EXPECT_EQ(AgentYesNoClassifier::squash("좋 아, ok!"), "좋아ok");
    EXPECT_EQ(AgentYesNoClassifier::words("Don't STOP-now"), (std::vector<std::string>{"don", "t", "stop", "now"}));
}

}  // namespace
}  // namespace qor
