#pragma once

// The generated takes of the replay campaigns: word banks per language, a generator of takes
// with the recogniser's quirks and the user's acts between them, the word-level oracle that
// checks what the field holds, and the fixture that plays a case through the real coordinator.
#include "coordinator_replay_support.h"

#include "platform/cpu/sanitizers.h"
#include "output/user_dictionary.h"
#include "platform/desktop/key_event_monitors.h"

#include <string>
#include <vector>

namespace qor::testing {

struct Language {
    const char* code;
    const char* joiner;
    const char* fullStop;
    std::vector<std::string> words;
    std::vector<std::string> revised;  // how a recogniser mishears each word near a window's end
};

/// English, Korean, Japanese and German.
const std::vector<Language>& languages();
/// French, Spanish and Chinese: languages the first bank does not speak.
const std::vector<Language>& moreLanguages();
/// Both banks.
const std::vector<Language>& allLanguages();
/// Russian, Arabic, Hindi, Vietnamese, Thai, Turkish, Polish, Dutch and Indonesian: their own
/// scripts, spacing and marks (Thai without blanks, a Turkish suffix after an apostrophe, an
/// Indonesian plural with a hyphen).
const std::vector<Language>& worldLanguages();

/// A phrase the live passes hear as words and the final writes with another count of words: a
/// number, date, time, address or version in digits and marks, a compound joined or split, a
/// word with an inner apostrophe or hyphen, words the recogniser broke at another place.
struct Reworded {
    const char* language;
    const char* live;   // what the live passes hear
    const char* final;  // what the final writes
};
const std::vector<Reworded>& rewordedPhrases();
/// The languages that have `rewordedPhrases`: English, German, Korean, Dutch, Turkish, French.
const std::vector<Language>& rewordingLanguages();

/// What the user does after a take, before the next one.
enum class UserAct { nothing, typesAWord, switchesApplicationAndBack, clicksInTheField };

/// One generated take: its script, the recogniser's quirks, the final it hears.
struct GeneratedTake {
    std::vector<ScriptedWord> words;
    RecogniserQuirks quirks;
    double resumeAfterSec = -1;  // for a take after the first: quiet before it opens
    UserAct before = UserAct::nothing;  // for a take after the first: what the user did before it
    bool onStreamClock = false;          // a long take whose words go on across the length cap's cut
    int quietBlocksAfterCut = 0;         // for such a take: the voice dips for these blocks after the cut
};

// The word the user types between takes.
inline constexpr const char* kUserWord = " ok ";

struct GeneratedCase {
    unsigned seed = 0;
    const Language* language = nullptr;
    std::vector<GeneratedTake> takes;
    UserDictionary::Map dictionary{};  // the user's replacement dictionary while it plays
    std::string describe() const;
};

/// Which quirks the generator may use.
struct GeneratorScope {
    bool revisions = true;
    bool edgeCuts = true;
    bool windowStartNoise = true;
    bool droppedWords = true;
    bool failures = true;
    bool quickResumes = true;
    const std::vector<Language>* bank = nullptr;  // nullptr: `languages()`
    double minReachSec = 0.3;                     // the revision reach, when one is drawn
    double maxReachSec = 0.9;
    bool userActs = false;                        // users who type or switch between takes
    /// Words last at least as long as their letters take at the pace the speech-rate filter
    /// allows (long Thai and Hindi words said in 0.3 s are a recogniser's invention).
    bool paceByLetters = false;
    /// A word is said as one of the language's `rewordedPhrases` instead, with this chance.
    double rewordedChance = 0;
    /// The user's replacement dictionary; a word of the case that is one of its keys (or a
    /// phrase spoken as one) is typed as its value.
    UserDictionary::Map dictionary{};
    /// Phrases of several words, each the key of one of the `dictionary`'s entries, said in
    /// place of a word with the chance `dictionaryPhraseChance`.
    std::vector<std::string> dictionaryPhrases{};
    double dictionaryPhraseChance = 0;
};

GeneratedCase generate(unsigned seed, const GeneratorScope& scope);
/// The scope of the takes whose finals change the word count: `rewordingLanguages`, a word said
/// as one of their `rewordedPhrases` three times in ten.
GeneratorScope rewordingScope();
/// A recogniser that revises two words back (a revision reach of 1.4 to 2.2 s), in French, Spanish
/// and Chinese, with users who type or go to another application between takes.
GeneratorScope twoWordsBackScope();
/// English and Korean takes with a replacement dictionary of entries of one word and of several,
/// said anywhere in a take.
GeneratorScope dictionaryScope();

/// `minuteOrMoreDippingAfterTheCut`: the takes of `minuteOrMore`, their words as drawn there,
/// with the voice dipping for 1 to 12 blocks just after the length cap's cut.
enum class TakeLength { upToHalfAMinute, minuteOrMore, minuteOrMoreDippingAfterTheCut };
/// The property campaign's takes: revisions one and two words back, words said twice, passes
/// that hear only marks, pauses, quick resumes, the user's acts between takes, and (for
/// `minuteOrMore`) single takes of 60 to 150 s.
GeneratedCase generateProperty(unsigned seed, TakeLength length);

/// True when `typed` is the takes' finals in order, each word as said or, where the live passes
/// may have typed it before the final revised it, as one of the forms they heard.
bool typedAsFinal(const std::string& typed, const GeneratedCase& c);
/// The takes' words as said, joined as the language joins them.
std::string saidText(const GeneratedCase& c);
/// A positive number from the environment variable `name`, else `fallback`.
unsigned fromEnvironment(const char* name, unsigned fallback);

/// How many of a campaign's `seeds` this build plays: all of them, except under a sanitizer,
/// where every scenario costs several times as much (and the plain run has played them all):
/// the first quarter there.
constexpr unsigned seedsForThisBuild(unsigned seeds) {
#if defined(QOR_ADDRESS_SANITIZER) || defined(QOR_THREAD_SANITIZER)
    return seeds / 4 > 0 ? seeds / 4 : 1;
#else
    return seeds;
#endif
}

class CoordinatorReplayCampaignTest : public ReplayTest {
protected:
    CoordinatorReplayCampaignTest() {
        platform::KeyEventMonitors::install(&keys);
        desktop.launch(kOtherApp, false);
        desktop.activateBundle(kFrontApp);
    }
    ~CoordinatorReplayCampaignTest() override {
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        pump();
        platform::KeyEventMonitors::install(nullptr);
    }
    platform::SimulatedKeyEventMonitors keys;

