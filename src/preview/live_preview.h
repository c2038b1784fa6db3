#pragma once

#include "dictation/preview_sink.h"
#include "preview/preview_metric.h"
#include "settings/preview_display_config.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace qor {

class ApplePreviewSource;
class HypothesisPreviewSource;
class PreviewOverlaySurface;
class PreviewSource;

/// The live preview controller: per utterance it picks a text source (the system speech
/// recogniser when the system has one and the language is mapped, else the main recogniser's
/// streaming hypotheses), passes it the audio, strips the committed head off each partial and
/// has the capsule show the tail; it places the anchor, shows the route chip of an utterance
/// for a coding agent, answers what the system recogniser heard and writes one METRIC line
/// per utterance. The dictation core owns the one instance through `PreviewSink`.
/// Queue: any (guarded by lock). The overlay is touched only on the main queue; posted work
/// and the sources' callbacks hold the controller weakly. Source calls are made after the lock
/// is released, except `stop` when switching off and `shutdown`/creation of a system source.
class LivePreview final : public PreviewSink, public std::enable_shared_from_this<LivePreview> {
public:
    enum class ObserverKind { inactive, waiting, partial };
    struct ObserverState {
        ObserverKind kind = ObserverKind::inactive;
        std::string text;
        double atUptime = 0;
    };
    struct LatestPartial {
        std::string text;
        double atUptime = 0;
    };

    /// `overlay` is created on, and only ever touched from, the main queue.
    static std::shared_ptr<LivePreview> create(bool enabled, const PreviewDisplayConfig& display,
                                               std::unique_ptr<PreviewOverlaySurface> overlay);
    ~LivePreview() override;
    LivePreview(const LivePreview&) = delete;
    LivePreview& operator=(const LivePreview&) = delete;

    /// Receives the shown tail of every partial of a routed utterance, on the main queue. Set
    /// once by the agent side; absent until then.
    static void setOnRoutedPartial(std::function<void(const std::string&)> callback);

    void setEnabled(bool on) override;
    void setDisplay(const PreviewDisplayConfig& config) override;
    void showSample(const std::string& text, const std::optional<PreviewWindowRect>& window) override;
    /// Starts the system recogniser's engine when `language`'s utterances will use it.
    void prepare(const std::string& language) override;
    void begin(int uttId, const std::string& language, const std::optional<std::string>& route) override;
    void notePreroll(double seconds) override;
    void feed(std::span<const float> samples) override;
    void endAudio() override;
    void finish() override;
    void pushHypothesis(const std::string& text, const std::string& committed) override;
    PreviewObserverState observerState() override;

    ObserverState observer();
    std::optional<LatestPartial> latestPartial();

    /// For tests: the source of the open utterance ("apple", "hyp"), empty when none.
    std::string currentSourceName();
    bool isSystemSourceBlocked();

private:
    LivePreview(bool enabled, const PreviewDisplayConfig& display, std::unique_ptr<PreviewOverlaySurface> overlay);

    void onPartial(const std::string& text);
    void onSystemSourceUnavailable(const std::string& language);
    std::shared_ptr<PreviewSource> resolveSourceLocked(const std::string& language);
    void hideNow();
    /// Posts `work` with the overlay to the main queue; nothing once the controller is gone.
    void onOverlay(std::function<void(PreviewOverlaySurface&)> work);
    static void logMetric(const PreviewMetric& metric);

    std::mutex lock;
    bool routed = false;
    std::unique_ptr<PreviewOverlaySurface> overlay;  // main queue only
    bool enabled = false;
    PreviewDisplayConfig display;
    bool active = false;
    std::optional<PreviewMetric> metric;
    std::string lastPartial;
    double lastPartialUptime = 0;
    std::string committed;
    std::shared_ptr<ApplePreviewSource> apple;
    std::string appleLanguage;
    bool appleBlocked = false;
    std::string appleBlockedLanguage;  // the dictation language the system source failed in
    std::shared_ptr<HypothesisPreviewSource> hypothesis;
    std::shared_ptr<PreviewSource> current;
};

}  // namespace qor
