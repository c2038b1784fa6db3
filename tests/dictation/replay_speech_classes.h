#pragma once

// Classes of speech the replay campaigns play beyond their word banks' plain takes: every one
// of the 21 recognition languages at its own pace and faster, spelled letters, fillers, numbers,
// words of another language, finals that leave words out or hear nothing, and long takes with
// pauses around the length cap's cut.
#include "replay_campaign.h"

#include <string>
#include <vector>

namespace qor::testing {

/// Portuguese, Cantonese, Italian, Swedish and Malay: the recognition languages no other bank
/// speaks.
const std::vector<Language>& lastLanguages();
/// Every bank: the 21 recognition languages.
const std::vector<Language>& everyLanguage();

enum class SpeechClass {
    thaiAtItsPace,         // Thai at 3.5 to 6.5 syllables a second
    fastSpeech,            // ten languages of alphabets at 1.6 to 2.4 times the usual pace
    scriptsAtTheirPace,    // Korean, Japanese, Chinese, Cantonese, Hindi, Arabic, Vietnamese at a fast pace
    spelledLetters,        // "HTML" heard as "h t m l" near a window's end
    fillers,               // "um", "äh", "えーと" the passes hear and the final leaves out
    numbers,               // numbers, dates, shares and addresses said in words, written in digits
    codeSwitching,         // English words inside Japanese, Korean, German, French
    finalsLeavingOutWords, // the final leaves out a word the passes heard
    emptyFinals,           // every whole-take recognition hears nothing
    longTakesWithPauses,   // 112 to 160 s, with a pause near the length cap's cut
    longTakesWithHomophones,  // the same, in words said again and again and heard as their homophones
};

const char* nameOf(SpeechClass speech);
/// One case of the class; the same seed gives the same case.
GeneratedCase generateClass(unsigned seed, SpeechClass speech);
/// `c` as the oracle checks it once `recogniser` has played it: in a take whose final hears
/// nothing, the words that end after the last window a live pass answered for are words the
/// take's longest hypothesis cannot hold (a failed pass ends the take's passes, a catch-up holds
/// them back), so they may be missing like the words a final leaves out. Unchanged when the
/// recogniser's takes are not the case's.
GeneratedCase heardByTheLivePasses(const GeneratedCase& c, const ScriptedRecogniser& recogniser);
/// The syllables a speaker says for `word` (what its pace is counted in).
double syllablesOf(const std::string& word, const std::string& language);

}  // namespace qor::testing