    /// The user clicks into the field with the left button, at the end of its text; the press
    /// reaches the system-wide monitors as the pointer's own event.
    void userClicksInTheField() {
        desktop.click(1, typedIn(kFrontApp).size(), "", &keys);
        pump();
    }

    /// Plays the case on a fresh coordinator; returns what the field holds.
    std::string play(const GeneratedCase& c) {
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        recogniser->joiner = c.language->joiner;
        makeReplayCoordinator([&](Settings& s) {
            s.language = c.language->code;
            s.autoEnterDelay = -1;
            s.userDictionary = c.dictionary;
        });
        for (const GeneratedTake& take : c.takes) {
            if (take.resumeAfterSec >= 0) pauseFor(take.resumeAfterSec);
            switch (take.before) {
                case UserAct::nothing: break;
                case UserAct::typesAWord:
                    keys.deliverToOtherApplication({platform::MonitoredKeyEvent::Kind::keyDown, 0, 0, false});
                    desktop.setText(kFrontApp, typedIn(kFrontApp) + kUserWord);
                    break;
                case UserAct::clicksInTheField: userClicksInTheField(); break;
                case UserAct::switchesApplicationAndBack:
                    desktop.activateBundle(kOtherApp);
                    pump();
                    desktop.activateBundle(kFrontApp);
                    pump();
                    break;
            }
            recogniser->words = take.words;
            recogniser->quirks = take.quirks;
            recogniser->wordsOnStreamClock = take.onStreamClock;
            quietBlocksAfterCut = take.quietBlocksAfterCut;
            if (take.onStreamClock) {
                // The words count from where the stream is now.
                const double now = static_cast<double>(voice.position()) / Coordinator::kSampleRate;
                for (ScriptedWord& word : recogniser->words) {
                    word.start += now;
                    word.end += now;
                }
            }
            speakScript();
            endTake();
        }
        settle();
        return typedIn(kFrontApp);
    }
    /// Plays every seed; returns the seeds whose field is not their finals, each a failure
    /// unless `tolerated` (then described in `missed`, for a campaign that counts them).
    enum class Misses { fail, tolerated };
    std::vector<unsigned> campaign(unsigned from, unsigned count, const GeneratorScope& scope,
                                   Misses misses = Misses::fail) {
        std::vector<unsigned> failed;
        for (unsigned seed = from; seed < from + count; ++seed) {
            const GeneratedCase c = generate(seed, scope);
            const std::string typed = play(c);
            if (typedAsFinal(typed, c)) continue;
            failed.push_back(seed);
            const std::string what = c.describe() + "\n  said:  " + saidText(c) + "\n  typed: " + typed;
            if (misses == Misses::fail) ADD_FAILURE() << what;
            else missed += what + "\n";
        }
        return failed;
    }
    std::string missed;  // the tolerated misses' descriptions
};

}  // namespace qor::testing
