#pragma once

#include <optional>
#include <span>
#include <string>

namespace qor {

struct PreviewDisplayConfig;

/// What the system-speech preview source has heard of the open utterance: nothing to report
/// (preview off or inactive, or another source), running without text yet, or its latest
/// partial text with the uptime it arrived at.
struct PreviewObserverState {
    enum class Kind { none, listening, partial };
    Kind kind = Kind::none;
    std::string text;     // partial
    double atUptime = 0;  // partial
};

/// A window rectangle in screen points, to place a preview sample beside it.
struct PreviewWindowRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    bool operator==(const PreviewWindowRect&) const = default;
};

/// What the dictation core asks of the live preview overlay: one utterance at a time is shown
/// in the floating capsule, fed with the take's audio and the streaming hypotheses. The overlay
/// area implements it (its `LivePreview`); the coordinator owns the one instance.
/// Queue: any (the implementation guards itself); `feed` runs on "com.velmora.qor.audio-io" for
/// every speaking block and must neither block nor allocate more than a post.
class PreviewSink {
public:
    virtual ~PreviewSink() = default;

    /// Switching off stops the active source and hides the capsule at once.
    virtual void setEnabled(bool on) = 0;
    virtual void setDisplay(const PreviewDisplayConfig& config) = 0;
    /// Shows the capsule once with `text`, beside `window` when one is given.
    virtual void showSample(const std::string& text, const std::optional<PreviewWindowRect>& window) = 0;
    /// Makes the source of `language`'s utterances ready ahead of the first one (the microphone
    /// has opened), so the first take shows its words as soon as later ones do; posts the work
    /// and returns at once. Nothing to prepare by default.
    virtual void prepare(const std::string& language) { (void)language; }
    /// Starts the preview of one utterance when previews are enabled; `route` labels where the
    /// text goes (none for the front application).
    virtual void begin(int uttId, const std::string& language, const std::optional<std::string>& route) = 0;
    /// How much pre-roll audio the next `feed` calls replay.
    virtual void notePreroll(double seconds) = 0;
    /// 16 kHz samples for the active preview source; nothing when no preview is active.
    virtual void feed(std::span<const float> samples) = 0;
    /// The utterance's audio has ended.
    virtual void endAudio() = 0;
    /// Ends an active preview (the capsule fades); nothing otherwise.
    virtual void finish() = 0;
    /// The main recogniser's merged hypothesis and the committed text of the open take.
    virtual void pushHypothesis(const std::string& text, const std::string& committed) = 0;
    /// The system-speech source's state, under the preview's own lock. By default there is no
    /// such source.
    virtual PreviewObserverState observerState() { return {}; }
};

}  // namespace qor
