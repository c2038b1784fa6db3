/*
 * Runs one previewed utterance at a time: `begin` picks a text source and opens a metric, audio is
 * handed to that source, its partials come back through `onPartial`, and `finish` closes both.
 * State shared between queues sits under `lock`; most methods copy what they need there and act
 * after releasing it. Overlay work is posted to the main queue. The `active` flag decides whether
 * a late partial still counts, so it is set before a source starts and cleared before `finish`
 * stops one.
 */
#include "preview/live_preview.h"

#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/speech/speech_transcriber.h"
#include "preview/apple_preview_source.h"
#include "preview/preview_anchor_probe.h"
#include "preview/preview_overlay_layout.h"
#include "preview/preview_overlay_surface.h"
#include "preview/preview_source.h"
#include "settings/log_line.h"

#include <fmt/format.h>

namespace qor {

namespace {

// Guards the process-wide callback, separately from a controller's own lock. `onPartial` takes
// this one while holding the controller's, so code that holds this one must not go on to take a
// controller's lock.
std::mutex routedPartialLock;
std::function<void(const std::string&)>& routedPartialCallback() {
    // Never destroyed on purpose: a partial may still be delivered while the process exits.
    static auto* const callback = new std::function<void(const std::string&)>();
    return *callback;
}

// Returns a copy and leaves the callback installed, so the caller can run it with the lock free
// even if it is replaced meanwhile. The copy is empty until a callback has been set.
std::function<void(const std::string&)> takeRoutedPartialCallback() {
    std::lock_guard guard(routedPartialLock);
    return routedPartialCallback();
}

}  // namespace

void LivePreview::setOnRoutedPartial(std::function<void(const std::string&)> callback) {
    std::lock_guard guard(routedPartialLock);
    routedPartialCallback() = std::move(callback);
}

std::shared_ptr<LivePreview> LivePreview::create(bool enabled, const PreviewDisplayConfig& display,
                                                 std::unique_ptr<PreviewOverlaySurface> overlay) {
    auto preview = std::shared_ptr<LivePreview>(new LivePreview(enabled, display, std::move(overlay)));
    // The controller owns the source, so a strong reference here would be a cycle and neither
    // would be freed. The wiring cannot move into the constructor, where no shared pointer exists
    // yet and weak references come out empty.
    preview->hypothesis->onPartial = [weak = std::weak_ptr<LivePreview>(preview)](const std::string& text) {
        if (auto self = weak.lock()) self->onPartial(text);
    };
    preview->onOverlay([display](PreviewOverlaySurface& surface) { surface.setConfig(display); });
    return preview;
}

LivePreview::LivePreview(bool enabled, const PreviewDisplayConfig& display,
                         std::unique_ptr<PreviewOverlaySurface> overlay)
    : overlay(std::move(overlay)),
      enabled(enabled),
      display(display),
      hypothesis(std::make_shared<HypothesisPreviewSource>()) {}

LivePreview::~LivePreview() {
    if (apple) apple->shutdown();
    // The overlay's widgets belong to the main thread; hand them there when dying elsewhere.
    if (overlay && !platform::DispatchQueue::main().isCurrent()) {
        // Released so that the member's own destructor does not delete the overlay on this thread
        // as well.
        auto* leftover = overlay.release();
        platform::DispatchQueue::main().async([leftover] { delete leftover; });
    }
}

void LivePreview::onOverlay(std::function<void(PreviewOverlaySurface&)> work) {
    // `work` runs later, so it must own what it uses; the callers capture their arguments by
    // value. The strong reference taken inside keeps the controller alive while it runs.
    platform::DispatchQueue::main().async([weak = weak_from_this(), work = std::move(work)] {
        auto self = weak.lock();
        if (!self || !self->overlay) return;
        work(*self->overlay);
    });
}

void LivePreview::setEnabled(bool on) {
    {
        std::lock_guard guard(lock);
        enabled = on;
        if (on) return;
        // With `active` cleared, late partials and a later `finish` do nothing. The metric is
        // dropped without being logged.
        active = false;
        if (current) current->stop();
        current.reset();
        metric.reset();
    }
    hideNow();
}

void LivePreview::hideNow() {
    onOverlay([](PreviewOverlaySurface& surface) { surface.hideNow(); });
}

void LivePreview::setDisplay(const PreviewDisplayConfig& config) {
    {
        std::lock_guard guard(lock);
        display = config;
    }
    onOverlay([config](PreviewOverlaySurface& surface) { surface.setConfig(config); });
}

void LivePreview::showSample(const std::string& text, const std::optional<PreviewWindowRect>& window) {
    {
        std::lock_guard guard(lock);
        // A sample must not replace the text of an open utterance.
        if (!enabled || active) return;
    }
    std::optional<PreviewRect> rect;
    if (window) rect = PreviewRect{window->x, window->y, window->width, window->height};
    onOverlay([text, rect](PreviewOverlaySurface& surface) { surface.showSample(text, rect, 1.5); });
}

// The caller holds `lock`, as this changes `apple` and the block flag. The system source is kept
// while the language stays the same, so the one `prepare` started is the one `begin` uses. Without
// a system recogniser, with a block in force or when creation fails, the hypothesis source is
// returned, so the result is not null.
std::shared_ptr<PreviewSource> LivePreview::resolveSourceLocked(const std::string& language) {
    // A system recogniser that cannot run one language (PocketSphinx has English only) may run
    // another: a new dictation language earns it another try.
    if (appleBlocked && language != appleBlockedLanguage) appleBlocked = false;
    // Another language lifts the block for good: after a failure in `ko`, one call with `en`
    // clears it, and a return to `ko` tries the system source again.
    if (platform::SpeechTranscriberSystem::current().isPresent() && !appleBlocked) {
        if (apple && appleLanguage == language) return apple;
        // A source is tied to the language it was created for, so the old one is shut down before
        // its successor is made.
        if (apple) apple->shutdown();
        apple.reset();
        if (auto made = ApplePreviewSource::create(language)) {
            const std::weak_ptr<LivePreview> weak = weak_from_this();
            made->onPartial = [weak](const std::string& text) {
                if (auto self = weak.lock()) self->onPartial(text);
            };
            made->onUnavailable = [weak, language](const std::string&) {
                if (auto self = weak.lock()) self->onSystemSourceUnavailable(language);
            };
            apple = made;
            appleLanguage = language;
            return made;
        }
    }
    return hypothesis;
}

void LivePreview::onSystemSourceUnavailable(const std::string& language) {
    {
        std::lock_guard guard(lock);
        // Recorded even with no utterance open, so the next one in this language goes straight to
        // the hypotheses. The switch below happens only if the open utterance is still using the
        // system source.
        appleBlocked = true;
        appleBlockedLanguage = language;
        if (!active || current != std::static_pointer_cast<PreviewSource>(apple)) return;
        current = hypothesis;
        // The metric line will name the source that took over, while its counts and first-partial
        // time carry on.
        if (metric) metric->source = hypothesis->sourceName();
    }
    hypothesis->start(language);
}

void LivePreview::prepare(const std::string& language) {
    std::shared_ptr<ApplePreviewSource> system;
    {
        std::lock_guard guard(lock);
        if (!enabled || active) return;
        const std::shared_ptr<PreviewSource> source = resolveSourceLocked(language);  // may make `apple`
        if (apple && source == std::static_pointer_cast<PreviewSource>(apple)) system = apple;
    }
    if (system) system->prepare();
}

void LivePreview::begin(int uttId, const std::string& language, const std::optional<std::string>& route) {
    std::shared_ptr<PreviewSource> previous;
    std::optional<PreviewMetric> previousMetric;
    std::shared_ptr<PreviewSource> source;
    bool probe = false;
    {
        std::lock_guard guard(lock);
        if (!enabled) return;
        if (active) {
            // A new utterance before the last one finished: close the old one properly.
            previous = current;
            previousMetric = metric;
        }
        routed = route.has_value();
        probe = PreviewDisplay::needsAXProbe(display.position);
        source = resolveSourceLocked(language);
        // Reset before the source starts, so a partial that arrives at once is counted for the new
        // utterance and is not compared with the old text.
        active = true;
        lastPartial.clear();
        committed.clear();
        lastPartialUptime = 0;
        metric = PreviewMetric{uttId, source->sourceName(), platform::uptime(), 0, 0, 0};
        current = source;
    }
    std::optional<PreviewRouteChip> chip;
    if (route) chip = PreviewRouteChip{*route, PreviewRouteState::named, 0};
    // Posted without a route too, so the surface learns that this utterance has no chip.
    onOverlay([chip](PreviewOverlaySurface& surface) { surface.setRouteChip(chip); });

    // When both utterances use the same source object it is not stopped here, only started again
    // below.
    if (previous && previous != source) previous->stop();
    if (previousMetric && previousMetric->updates >= 1) logMetric(*previousMetric);

    source->setUtteranceTag(uttId);
    source->start(language);

    if (!probe) {
        onOverlay([](PreviewOverlaySurface& surface) { surface.prepare(std::nullopt, std::nullopt); });
        return;
    }
    // Accessibility reads can block, so they run off the calling thread. Partials may reach the
    // overlay before its anchors do.
    platform::DispatchQueue::global(platform::QoS::userInitiated).async([weak = weak_from_this()] {
        const double began = platform::uptime();
        const PreviewAnchorProbe::Anchors anchors = PreviewAnchorProbe::probe();
        logLine(fmt::format("미리보기 위치 조회 {:.0f}ms (캐럿 {}, 창 {})", (platform::uptime() - began) * 1000.0,
                            anchors.caret ? "있음" : "없음", anchors.window ? "있음" : "없음"));
        // Locked after the probe, so a slow probe does not keep a released controller alive.
        auto self = weak.lock();
        if (!self) return;
        self->onOverlay([anchors](PreviewOverlaySurface& surface) { surface.prepare(anchors.caret, anchors.window); });
    });
}

void LivePreview::notePreroll(double seconds) {
    std::shared_ptr<PreviewSource> source;
    {
        std::lock_guard guard(lock);
        if (active) source = current;
    }
    if (source) source->notePrerollSeconds(seconds);
}

void LivePreview::feed(std::span<const float> samples) {
    std::shared_ptr<PreviewSource> source;
    {
        std::lock_guard guard(lock);
        // The copied pointer keeps the source alive through the call below even if `finish` drops
        // `current` in between. Samples outside an utterance are discarded.
        if (active) source = current;
    }
    if (source) source->feed(samples);
}

// Stops the source but leaves the utterance open, so partials still on their way are shown until
// `finish`. That call stops the same source again, so a source has to accept a second `stop`.
void LivePreview::endAudio() {
    std::shared_ptr<PreviewSource> source;
    {
        std::lock_guard guard(lock);
        source = current;
    }
    if (source) source->stop();
}

void LivePreview::pushHypothesis(const std::string& text, const std::string& committedText) {
    {
        std::lock_guard guard(lock);
        if (!enabled || !active) return;
        // Updated whichever source is in use, because `onPartial` cuts the system source's text
        // with it as well.
        committed = committedText;
        if (current != std::static_pointer_cast<PreviewSource>(hypothesis)) return;
    }
    // Called with the lock free: a source that delivers at once comes back through `onPartial`,
    // which takes the same non-recursive mutex.
    hypothesis->push(text);
}

void LivePreview::onPartial(const std::string& text) {
    std::string tail;
    std::function<void(const std::string&)> routedCallback;
    {
        std::lock_guard guard(lock);
        if (!enabled || !active) return;
        const double now = platform::uptime();
        if (metric) {
            if (metric->firstPartialUptime == 0) metric->firstPartialUptime = now;
            ++metric->updates;
            // "hello wor" followed by "hello world" is an extension; "hello word" followed by
            // "hello world" counts as a rewrite, since the old text is no longer a prefix.
            if (!lastPartial.empty() && text.compare(0, lastPartial.size(), lastPartial) != 0) ++metric->rewrites;
        }
        // The whole text is kept, committed head included. `observer` reports this, while the
        // overlay gets the tail.
        lastPartial = text;
        lastPartialUptime = now;
        tail = PreviewOverlayLayout::tailAfterCommitted(text, committed);
        if (routed) routedCallback = takeRoutedPartialCallback();
    }
    // Nothing goes beyond the committed text: the partial has been counted, but neither the
    // overlay nor the callback hears of it.
    if (tail.empty()) return;
    platform::DispatchQueue::main().async([weak = weak_from_this(), tail, routedCallback] {
        if (auto self = weak.lock(); self && self->overlay) self->overlay->update(tail, false);
        // Outside the check on `self`, so a tail already posted is delivered even if the
        // controller has gone.
        if (routedCallback) routedCallback(tail);
    });
}

LivePreview::ObserverState LivePreview::observer() {
    std::lock_guard guard(lock);
    // Only the system source is reported. After a switch to the hypotheses in mid-utterance the
    // answer becomes inactive, even if a system partial was heard before.
    if (!enabled || !active || !current || current->sourceName() != "apple") return {};
    if (!lastPartial.empty() && lastPartialUptime > 0) return {ObserverKind::partial, lastPartial, lastPartialUptime};
    return {ObserverKind::waiting, {}, 0};
}

PreviewObserverState LivePreview::observerState() {
    const ObserverState state = observer();
    switch (state.kind) {
        case ObserverKind::inactive: return {};
        case ObserverKind::waiting: return {PreviewObserverState::Kind::listening, {}, 0};
        case ObserverKind::partial: return {PreviewObserverState::Kind::partial, state.text, state.atUptime};
    }
    return {};
}

std::optional<LivePreview::LatestPartial> LivePreview::latestPartial() {
    const ObserverState state = observer();
    if (state.kind != ObserverKind::partial) return std::nullopt;
    return LatestPartial{state.text, state.atUptime};
}

void LivePreview::finish() {
    std::optional<PreviewMetric> taken;
    std::shared_ptr<PreviewSource> source;
    {
        std::lock_guard guard(lock);
        // A second call ends here, so an utterance is logged and dismissed once.
        if (!active) return;
        active = false;
        taken = std::move(metric);
        // Moving from an optional leaves it engaged, so it has to be emptied explicitly.
        metric.reset();
        source = std::move(current);
        current.reset();
    }
    if (source) source->stop();
    if (taken && taken->updates >= 1) logMetric(*taken);
    onOverlay([](PreviewOverlaySurface& surface) { surface.dismiss(); });
}

void LivePreview::logMetric(const PreviewMetric& metric) {
    logLine(metric.line());
    // The system source is named by the recogniser this system has ("PocketSphinx"), as the
    // rest of the log names it, not by the source's own identifier.
    const std::string shown =
        metric.source == "apple" ? platform::SpeechTranscriberSystem::current().recogniserName() : metric.source;
    logLine(fmt::format("미리보기: 첫 파셜 {}ms ({})", metric.firstMs(), shown));
}

std::string LivePreview::currentSourceName() {
    std::lock_guard guard(lock);
    return current ? current->sourceName() : std::string();
}

bool LivePreview::isSystemSourceBlocked() {
    std::lock_guard guard(lock);
    return appleBlocked;
}

}  // namespace qor
