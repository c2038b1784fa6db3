// Replays of the ways a streamed take could lose or split single words, through the real
// coordinator: a word said twice in a row, an early commit of the whole take joined at a later
// copy of the typed text's last word, a pause flush inside a word, a Japanese particle the final
// does not have, a forced prefix without its typed blank, and a word two passes in a row left
// out. Each test is one fault, its cases in a table.
#include "coordinator_replay_support.h"

#include "coordinator_streaming_support.h"
#include "platform/desktop/key_event_monitors.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::LogCapture;
using testing::RecogniserQuirks;
using testing::ScriptedRecogniser;
using testing::ScriptedWord;
using testing::scriptedWords;

class CoordinatorReplayWordsTest : public testing::ReplayTest {
protected:
    CoordinatorReplayWordsTest() { platform::KeyEventMonitors::install(&keys); }
    ~CoordinatorReplayWordsTest() override {
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        pump();
        platform::KeyEventMonitors::install(nullptr);
    }
    /// A fresh coordinator on a fresh recogniser and an empty field.
    void restart(const std::function<void(Settings&)>& change = {}) {
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        recogniser = std::make_shared<ScriptedRecogniser>();
        makeReplayCoordinator([&](Settings& s) {
            s.autoEnterDelay = -1;
            if (change) change(s);
        });
    }
    static std::string said(const std::vector<ScriptedWord>& words, const std::string& joiner = " ") {
        std::string text;
        for (const ScriptedWord& w : words) text += (text.empty() ? "" : joiner) + w.said;
        return text;
    }
    /// Words of `seconds` each from `from`, with a pause of `pauseSec` before word `pauseBefore`.
    static std::vector<ScriptedWord> withPause(const std::vector<std::string>& words, std::size_t pauseBefore,
                                               double pauseSec, double seconds = 0.45) {
        std::vector<ScriptedWord> timeline = scriptedWords(words, 0.6, seconds);
        for (std::size_t i = pauseBefore; i < timeline.size(); ++i) {
            timeline[i].start += pauseSec;
            timeline[i].end += pauseSec;
        }
        return timeline;
    }
    /// Speaks the script with a silence over its pause: speech to the pause, quiet, speech to the end.
    void speakWithPause(double pauseStartSec, double pauseSec) {
        speakFor(3 * 0.064);
        while (takeSeconds() < pauseStartSec) block(testing::PositionSignal::kSpeech);
        pauseFor(pauseSec);
        speakTake();
    }
    platform::SimulatedKeyEventMonitors keys;
};

TEST_F(CoordinatorReplayWordsTest, WordsSaidTwiceInARowInATakeOfMoreThanAMinuteAreTypedTwice) {
    // Words of 0.45 s with a pause between the copies of each word said twice, so the pause
    // types the first copy before any pass hears the second.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> vocabulary;
        std::vector<std::string> twice;
    };
    const Case cases[] = {
        {"english, 70 s", "en", {"fine", "and", "works", "budget", "good", "often", "yesterday", "travel"},
         {"March", "project", "report", "our", "logs"}},
        {"german, 65 s", "de", {"heute", "gerne", "Termin", "danach", "wieder", "Kantine", "morgen"},
         {"Bericht", "bitte", "Sitzung", "unsere"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([&](Settings& s) { s.language = c.language; });
        std::vector<ScriptedWord> words;
        double at = 0.6;
        std::size_t twice = 0;
        for (int i = 0; at < 64; ++i) {
            const bool doubled = i % 22 == 11 && twice < c.twice.size();
            const std::string word = doubled ? c.twice[twice++]
                                             : c.vocabulary[static_cast<std::size_t>(i) % c.vocabulary.size()] +
                                                   std::to_string(i);
            words.push_back({word, at, at + 0.45, "", ""});
            at += 0.45;
            if (!doubled) continue;
            at += 0.6;
            words.push_back({word, at, at + 0.45, "", ""});
            at += 0.45;
        }
        words.back().said += ".";
        recogniser->words = words;
        speakScript();
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), said(words));
    }
}

TEST_F(CoordinatorReplayWordsTest, AWordSaidTwiceInARowIsTypedTwice) {
    // A pause types the words up to the first copy; the passes and the final after it hear the
    // second copy right after the typed end.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> words;
        std::size_t pauseBefore;  // the second copy
    };
    const Case cases[] = {
        {"Friday check check", "en", {"we", "can", "meet", "maybe", "on", "Friday", "check", "check", "office", "later."}, 7},
        {"project project", "en", {"the", "new", "project", "project", "starts", "in", "March."}, 3},
        {"our our", "en", {"please", "send", "our", "our", "logs", "to", "the", "team."}, 3},
        {"German Bericht Bericht", "de", {"bitte", "schicken", "Sie", "den", "Bericht", "Bericht", "heute", "noch."}, 5},
        {"Korean 보고서 보고서", "ko", {"내일", "회의에서", "보고서", "보고서", "검토를", "합니다."}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([&](Settings& s) { s.language = c.language; });
        recogniser->words = withPause(c.words, c.pauseBefore, 0.8);
        speakWithPause(recogniser->words[c.pauseBefore - 1].end + 0.1, 0.8);
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), said(recogniser->words));
    }
}

