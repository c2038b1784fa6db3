#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor::testing {

/// The dimensions and weights of a whisper.cpp model file written for tests. The defaults are
/// the smallest model whisper.cpp loads as multilingual (its real vocabulary size, one layer of
/// 64 wide, a text context of 32, so a decode ends after a dozen tokens); `base()` and
/// `largeV3Turbo()` are the real dimensions of those models.
struct WhisperModelSpec {
    int vocab = 51865;
    int audioCtx = 1500;
    int audioState = 64;
    int audioHead = 1;
    int audioLayer = 1;
    int textCtx = 32;
    int textState = 64;
    int textHead = 1;
    int textLayer = 1;
    int mels = 80;
    /// Seeded (uniform in ±`scale`) or constant weights for every matrix.
    bool seeded = true;
    std::uint32_t seed = 1;
    float scale = 0.02f;
    /// The made-up text tokens, ids 0, 1, …; whisper.cpp names the rest itself.
    std::vector<std::string> vocabulary = defaultVocabulary();
    /// When set, the decoder says this text token once and ends, whatever the audio: its final
    /// layer norm gives one fixed vector, whose logits favour the token, then end-of-text (and
    /// the no-speech token by `noSpeechProb`, as whisper.cpp measures it before filtering).
    std::optional<int> answerToken;
    /// With an answer: the decoder says it at every step instead of once, so only a token budget
    /// (or the text context) ends a decode; what a benchmark gives the decoder as its work.
    bool answerRepeats = false;
    float noSpeechProb = 0.05f;

    static std::vector<std::string> defaultVocabulary();
    static WhisperModelSpec base();
    static WhisperModelSpec largeV3Turbo();

    /// The id of a token of `vocabulary`; -1 when absent.
    int tokenId(const std::string& token) const;
    /// whisper.cpp's ids of end-of-text and no-speech for this vocabulary size.
    int endOfTextToken() const;
    int noSpeechToken() const;
};

/// Writes the model file (ggml format, 16-bit weights); false when it cannot be written.
bool writeWhisperModel(const std::filesystem::path& path, const WhisperModelSpec& spec);
/// The bytes of such a file (for the stand-in hub).
std::string whisperModelBytes(const WhisperModelSpec& spec);

}  // namespace qor::testing
