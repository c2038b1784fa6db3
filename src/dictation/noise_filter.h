#pragma once

#include <string>
#include <string_view>

namespace qor {

/// The filters of final transcripts: text recognised from silence, breath, music or room noise
/// (subtitle credits, video outros, fillers, loops, far more characters than anyone can say in
/// the time), the recogniser's own low confidence, and the Korean outro phrase at the end.
/// Queue: any (pure functions over static tables; the expression is compiled once).
namespace NoiseFilter {

/// Whole-text noise phrases of Korean.
extern const std::string_view exactNoisePatterns[4];
/// Fragments that mark a short Korean text as noise.
extern const std::string_view fillerFragments[27];
/// The Korean video-outro phrases at the end of a text.
extern const std::string_view tailHallucinationPattern;

/// More than `durSec` of the fastest ordinary speech can hold: ten Hangul syllables, kana or Han
/// characters a second, twenty sounds of Thai or Lao, thirty letters or digits of any other
/// script, and three syllables more (blanks and marks are not counted); false for a duration of 0
/// or less. Only far more than anyone says in the time (a recogniser's loop) exceeds it.
bool exceedsSpeechRate(std::string_view text, double durSec);
bool isNoise(std::string_view text, std::string_view language);
/// One of the sentences the recogniser is drawn to when it hears nothing.
bool isConfirmedAttractor(std::string_view text);
/// The confidence rule over the engine's `TranscriptionConfidence` fields: never low without a
/// segment; low when the average no-speech probability is above 0.85, or above 0.6 with an
/// average log probability below -1.0. An absent confidence is not low: callers skip the call.
bool isLowConfidence(float avgNoSpeechProb, float avgLogProb, int segmentCount);
/// A Korean text without its trailing outro phrase and trailing blanks (possibly ""); any other
/// language, or an empty text, unchanged.
std::string stripTailHallucination(std::string_view text, std::string_view language);

}  // namespace NoiseFilter

}  // namespace qor