TEST_F(CoordinatorReplayWordsTest, APauseFlushCommitsOnlyWholeWordsBothPassesHeard) {
    // The pass that ends just after the word hears it one way, the next another: the two agree
    // only on its first letter, which the pause must not type alone.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> words;
        std::size_t revised;  // the word heard differently near a window's end
        const char* nearEnd;
        const char* field;  // after the take
    };
    const Case cases[] = {
        {"Spanish Año / Ano", "es", {"mañana", "tenemos", "muchas", "reuniones.", "Año", "el", "martes."}, 4, "Ano",
         "mañana tenemos muchas reuniones. Año el martes."},
        {"English Paper / Pepper", "en", {"the", "new", "budget", "report.", "Paper", "is", "ready."}, 4, "Pepper",
         "the new budget report. Paper is ready."},
        {"French réunion / réunions", "fr", {"nous", "avons", "une", "longue", "réunion", "soir", "demain."}, 4,
         "réunions", "nous avons une longue réunion soir demain."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([&](Settings& s) { s.language = c.language; });
        recogniser->words = withPause(c.words, c.revised + 2, 0.8, 0.35);
        recogniser->words[c.revised].nearEnd = c.nearEnd;
        recogniser->quirks.revisionReachSec = 0.3;
        speakWithPause(recogniser->words[c.revised + 1].end + 0.05, 0.8);
        const std::string atPause = typedIn(kFrontApp);
        ASSERT_FALSE(atPause.empty());
        // Whatever the pause typed ends with a whole word of one of the passes.
        const std::string revised = c.words[c.revised];
        const std::string nearEnd = c.nearEnd;
        const std::size_t blank = atPause.find_last_of(' ');
        const std::string last = blank == std::string::npos ? atPause : atPause.substr(blank + 1);
        const bool halfWord = !last.empty() && last != revised && last != nearEnd &&
                              (revised.rfind(last, 0) == 0 || nearEnd.rfind(last, 0) == 0);
        EXPECT_FALSE(halfWord) << atPause;
        endTake();
        settle();
        // The revised word stays as the live passes typed it, or the final types it.
        std::string asTyped = c.field;
        asTyped.replace(asTyped.find(revised), revised.size(), nearEnd);
        const std::string typed = typedIn(kFrontApp);
        EXPECT_TRUE(typed == c.field || typed == asTyped) << typed;
    }
}

