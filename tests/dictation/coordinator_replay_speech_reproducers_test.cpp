// Takes said by hand through the real coordinator, one test per fault the classes of speech
// found: Thai and fast speech at an ordinary pace, spelled letters, fillers, numbers and
// addresses, finals that hear nothing, words of another language. Each is checked against the
// campaigns' word-level oracle: every word typed once, in the final's form or a form the passes
// heard.
#include "replay_speech_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qor {
namespace {

using testing::CoordinatorReplayCampaignTest;
using testing::GeneratedCase;
using testing::GeneratedTake;
using testing::Language;
using testing::RecogniserQuirks;
using testing::saidText;
using testing::ScriptedWord;
using testing::typedAsFinal;

/// A word of a take said by hand: what the final writes, what every pass hears (when not
/// that), what a pass near the window's end hears (when not that).
struct Said {
    std::string final;
    std::string live = {};
    std::string nearEnd = {};
};

const Language& bank(const char* code) {
    for (const Language& l : testing::everyLanguage()) {
        if (std::string(l.code) == code) return l;
    }
    return testing::everyLanguage().front();
}

/// One take of `words`, each lasting its syllables at `syllablesPerSec`.
GeneratedCase handCase(const char* code, const std::vector<Said>& words, const RecogniserQuirks& quirks,
                       double syllablesPerSec = 3.0) {
    GeneratedCase c;
    c.language = &bank(code);
    GeneratedTake take;
    take.quirks = quirks;
    double at = 0.6;
    for (const Said& w : words) {
        const std::string spoken = !w.live.empty() ? w.live : !w.nearEnd.empty() ? w.nearEnd : w.final;
        const double length = std::max(testing::syllablesOf(spoken, code) / syllablesPerSec, 0.2);
        take.words.push_back(ScriptedWord{w.final, at, at + length, w.live, w.nearEnd});
        at += length;
    }
    c.takes.push_back(take);
    return c;
}

/// One take of `words` at the times they carry.
GeneratedCase timedCase(const char* code, const RecogniserQuirks& quirks, std::vector<ScriptedWord> words) {
    GeneratedCase c;
    c.language = &bank(code);
    GeneratedTake take;
    take.quirks = quirks;
    take.words = std::move(words);
    c.takes.push_back(take);
    return c;
}

class CoordinatorReplaySpeechReproducerTest : public CoordinatorReplayCampaignTest {
protected:
    /// Seeds of a class of speech, played as the class plays them.
    void playSeeds(testing::SpeechClass speech, const std::vector<std::pair<const char*, unsigned>>& rows) {
        for (const auto& [name, seed] : rows) {
            SCOPED_TRACE(name);
            playCase(testing::generateClass(seed, speech));
        }
    }
    void playCase(const GeneratedCase& c) {
        const std::string typed = play(c);
        EXPECT_TRUE(typedAsFinal(typed, c)) << c.describe() << "\n  said:  " << saidText(c) << "\n  typed: " << typed;
    }
};

RecogniserQuirks reaching(double seconds) {
    RecogniserQuirks q;
    q.revisionReachSec = seconds;
    return q;
}

// The classes' paces are counted in what a speaker says: a Hangul syllable is one (counted by its
// decomposed jamo, every Korean word was one syllable and every Korean take said three times too
// fast), a kana a mora, a vowel with its marks one.
TEST(ReplayGeneratorTest, ItCountsTheSyllablesASpeakerSays) {
    struct Case {
        const char* word;
        const char* code;
        double syllables;
    };
    const Case cases[] = {{"내일은", "ko", 3}, {"파이썬으로", "ko", 5}, {"Python으로", "ko", 4},
                          {"パイソンで", "ja", 5}, {"été", "fr", 2},        {"tomorrow", "en", 3}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(testing::syllablesOf(c.word, c.code), c.syllables) << c.word;
    }
}

// Thai at an ordinary pace, about 3.2 code points a syllable: the rate filter counted them as
// characters and erased the whole take from 3.1 syllables a second on; English at 300 words a
// minute and Russian said fast were erased too.
TEST_F(CoordinatorReplaySpeechReproducerTest, SpeechAtAnOrdinaryPaceInAnyScriptIsTyped) {
    struct Case {
        const char* name;
        const char* code;
        std::vector<Said> words;
        double syllablesPerSec;
    };
    const Case cases[] = {
        {"Thai at 5 syllables a second", "th",
         {{"พรุ่งนี้"}, {"เช้า"}, {"เรา"}, {"จะ"}, {"ไป"}, {"สถานี"}, {"กับ"}, {"ลูก"}, {"แล้ว"}, {"ขึ้น"}, {"รถไฟ"}, {"เข้า"},
          {"เชียงใหม่"}, {"ที่"}, {"พ่อ"}, {"แม่"}, {"รอ"}, {"มา"}, {"นาน"}},
         5.0},
        {"Thai at 6.5 syllables a second", "th",
         {{"ขอบคุณ"}, {"มาก"}, {"ที่"}, {"ส่ง"}, {"รายงาน"}, {"หลัง"}, {"ประชุม"}, {"ที่ทำงาน"}, {"เที่ยง"}, {"นี้"}},
         6.5},
        {"English at 300 words a minute", "en",
         {{"please"}, {"send"}, {"the"}, {"quarterly"}, {"budget"}, {"report"}, {"to"}, {"the"}, {"finance"}, {"team"},
          {"before"}, {"noon"}, {"tomorrow"}, {"and"}, {"copy"}, {"the"}, {"regional"}, {"managers"}, {"so"}, {"they"},
          {"can"}, {"review"}, {"the"}, {"numbers"}, {"before"}, {"the"}, {"planning"}, {"meeting"}, {"on"}, {"thursday"}},
         7.0},
        {"Russian said fast", "ru",
         {{"сегодня"}, {"утром"}, {"мы"}, {"едем"}, {"на"}, {"вокзал"}, {"вместе"}, {"с"}, {"детьми"}, {"потом"},
          {"садимся"}, {"на"}, {"поезд"}, {"до"}, {"Москвы"}, {"где"}, {"родители"}, {"ждут"}, {"наш"}, {"приезд"},
          {"уже"}, {"давно"}, {"во"}, {"время"}, {"весенних"}, {"каникул"}},
         7.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playCase(handCase(c.code, c.words, reaching(0), c.syllablesPerSec));
    }
}

// A form two passes near the window's end agreed on, typed, where later passes and the final
// write another: spelled letters ("h t m l" for "HTML", which lost "l file and"), an address
// said with its marks as words ("john dot smith at example" for "john.smith@example.com", which
// lost "dot com"), a number said in words ("two point five" for "2.5").
TEST_F(CoordinatorReplaySpeechReproducerTest, AFormHeardNearTheWindowsEndGivesWayToTheFinalsForm) {
    struct Case {
        const char* name;
        const char* code;
        std::vector<Said> words;
    };
    const Case cases[] = {
        {"spelled letters", "en",
         {{"Please"}, {"open"}, {"the"}, {"HTML", "", "h t m l"}, {"file"}, {"and"}, {"send"}, {"it."}}},
        {"an address", "en",
         {{"Write"}, {"to"}, {"john.smith@example.com", "", "john dot smith at example dot com"}, {"before"},
          {"lunch"}, {"today."}}},
        {"a number", "en", {{"Set"}, {"the"}, {"ratio"}, {"to"}, {"2.5", "", "two point five"}, {"and"}, {"save"}, {"it."}}},
        {"a Turkish share", "tr",
         {{"bütçe"}, {"bu"}, {"yıl"}, {"%15", "", "yüzde on beş"}, {"arttı"}, {"ve"}, {"rapor"}, {"hazır."}}},
        {"a Japanese year", "ja", {{"会議は"}, {"1999年", "", "千九百九十九年"}, {"から"}, {"続いて"}, {"います。"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playCase(handCase(c.code, c.words, reaching(1.2)));
    }
    playSeeds(testing::SpeechClass::spelledLetters, {
        {"Italian, h t m typed for HTML", 337004},
        {"Dutch, h t typed for HTML before ochtend", 337005},
        {"German, u typed for USB", 337009},
        {"Portuguese, p d f and s q l typed for PDF and SQL", 371006},
        {"French, p d f a p typed for PDF API", 371034},
        {"Dutch, p d typed for PDF", 371053},
        {"German, letters cut before the final's word", 413025},
    });
    // A commit cut inside a number said in words: "dix neuf" typed for "19h30" lost "heures
    // trente", "twee en veertig twee komma" for "42 2,5", "lima" for "15%".
    playSeeds(testing::SpeechClass::numbers, {
        {"French, dix neuf typed for 19h30", 391003},
        {"Dutch, twee komma typed for 2,5", 391013},
        {"German, fünf und zwanzig Prozent for 25 %", 391023},
        {"Indonesian, lima typed for 15%", 391014},
        {"Arabic, خمسة typed for 15%", 391007},
        {"Spanish, a number cut in its words", 433004},
        // A share's sign said after a number word that is one only after the word before it
        // ("lima belas persen", "mười lăm phần trăm"): the commit stopped before the sign.
        {"Indonesian, lima belas typed, persen held for the final's %", 390069},
        {"Indonesian, lima belas typed before 42", 390132},
        {"Vietnamese, mười lăm typed, phần trăm held for the final's %", 390064},
        // The sign said in two words, the commit between them ("mười lăm phần | trăm").
        {"Vietnamese, mười lăm phần typed, trăm held for the final's %", 400018},
    });
    // A share typed whole in words, after which the final's next word was lost: the sign's word
    // stood for no part of "15%", so "प्रतिशत" was paired with "भेज" ("पंद्रह" is the number
    // the rules spell "पन्द्रह"), "phần trăm" with "42"; the final's "%" came after them, or
    // after the live rest of the share ("خمسة عشر" typed, "بالمئة" held back).
    playSeeds(testing::SpeechClass::numbers, {
        {"Hindi, पंद्रह प्रतिशत typed, भेज lost", 356127},
        {"Hindi, पंद्रह प्रतिशत typed, 42 lost", 356169},
        {"Vietnamese, mười lăm phần trăm typed, 42 lost", 356191},
        {"Vietnamese, mười lăm phần trăm typed, đi lost", 356149},
        {"Vietnamese, the final's % after the typed words", 356107},
        {"Arabic, the final's % after the live rest بالمئة", 356147},
    });
}

// A share typed whole in words where the final sets its sign apart ("25 %"): the final's
// sign came after the typed sign's word ("fünf und zwanzig Prozent%").
TEST_F(CoordinatorReplaySpeechReproducerTest, AShareTheFinalSetsApartIsTypedWithOneSign) {
    RecogniserQuirks q = reaching(0.78);
    q.cutsWordsAtEdges = true;
    q.finalDelaySec = 2.1;
    const GeneratedCase c = timedCase("de", q,
                                      {{"heute", 0.6, 1.15, "", ""},
                                       {"Sitzung", 1.15, 1.54, "", ""},
                                       {"Unterlagen", 1.54, 2.04, "", ""},
                                       {"25 %", 2.04, 2.79, "fünf und zwanzig Prozent", ""},
                                       {"deshalb.", 2.79, 3.26, "", ""}});
    playCase(c);
}

// Two numbers the final writes side by side as one run of digits ("421999年" for "42" and
// "1999年", "250042" for "2500" and "42"), the first typed in words: those words stood for the
// whole run, and the second number was lost.
TEST_F(CoordinatorReplaySpeechReproducerTest, TheSecondOfTwoNumbersSideBySideIsTyped) {
    RecogniserQuirks q = reaching(1.21);
    q.passesDroppingAWord = {6};
    const GeneratedCase c = timedCase("zh", q,
                                      {{"坐火车", 0.6, 1.07, "", ""},       {"42", 1.07, 1.52, "", "四十二"},
                                       {"1999年", 1.52, 2.15, "一九九九年", ""}, {"然后", 2.15, 2.49, "", ""},
                                       {"确定", 2.49, 2.8, "", ""},        {"父母", 2.8, 3.14, "", ""},
                                       {"我们", 3.14, 3.65, "", "我门"},    {"安排", 3.65, 3.96, "", ""},
                                       {"后天", 4.09, 4.45, "", ""},        {"开会", 4.68, 5.13, "", ""},
                                       {"项目", 5.13, 5.56, "", ""},        {"计划", 5.56, 5.91, "", ""},
                                       {"下午", 5.91, 6.26, "", "下五"},    {"一起", 6.26, 6.86, "", "一齐"},
                                       {"吃饭", 6.86, 7.34, "", "吃反"},    {"酒店", 7.34, 7.89, "", "酒点"},
                                       {"讨论。", 7.89, 8.42, "", ""}});
    playCase(c);
    // Thai, whose number in words is many more characters than its digits: the typed words
    // stood for "250042มาหลัง".
    RecogniserQuirks thai = reaching(1.19);
    thai.finalDelaySec = 0.86;
    playCase(timedCase("th", thai,
                       {{"ช่วง", 0.6, 0.82, "", "ช้วง"}, {"2500", 0.82, 1.68, "", "สองพันห้าร้อย"},
                        {"42", 1.68, 2.33, "", "สี่สิบสอง"}, {"มา", 2.33, 2.55, "", "ม่า"},
                        {"หลัง", 2.55, 2.76, "", "หลั่ง"}, {"จะ", 2.76, 2.98, "", ""}, {"กับ", 2.98, 3.19, "", ""}}));
}

// Two numbers said side by side, typed in words and written by the final as two ("15% 42"):
// all the typed number words stood for the first ("femton procent fyrtio två" for "15%",
// "сорок два пятнадцать процентов" for "42"), and the final's second number was typed after
// them, the number said twice.
TEST_F(CoordinatorReplaySpeechReproducerTest, TwoNumbersSaidSideBySideStandForTwoOfTheFinalsWords) {
    playCase(handCase("sv",
                      {{"vi"}, {"åker"}, {"tar"}, {"besök"}, {"15%", "femton procent"}, {"42", "fyrtio två"}, {"sedan."}},
                      reaching(0.9)));
    playSeeds(testing::SpeechClass::numbers, {
        {"Swedish, femton procent fyrtio två typed for 15%", 400090},
        {"Polish, piętnaście procent czterdzieści dwa typed for 15%", 400147},
        {"Russian, сорок два пятнадцать процентов typed for 42", 400162},
    });
}

// A Dutch number said in words ("twee en veertig" for "42"): the rules read it only written as
// one word ("tweeënveertig"), so the typed words stood for no word of the final, and the tail
// went on from as many of the final's letters as were typed ("trein nemen" lost).
TEST_F(CoordinatorReplaySpeechReproducerTest, ADutchNumberSaidInWordsStandsForItsDigits) {
    playSeeds(testing::SpeechClass::numbers, {
        {"Dutch, mat twee en veertig typed, trein nemen lost", 400001},
        {"Dutch, zo'n twee en veertig typed, al met lost", 400064},
        {"Dutch, morge twee en veertig typed, met daarna al lost", 390131},
    });
}

// A time the final writes with a letter between its digits ("19h30"), typed whole as said ("dix
// neuf heures trente"): the word for the letter stood for no part of it, so the typed words were
// paired with the final's next words and those were lost ("notre vers").
TEST_F(CoordinatorReplaySpeechReproducerTest, ATimeSaidInWordsStandsForItsDigitsAndLetter) {
    playSeeds(testing::SpeechClass::numbers, {{"French, notre vers lost after 19h30", 390100}});
}

// A long take in homophones whose merge stalled after "mot sans cent" ("sang" heard as "cent"
// near a window's end): the catch-up pass heard "mot sans sang" and, 26 words on, "prenons cent
// maux", and its seam was taken there, where the words before disagree with the typed ones;
// the 26 words between were lost.
TEST_F(CoordinatorReplaySpeechReproducerTest, ACatchUpSeamIsNotTakenWhereTheWordsBeforeItDisagree) {
    playSeeds(testing::SpeechClass::longTakesWithHomophones, {{"French, sans cent typed, 26 words lost", 445006}});
}

// A pause after the passes agreed on the first letters of a spelled word ("u s b a p" of "USB
// API", the "i" not yet heard): the pause flush typed them, and the final's form went on after
// them ("u s b a p primavera").
TEST_F(CoordinatorReplaySpeechReproducerTest, ThePauseFlushTypesNoSpelledWordInPart) {
    playSeeds(testing::SpeechClass::spelledLetters, {
        {"Spanish, u s b a p typed for USB API", 370091},
        {"English, u s typed for USB", 370040},
        {"French, u s typed for USB", 370114},
        {"Italian, a p i typed for API, the word i after it lost", 380108},
        {"German, s q typed for SQL", 380185},
    });
    // One letter alone is a word: "las y" is typed at the pause.
    playSeeds(testing::SpeechClass::finalsLeavingOutWords, {{"Spanish, y held back, padres lost", 390080}});
}

// Digits the final writes right after a word of a script without blanks: where the typed text
// ends in a number said in words ("四十二讨论" for "42讨论"), the final's rest was typed after a
// blank (" 1999年酒店…"), as after a word of Latin letters.
TEST_F(CoordinatorReplaySpeechReproducerTest, TheFinalsDigitsAfterAWordWithoutBlanksAreTypedWithoutABlank) {
    RecogniserQuirks q = reaching(0.52);
    q.passesDroppingAWord = {9};  // the latest hypothesis lacks a word: the typed end is not found in it
    const GeneratedCase c = timedCase("zh", q,
                                      {{"看望", 0.6, 1.16, "", "看往"},
                                       {"计划", 1.16, 1.76, "", "计化"},
                                       {"42", 1.76, 2.15, "四十二", ""},
                                       {"讨论", 2.15, 2.52, "", ""},
                                       {"1999年", 2.59, 3.21, "一九九九年", ""},
                                       {"酒店", 3.21, 3.76, "", "酒点"},
                                       {"时间", 3.76, 4.31, "", "时问"},
                                       {"然后", 4.31, 4.73, "", ""},
                                       {"早上。", 4.73, 5.28, "", ""}});
    const std::string typed = play(c);
    EXPECT_EQ(typed, "看望计划四十二讨论1999年酒店时间然后早上。") << typed;
}

// A filler every pass heard and the final leaves out: typed live, it took the place of the
// final's next word ("deadline um today", "kitchen" lost).
TEST_F(CoordinatorReplaySpeechReproducerTest, AFillerTheFinalLeavesOutTakesNoWordsPlace) {
    struct Case {
        const char* name;
        const char* code;
        std::vector<Said> words;
    };
    const Case cases[] = {
        {"English um", "en",
         {{"Please"}, {"check"}, {"the"}, {"deadline"}, {"", "um"}, {"in"}, {"the"}, {"kitchen"}, {"today."}}},
        {"German äh", "de", {{"Termin"}, {"", "hm"}, {"bitte"}, {"", "äh"}, {"noch"}, {"heute"}, {"prüfen."}}},
        {"Japanese えーと", "ja", {{"明日は"}, {"", "えーと"}, {"会議が"}, {"あるので"}, {"返信が"}, {"遅れます。"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playCase(handCase(c.code, c.words, reaching(0)));
    }
    playSeeds(testing::SpeechClass::fillers, {
        {"English, uh typed where river goes", 347046},
        {"Malay, err typed where menunggu goes", 347003},
        {"English, um and uh in two takes", 347088},
    });
    // A word the passes typed that the final leaves out is no word the final's next one stands for.
    playSeeds(testing::SpeechClass::finalsLeavingOutWords, {
        {"Turkish, several words left out", 377004},
        {"Dutch, several words left out", 377006},
        {"Italian, per and genitori left out", 377010},
    });
}

// Words the passes typed last that the final leaves out stood for the final's last words, which
// the passes had held back: "…esperam depois" typed, the final's "pais." lost.
TEST_F(CoordinatorReplaySpeechReproducerTest, TypedWordsTheFinalLeavesOutAtTheEndStandForNoneOfItsWords) {
    playSeeds(testing::SpeechClass::finalsLeavingOutWords, {
        {"Portuguese, depois typed, pais lost", 411007},
        {"Vietnamese, four words typed, chúng lên lost", 411001},
        {"Indonesian, three words typed, kereta lama lost", 411006},
        {"Spanish, vacaciones typed, los lost", 411017},
        {"Japanese, words typed the final leaves out", 453035},
    });
    // The typed text ending in a letter outside ASCII ("så", "ждут", "نركب") was never found at
    // the start of a later hypothesis, so the words the passes heard after it were not known and
    // a typed word the final leaves out stood for the final's next word.
    playSeeds(testing::SpeechClass::finalsLeavingOutWords, {
        {"Swedish, så typed, imorgon lost", 376381},
        {"Russian, ждут typed, до lost", 376117},
        {"Arabic, المكتب typed, وقت lost", 376160},
        {"Russian, где typed, сегодня lost", 376306},
    });
}

// The final that hears nothing, on the path whose final is a tail merged onto the typed words:
// the typed text stood for the final and the words held back at its end were never typed. Nor
// were the words after a window that began with the typed text's end but did not join it: the
// window began earlier than the typed text's checkpoints told ("teşekkür" on, typed from
// "hemen"), no pass merged, and the longest hypothesis stopped at the typed text.
TEST_F(CoordinatorReplaySpeechReproducerTest, AFinalThatHearsNothingEndsAsTheLongestHypothesis) {
    RecogniserQuirks q;
    q.finalHearsNothing = true;
    playCase(handCase("en",
                      {{"the"}, {"printer"}, {"feature"}, {"needs"}, {"an"}, {"update"}, {"before"}, {"the"},
                       {"release"}, {"on"}, {"friday."}},
                      q));
    playSeeds(testing::SpeechClass::emptyFinals, {
        {"Swedish, the last word held back", 387007},
        {"Turkish, the merge failed, two words lost", 420075},
    });
}

// The longest hypothesis is the last of the longest: a pass in the pause after the last word
// hears it whole, where an earlier one, as long, heard the word before it revised and the last
// one cut at the window's end ("vi tills ta" for "vi till tar."). The earlier one stood in for
// the final that heard nothing.
TEST_F(CoordinatorReplaySpeechReproducerTest, AFinalThatHearsNothingEndsAsTheLastOfTheLongestHypotheses) {
    RecogniserQuirks q;
    q.finalHearsNothing = true;
    q.cutsWordsAtEdges = true;
    q.revisionReachSec = 0.33;
    const GeneratedCase c = timedCase("sv", q,
                                      {{"mot", 0.6, 1.18, "", "mått"},  {"där", 1.18, 1.74, "", "dör"},
                                       {"sedan", 1.74, 2.11, "", ""},   {"stationen", 2.11, 2.63, "", ""},
                                       {"vi", 3.13, 3.53, "", "vill"},  {"till", 3.53, 3.96, "", "tills"},
                                       {"tar.", 3.96, 4.56, "", "tog."}});
    const std::string typed = play(c);
    EXPECT_EQ(typed, "mot där sedan stationen vi till tar.") << typed;
}

// English words inside another language: "Pythonで" typed live against a final "パイソンで"
// gave "Pythonでイソンで"; "Release Notes" typed for "Release-Notes".
TEST_F(CoordinatorReplaySpeechReproducerTest, AWordOfAnotherLanguageIsTypedOnceInOneForm) {
    struct Case {
        const char* name;
        const char* code;
        std::vector<Said> words;
    };
    const Case cases[] = {
        {"Japanese with Python", "ja", {{"明日は"}, {"パイソンで", "Pythonで"}, {"資料を"}, {"送って"}, {"ください。"}}},
        {"Korean with Python", "ko", {{"내일은"}, {"파이썬으로"  , "Python으로"}, {"자료를"}, {"보내"}, {"주세요."}}},
        {"German Release-Notes", "de", {{"bitte"}, {"schicken"}, {"Sie"}, {"die"}, {"Release-Notes", "Release Notes"}, {"morgen."}}},
        {"French peut-être", "fr", {{"nous"}, {"partons"}, {"peut-être", "peut être"}, {"vers"}, {"la"}, {"gare."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        playCase(handCase(c.code, c.words, reaching(0)));
    }
    playSeeds(testing::SpeechClass::codeSwitching, {
        {"Japanese, Pythonで typed for パイソンで", 367012},
        {"Japanese, GitHubに typed for ギットハブに", 367052},
        {"German, Release typed before the final's -Notes", 367094},
        {"French, peut typed before the final's -être", 367007},
        {"French, e typed before the final's -mail", 367051},
    });
}

// A merge that stalls for longer than a catch-up decodes: the catch-up heard the take's last
// 30 s, which began after the typed text's end, so it never found that end, and live typing
// went on later without the words between. Each catch-up begins before the typed end and goes
// on from where the last one ended, so the typed text keeps up with the speech.
TEST_F(CoordinatorReplaySpeechReproducerTest, AMergeStalledForLongerThanACatchUpIsCaughtUpFromTheTypedEnd) {
    std::vector<std::string> words;
    for (int i = 0; i < 180; ++i) words.push_back("word" + std::to_string(i));
    recogniser->words = testing::scriptedWords(words, 0.6, 0.4);
    // From the tenth pass on every pass hears only marks: no two agree, and the merge stalls.
    for (int pass = 10; pass < 400; ++pass) recogniser->quirks.markOnlyPasses.insert(pass);
    makeReplayCoordinator([](Settings& s) { s.autoEnterDelay = -1; });
    speakScript();
    const std::string typed = typedIn(kFrontApp);
    std::string said;
    for (const std::string& w : words) said += (said.empty() ? "" : " ") + w;
    EXPECT_EQ(said.rfind(typed, 0), 0u) << "the typed text is the take's start: " << typed;
    EXPECT_NE(typed.find("word160 "), std::string::npos)
        << "the catch-ups typed the words up to the last seconds of a stall of a minute: " << typed;
    endTake();
    settle();
    EXPECT_EQ(typedIn(kFrontApp), said);
}

}  // namespace
}  // namespace qor
