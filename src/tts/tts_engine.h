#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor {

/// The speech engines. The raw values are stored inside saved voice choices and appear in logs.
enum class TTSEngineKind { system, supertonic, qwen3tts };

inline constexpr TTSEngineKind kAllTTSEngineKinds[] = {TTSEngineKind::system, TTSEngineKind::supertonic,
                                                       TTSEngineKind::qwen3tts};

/// "system", "supertonic", "qwen3tts".
std::string_view rawValue(TTSEngineKind kind);
/// The kind of a raw value; nullopt for any other text.
std::optional<TTSEngineKind> ttsEngineKind(std::string_view raw);

/// Synthesised speech: mono samples, nominally in [-1, 1], at `sampleRate` samples a second
/// (44,100 from Supertonic, 24,000 from Qwen3-TTS, 22,050 from the system voices here).
struct TTSAudio {
    std::vector<float> pcm;
    int sampleRate = 0;

    /// The samples as a complete 16-bit PCM mono WAV file image: 44 header bytes, then each
    /// sample as 32767 when s ≥ 1, else max(s, −1) × 32767 truncated toward zero (NaN as 0).
    std::string wavData() const;
    double durationSec() const { return sampleRate > 0 ? static_cast<double>(pcm.size()) / sampleRate : 0.0; }
};

/// Why an engine could not load or speak. The first three are the engines' own errors; a
/// component error carries the synthesiser component's text unchanged; `cancelled` ends a load
/// whose task was cancelled.
struct TTSEngineError {
    enum class Kind { unsupportedLanguage, notLoaded, liveOnly, component, cancelled };
    Kind kind = Kind::component;
    std::string detail;  // the language code, or the component's description

    static TTSEngineError unsupportedLanguage(std::string lang) { return {Kind::unsupportedLanguage, std::move(lang)}; }
    static TTSEngineError notLoaded() { return {Kind::notLoaded, {}}; }
    static TTSEngineError liveOnly() { return {Kind::liveOnly, {}}; }
    static TTSEngineError component(std::string description) { return {Kind::component, std::move(description)}; }
    static TTSEngineError cancelled() { return {Kind::cancelled, {}}; }

    /// The localised description: "지원하지 않는 언어: ko" …; a component error's own text.
    std::string description() const;
    bool operator==(const TTSEngineError&) const = default;
};

/// Set by the model store to cancel a load; the engine checks it when its component returns.
/// Queue: any (the flag is atomic).
class TTSLoadCancellation final {
public:
    void cancel() { flag.store(true); }
    bool isCancelled() const { return flag.load(); }

private:
    std::atomic<bool> flag{false};
};

/// Load progress in [0, 1], called from whatever thread the synthesiser component reports on.
using TTSProgress = std::function<void(double fraction)>;
using TTSSynthesis = std::variant<TTSAudio, TTSEngineError>;

/// The one interface through which a line of text becomes speech samples.
/// Queue: `isLoaded` from any thread; `load` on the model store's background task; `synthesize`
/// on the announcer's serial synthesis queue ("velmora.tts.synth").
class TTSEngine {
public:
    virtual ~TTSEngine() = default;

    virtual TTSEngineKind kind() const = 0;
    virtual bool isLoaded() const = 0;
    /// Makes the engine ready, reporting fractions through `progress`; blocks until done.
    /// nullopt on success; `cancelled` when `cancellation` was set meanwhile (nothing is kept).
    [[nodiscard]] virtual std::optional<TTSEngineError> load(const TTSProgress& progress,
                                                             const std::shared_ptr<TTSLoadCancellation>& cancellation) = 0;
    /// Speaks `text` with `voice` (may be empty for Qwen3-TTS) in language `lang` ("ko");
    /// blocks until the whole text is synthesised.
    virtual TTSSynthesis synthesize(const std::string& text, const std::string& voice, const std::string& lang) = 0;
};

}  // namespace qor