TEST_F(CoordinatorReplayWordsTest, AJapaneseParticleTheFinalDoesNotHaveKeepsTheWordsAfterIt) {
    struct Case {
        const char* name;
        std::vector<std::string> live;
        const char* final;
        const char* field;
    };
    const Case cases[] = {
        {"は typed, 、く heard", {"明日の", "昼ご飯を", "朝には"}, "明日の昼ご飯を朝に、ください。",
         "明日の昼ご飯を朝には、ください。"},
        {"を typed where the final has none", {"会議の", "資料を", "連絡を"}, "会議の資料を連絡します。",
         "会議の資料を連絡をします。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([](Settings& s) { s.language = "ja"; });
        // Tail decodes hear nothing that joins the typed words: the final is the whole take's.
        EXPECT_EQ(playWithWholeTakeFinal(c.live, c.final, "えー", ""), c.field);
    }
}

TEST_F(CoordinatorReplayWordsTest, AJapaneseWordTypedInItsPlainFormTakesNoKanaOfThePoliteOne) {
    // The live passes typed a word the final hears in its polite form; the final's closing "す"
    // is that word's, so what follows it goes on from the next word.
    struct Case {
        const char* name;
        std::vector<std::string> live;
        const char* final;
        const char* field;
    };
    const Case cases[] = {
        {"つもりだ / つもりです", {"お願い", "つもりだ"}, "お願いつもりです今日は三時に。", "お願いつもりだ今日は三時に。"},
        {"つもりだ twice / つもりです twice", {"つもりだ", "つもりだ"}, "つもりですつもりです今日は三時に始まり。",
         "つもりだつもりだ今日は三時に始まり。"},
        {"遅れる / 遅れます, said again", {"資料が", "遅れる"}, "資料を遅れます遅れます食べて。",
         "資料が遅れる遅れます食べて。"},
        // The typed text's last kana ("ました" of "確認しました") are in the final only where
        // they end an earlier word ("行きました"): no seam there.
        {"確認しました / 確認します, ました found once at another word", {"昨日", "行きました", "確認しました"},
         "昨日行きました確認します今日は三時に。", "昨日行きました確認しました今日は三時に。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([](Settings& s) { s.language = "ja"; });
        EXPECT_EQ(playWithWholeTakeFinal(c.live, c.final, "えー", ""), c.field);
    }
}

TEST_F(CoordinatorReplayWordsTest, AForcedPrefixEndsWithTheTypedBlank) {
    // The passes heard "quick" of "quickly" and typed it with its blank; a decoder given the
    // prefix without that blank completes the word.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> words;
        std::size_t word;  // the word typed short
        const char* live;
        const char* field;
    };
    const Case cases[] = {
        {"quick / quickly", "en",
         {"after", "the", "long", "meeting", "this", "morning", "the", "whole", "team", "moved", "very", "quickly",
          "through", "the", "list", "today."},
         11, "quick", "after the long meeting this morning the whole team moved very quick through the list today."},
        {"Sitz / Sitzung", "de",
         {"morgen", "fahre", "ich", "nach", "Berlin", "und", "danach", "beginnt", "die", "lange", "Sitzung", "um",
          "drei", "Uhr", "bitte", "pünktlich."},
         10, "Sitz", "morgen fahre ich nach Berlin und danach beginnt die lange Sitz um drei Uhr bitte pünktlich."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([&](Settings& s) {
            s.language = c.language;
            s.engineType = "qwen3";
        });
        recogniser->words = scriptedWords(c.words, 0.6, 0.5);
        recogniser->words[c.word].live = c.live;
        recogniser->quirks.completesUnfinishedPrefix = true;
        speakTake();
        endTake();
        settle();
        EXPECT_GT(recogniser->count(ScriptedRecogniser::Kind::forced), 0) << "the passes forced the typed text";
        EXPECT_EQ(typedIn(kFrontApp), c.field);
    }
}

TEST_F(CoordinatorReplayWordsTest, AnEarlyCommitOfTheWholeTakeNeverJoinsAtALaterCopyOfTheTypedLastWord) {
    // The passes heard the last typed word differently from the final and, now hearing the next
    // word, now not, typed nothing after it; the pause types it, and the speculative
    // re-recognition of the whole take finds that word only further on.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> words;
        std::size_t revised;
        const char* live;
    };
    const Case cases[] = {
        {"French Déjà vert", "fr",
         {"Nous", "partons", "demain", "matin.", "Déjà", "vers", "verre", "de", "leçon", "une", "cent", "vert", "la",
          "gare."},
         5, "vert"},
        {"English write right", "en",
         {"so", "we", "will", "right", "the", "report", "and", "then", "we", "write", "it", "down."}, 3, "write"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([&](Settings& s) { s.language = c.language; });
        LogCapture log;
        recogniser->words = scriptedWords(c.words, 0.6, 0.45);
        recogniser->words[c.revised].live = c.live;
        recogniser->quirks.leftOutWord = c.words[c.revised + 1];
        recogniser->quirks.leftOutPattern = "dHdHdHdHdHdHdHdHdHdHdHdH";
        speakTake();
        endTake();
        settle();
        std::vector<ScriptedWord> typedWords = recogniser->words;
        typedWords[c.revised].said = c.live;
        EXPECT_EQ(typedIn(kFrontApp), said(typedWords));
        EXPECT_TRUE(log.contains("조기 부분 확정")) << "the speculative run's early commit was tried";
    }
}

TEST_F(CoordinatorReplayWordsTest, AWordAnEarlierPassHeardIsNotCommittedAwayByLaterPassesThatLeaveItOut) {
    // A rough take: the passes whose window holds the word now hear it ('H'), now leave it out
    // ('d'); two in a row that agree without it must not type past it, the take's first commit
    // neither.
    struct Case {
        const char* name;
        const char* language;
        std::vector<std::string> words;
        const char* word;
        const char* pattern;
    };
    const Case cases[] = {
        {"the Friday week", "en", {"we", "fly", "out", "the", "Friday", "week", "after", "the", "big", "launch", "party."},
         "Friday", "d.HHddHHHHH"},
        {"airport", "en", {"I", "will", "meet", "you", "at", "the", "airport", "around", "noon", "on", "Monday."},
         "airport", "HHddHHH"},
        {"German Termin", "de", {"morgen", "habe", "ich", "einen", "Termin", "beim", "Arzt", "in", "Berlin", "Mitte."},
         "Termin", "HddHHHH"},
        {"Korean 회의가", "ko", {"내일", "오후", "세시에", "회의가", "있어서", "조금", "늦게", "연락", "드릴게요."},
         "회의가", "HHddHHH"},
        // Before the take's first commit, which skips the hold-back: "With fine.", "With almost",
        // "With almost slowly." agree on "With almost".
        {"With fine almost, before the first commit", "en",
         {"With", "fine", "almost", "slowly", "and", "then", "we", "stop."}, "fine", "HddHHHHH"},
        {"With fine almost, left out first", "en", {"With", "fine", "almost", "slowly", "and", "then", "we", "stop."},
         "fine", "dHddHHHH"},
        {"German gerne, before the first commit", "de", {"Wir", "gerne", "kommen", "morgen", "früh", "nach", "Hause."},
         "gerne", "HddHHHH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart([&](Settings& s) { s.language = c.language; });
        recogniser->words = scriptedWords(c.words, 0.6, 0.45);
        recogniser->quirks.leftOutWord = c.word;
        recogniser->quirks.leftOutPattern = c.pattern;
        speakTake();
        endTake();
        settle();
        EXPECT_EQ(typedIn(kFrontApp), said(recogniser->words));
    }
}

}  // namespace
}  // namespace qor
