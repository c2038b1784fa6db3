// Replays of takes whose final writes some words differently from the live passes, through the
// real coordinator: numbers in digits for number words, compounds joined or split, words with
// an inner apostrophe or hyphen, words the recogniser split at another place, and scripts whose
// words are only found by their dictionary. The typed words stay as typed; every word of the
// final after them is typed once, none twice, and no letter of a word is left over. Every way
// the final is reconciled says so in one log line.
#include "replay_campaign.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::LogCapture;
using testing::ScriptedRecogniser;

struct CountCase {
    const char* name;
    const char* language;
    std::vector<std::string> live;
    const char* final;
    const char* field;
    const char* joiner = " ";
};

class CoordinatorReplayCountsTest : public testing::CoordinatorReplayCampaignTest {
protected:
    void restart(const std::string& language) {
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator([&](Settings& s) {
            s.language = language;
            s.autoEnterDelay = -1;
        });
    }
    /// Plays each case as a take typed live and a final of the whole take; checks the field and
    /// that the reconciliation wrote one line.
    void playCases(const std::vector<CountCase>& cases) {
        for (const CountCase& c : cases) {
            SCOPED_TRACE(c.name);
            restart(c.language);
            LogCapture log;
            // Tail decodes hear nothing that joins the typed words: the final is the whole take's.
            EXPECT_EQ(playWithWholeTakeFinal(c.live, c.final, "hm", c.joiner), c.field);
            const std::vector<std::string> lines = log.lines();
            const auto reconciled = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.rfind("실시간 finalize", 0) == 0;
            });
            EXPECT_EQ(reconciled, 1) << log.text();
        }
    }
};


TEST_F(CoordinatorReplayCountsTest, ATypedWordStandsForSeveralFinalWordsAndBack) {
    const std::vector<CountCase> cases = {
        {"a version in digits", "en", {"Please", "install", "version", "two", "point", "one"},
         "Please install v2.1 tonight.", "Please install version two point one tonight."},
        {"a number in digits", "en", {"Add", "twenty", "five"}, "Add 25 more boxes.",
         "Add twenty five more boxes."},
        {"a time in digits", "en", {"Meet", "at", "ten", "thirty"}, "Meet at 10:30 near the gate.",
         "Meet at ten thirty near the gate."},
        {"an address joined", "en", {"Write", "to", "anna", "at", "example", "dot", "com"},
         "Write to anna@example.com before Friday.", "Write to anna at example dot com before Friday."},
        {"two typed words for one final word", "en", {"We", "wait", "before", "the", "laid"},
         "We wait before delayed at noon.", "We wait before the laid at noon."},
        {"one typed word for two final words", "en", {"Pay", "the", "bill,", "nitrate"},
         "Pay the bill, night rate probably new.", "Pay the bill, nitrate probably new."},
        {"digits typed, words in the final", "en", {"Order", "25"}, "Order twenty five chairs today.",
         "Order 25 chairs today."},
        {"a hyphenated word split by the passes", "en", {"It", "is", "well", "known"},
         "It is well-known by now.", "It is well known by now."},
        {"a compound joined", "de", {"Die", "Geschwindigkeits", "Begrenzung"},
         "Die Geschwindigkeitsbegrenzung gilt ab morgen.", "Die Geschwindigkeits Begrenzung gilt ab morgen."},
        {"a compound split", "de", {"Die", "Geschwindigkeitsbegrenzung"},
         "Die Geschwindigkeits Begrenzung gilt ab morgen.", "Die Geschwindigkeitsbegrenzung gilt ab morgen."},
        {"a German date in digits", "de", {"Bis", "zum", "dritten", "Mai"}, "Bis zum 3. Mai bleibt alles.",
         "Bis zum dritten Mai bleibt alles."},
        {"a Korean word split by the passes", "ko", {"점심", "다", "시"}, "점심 다시 먹고 내일 연락 드릴게요.",
         "점심 다 시 먹고 내일 연락 드릴게요."},
        {"a Korean count in digits", "ko", {"회의는", "십", "분"}, "회의는 10분 뒤에 시작합니다.",
         "회의는 십 분 뒤에 시작합니다."},
        {"a Dutch word with an inner apostrophe", "nl", {"Het", "was", "zon"}, "Het was zo'n mooie dag.",
         "Het was zon mooie dag."},
        {"a Dutch apostrophe for two typed words", "nl", {"Het", "was", "de", "zon"},
         "Het was zo'n mooie dag vandaag.", "Het was de zon mooie dag vandaag."},
        {"a Turkish suffix after an apostrophe", "tr", {"Yarın", "istanbula"}, "Yarın İstanbul'a gidiyoruz.",
         "Yarın istanbula gidiyoruz."},
        {"a take whose final wrote many words shorter before the typed end", "en",
         {"install", "version", "two", "point", "one", "at", "ten", "thirty", "for", "anna", "at", "example",
          "dot", "com", "with", "twenty", "five", "seats", "please"},
         "install v2.1 at 10:30 for anna@example.com with 25 seats please, then call back soon.",
         "install version two point one at ten thirty for anna at example dot com with twenty five seats please, "
         "then call back soon."},
        {"no run with a word of one letter", "es", {"vamos", "a", "sevillana"}, "vamos a Sevilla a tiempo.",
         "vamos a sevillana a tiempo."},
        {"no run with words whose letters the typed word lacks", "de", {"heuter", "Mittagessens"},
         "heute Mittagessen es es Sitzung bitte.", "heuter Mittagessens es es Sitzung bitte."},
        {"Thai words found by the dictionary", "th", {"ส่ง", "รายการ"}, "ส่งรายงานเที่ยงนี้", "ส่งรายการเที่ยงนี้", ""},
    };
    playCases(cases);
}


// Each way the final is reconciled with the typed text writes one line: the final going on
// from the typed text, closing it with a mark, adding nothing, joining at an exact seam, and
// the alignment of words heard differently.
TEST_F(CoordinatorReplayCountsTest, EveryWayTheFinalIsReconciledWritesOneLine) {
    const std::vector<CountCase> cases = {
        {"the final goes on from the typed words", "en", {"the", "garden", "report"},
         "the garden report arrives tomorrow.", "the garden report arrives tomorrow."},
        {"the final closes the typed words", "en", {"the", "garden", "report"}, "the garden report.",
         "the garden report."},
        {"the final adds nothing", "en", {"the", "garden", "report"}, "the garden report", "the garden report"},
        {"an exact seam after a word heard differently", "en", {"a", "gardens", "report", "window"},
         "the garden report window opens soon.", "a gardens report window opens soon."},
        {"the words aligned one by one", "en", {"budget", "travels", "rockets"},
         "budget travel rocket silver castle.", "budget travels rockets silver castle."},
    };
    playCases(cases);
}

}  // namespace
}  // namespace qor
