#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// One voice of the system speech synthesiser, as the system describes it.
struct SpeechVoice {
    std::string id;        // the system voice identifier (what a saved system voice stores)
    std::string name;      // display name as the system gives it
    std::string language;  // language tag, "ko-KR"
    int quality = 1;       // 1 default, 2 enhanced, 3 premium

    bool operator==(const SpeechVoice&) const = default;
};

/// Speech the system synthesiser made: mono samples in [-1, 1] at `sampleRateHz`.
struct SpeechBuffer {
    std::vector<float> pcm;
    int sampleRateHz = 0;
};

/// The system speech synthesiser: the voices it offers and the synthesis of one utterance into
/// an audio buffer (which the caller plays through the sound layer).
/// Queue: any; `synthesize` blocks the calling thread until the whole utterance is made, so it
/// runs on a serial queue of its caller, never on the main or audio I/O queue.
class SpeechSynthesizer {
public:
    virtual ~SpeechSynthesizer() = default;

    /// Every installed voice, in the system's order.
    virtual std::vector<SpeechVoice> voices() = 0;
    /// The system's voice for a language tag ("ko-KR", "en"), nullopt when it has none.
    virtual std::optional<SpeechVoice> voiceForLanguage(std::string_view tag) = 0;
    /// Speaks `text` with the voice of identifier `voiceId` (empty: the voice for `languageTag`,
    /// else the system default) into a buffer. The text passes through `SpeechText::sanitize`
    /// first. nullopt with one log line when synthesis fails; an empty text gives an empty buffer.
    virtual std::optional<SpeechBuffer> synthesize(std::string_view text, std::string_view voiceId,
                                                   std::string_view languageTag) = 0;
    /// Which implementation this is ("espeak-ng", "simulated"), for the log.
    virtual std::string name() const = 0;

    /// The synthesiser in use: an installed one, else the host's real one (espeak-ng) when it
    /// starts, else a process-wide simulated one; the first call logs which.
    static SpeechSynthesizer& current();
    /// Installs `synthesizer` (not owned). nullptr restores the default.
    static void install(SpeechSynthesizer* synthesizer);
};

/// Text preparation shared by every synthesiser, system or model.
/// Queue: any.
namespace SpeechText {

/// The longest text handed to a synthesiser, in characters (code points). Spoken lines are a few
/// hundred characters; anything longer is cut here rather than keeping a voice busy for minutes.
inline constexpr std::size_t kMaxChars = 4000;

/// The text as a synthesiser may read it: invalid UTF-8 replaced, control characters other than
/// line breaks and tabs turned into blanks, cut to `kMaxChars` code points (one log line when
/// cut). Never fails.
std::string sanitize(std::string_view text);

}  // namespace SpeechText

}  // namespace qor::platform
