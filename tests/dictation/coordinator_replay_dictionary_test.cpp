// Replays of streamed takes with a replacement dictionary, through the real coordinator: an
// entry of several words whose first word a live commit could type before the rest was heard
// (the first commit of a take, a pause right after that word) gets its replacement as a pasted
// take does, and a word that only begins a key types as said once the key is ruled out.
#include "replay_campaign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qor {
namespace {

using testing::ScriptedRecogniser;
using testing::ScriptedWord;
using testing::scriptedWords;

// The campaign's fixture: the real coordinator on the simulated desktop, a key monitor installed.
class CoordinatorReplayDictionaryTest : public testing::CoordinatorReplayCampaignTest {};

TEST_F(CoordinatorReplayDictionaryTest, AnEntryOfSeveralWordsIsReplacedWhereverItsFirstWordWasHeard) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::size_t pauseBefore;  // a pause before this word (none past the end)
        const char* field;
    };
    const Case cases[] = {
        {"the first commit reaches the key's first word", {"Tight", "need", "k", "eight", "s", "client", "today."},
         99, "Tight need Kubernetes client today."},
        {"a pause right after the key's first word", {"We", "run", "k", "eight", "s", "clusters", "daily."}, 3,
         "We run Kubernetes clusters daily."},
        {"a pause inside the key", {"Deploy", "the", "k", "eight", "s", "nodes", "now."}, 4,
         "Deploy the Kubernetes nodes now."},
        {"a key ruled out by the next word", {"Plan", "k", "nine", "units", "soon", "please."}, 2,
         "Plan k nine units soon please."},
        {"a key of Korean words", {"오늘", "깃", "허브", "저장소를", "확인해", "주세요."}, 2, "오늘 GitHub 저장소를 확인해 주세요."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator([](Settings& s) {
            s.autoEnterDelay = -1;
            s.userDictionary = {{"k eight s", "Kubernetes"}, {"깃 허브", "GitHub"}};
        });
        std::vector<ScriptedWord> timeline = scriptedWords(c.words, 0.6, 0.45);
        for (std::size_t i = c.pauseBefore; i < timeline.size(); ++i) {
            timeline[i].start += 0.5;
            timeline[i].end += 0.5;
        }
        recogniser->words = timeline;
        speakScript();
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), c.field);
    }
}

}  // namespace
}  // namespace qor
