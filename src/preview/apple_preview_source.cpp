/*
 * Turns blocks of microphone-rate audio into growing preview text through the system speech
 * transcriber. start opens an utterance and starts a cold engine, feed passes blocks on or holds
 * them while the engine starts, and stop asks the analysis to finalise what it has. Results come
 * back through handlers to apply, which merges them and calls onPartial. Mutable state is touched
 * on the serial queue, while the slow engine start runs on a global queue and posts its outcome
 * back. One analysis serves many utterances, so a running count of fed seconds tells their results
 * apart.
 */
#include "preview/apple_preview_source.h"

#include "audio/sample_rate_converter.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <cmath>

namespace qor {

namespace {

// Used to turn sample counts into seconds: a block of 1600 samples is 0.1 s.
constexpr double kSourceRateHz = 16000;
constexpr double kFloorSlackSec = 0.2;

/// Languages written without blanks between words: their finals join directly.
bool localeSeparatesWords(const std::string& locale) {
    // Without a hyphen, find returns npos and the whole string is the language; "ja-JP" gives
    // "ja".
    const std::string language = locale.substr(0, locale.find('-'));
    return language != "ja" && language != "zh";
}

bool endsWithBlank(const std::string& text) {
    return !text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t');
}

bool startsWithBlank(const std::string& text) {
    return !text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t');
}

}  // namespace

std::shared_ptr<ApplePreviewSource> ApplePreviewSource::create(const std::string& language) {
    const std::optional<std::string> locale = PreviewLocaleMap::localeID(language);
    if (!locale) return nullptr;
    // The constructor is private, so make_shared cannot reach it. The object must be owned by a
    // shared_ptr, because the posted work relies on weak_from_this and shared_from_this.
    return std::shared_ptr<ApplePreviewSource>(new ApplePreviewSource(*locale));
}

ApplePreviewSource::ApplePreviewSource(std::string localeID)
    : queue(platform::DispatchQueue::serial("com.velmora.qor.preview.apple")),
      locale(std::move(localeID)),
      separatesWords(localeSeparatesWords(locale)) {}

ApplePreviewSource::~ApplePreviewSource() {
    // Touching analysis off the queue is possible here because no strong reference remains and
    // weak ones can no longer be locked. After fail or shutdown the pointer is null, so the
    // analysis is not ended twice.
    if (analysis) {
        analysis->finishInput();
        analysis->cancelAndFinishNow();
    }
}

const char* ApplePreviewSource::stateName(EngineState engineState) {
    switch (engineState) {
        case EngineState::cold: return "cold";
        case EngineState::starting: return "starting";
        case EngineState::ready: return "ready";
        case EngineState::failed: return "failed";
    }
    return "cold";
}

bool ApplePreviewSource::formatsMatch(const platform::SpeechAudioFormat& a, const platform::SpeechAudioFormat& b) {
    return a.sampleRate == b.sampleRate && a.channelCount == b.channelCount && a.commonFormat == b.commonFormat &&
           a.interleaved == b.interleaved;
}

std::optional<std::vector<float>> ApplePreviewSource::makeBuffer(std::span<const float> samples,
                                                                 const platform::SpeechAudioFormat& sourceFormat,
                                                                 const platform::SpeechAudioFormat& analyzerFormat,
                                                                 SampleRateConverter* converter) {
    if (samples.empty()) return std::nullopt;
    if (!converter) return std::vector<float>(samples.begin(), samples.end());
    const double ratio = analyzerFormat.sampleRate / sourceFormat.sampleRate;
    // Room for the expected output plus a margin: 1600 samples from 16000 to 48000 Hz give 4800 +
    // 1024 = 5824. The vector is cut to the produced count afterwards.
    const auto capacity = static_cast<std::uint32_t>(ratio * static_cast<double>(samples.size())) + 1024u;
    std::vector<float> out(capacity);
    const std::optional<std::size_t> produced = converter->process(samples.data(), samples.size(), out.data(), out.size());
    if (!produced || *produced == 0) return std::nullopt;
    out.resize(*produced);
    return out;
}

// Call this before start, which copies the tag into the new trace; a later call only affects the
// next utterance.
void ApplePreviewSource::setUtteranceTag(int tag) {
    queue->async([weak = weak_from_this(), tag] {
        if (auto self = weak.lock()) self->utteranceTag = tag;
    });
}

// Call this after start, because start replaces the whole trace and would discard the value.
void ApplePreviewSource::notePrerollSeconds(double seconds) {
    queue->async([weak = weak_from_this(), seconds] {
        if (auto self = weak.lock()) self->stage.prerollSec = seconds;
    });
}

void ApplePreviewSource::start(const std::string&) {
    // Taken on the caller's thread, so that queueMs below measures how long the work waited on the
    // queue.
    const double t = platform::uptime();
    queue->async([weak = weak_from_this(), t] {
        auto self = weak.lock();
        if (!self) return;
        self->utteranceOpen = true;
        self->flushing = false;
        self->finalizedText.clear();
        self->volatileText.clear();
        // The analysis keeps one timeline across utterances. Everything fed so far belongs to
        // earlier ones, so their late results start below this mark and apply can drop them.
        self->utteranceFloor = self->fedSeconds;
        self->utteranceFedSeconds = 0;
        // Writes out the previous utterance's trace if its finalisation has not done so yet. This
        // must happen before stage is replaced; the new generation then stops that finalisation
        // from logging the new trace.
        self->logStage();
        ++self->generation;
        self->stage = PreviewStageTrace{};
        self->stage.tag = self->utteranceTag;
        self->stage.t0 = t;
        self->stage.queueMs = self->stage.ms(platform::uptime());
        self->stage.stateAtStart = stateName(self->state);
        self->stageLogged = false;
        self->startEngineIfCold();
    });
}

void ApplePreviewSource::prepare() {
    queue->async([weak = weak_from_this()] {
        if (auto self = weak.lock()) self->startEngineIfCold();
    });
}

void ApplePreviewSource::startEngineIfCold() {
    // Must run on the queue. Moving to starting before the task is posted makes a second call do
    // nothing, and a failed engine is not started again.
    if (state != EngineState::cold) return;
    state = EngineState::starting;
    // The start task keeps the source alive until it ends.
    platform::DispatchQueue::global(platform::QoS::userInitiated).async([self = shared_from_this()] {
        self->startEngine();
    });
}

void ApplePreviewSource::feed(std::span<const float> block) {
    const double t = platform::uptime();
    // The samples are copied because the span only refers to the caller's memory, which may be
    // reused before the queue gets to the block.
    queue->async([weak = weak_from_this(), t, samples = std::vector<float>(block.begin(), block.end())]() mutable {
        auto self = weak.lock();
        if (!self || !self->utteranceOpen) return;
        // A negative time in the trace means not recorded yet, so only the first block sets it.
        if (self->stage.feed1Ms < 0) self->stage.feed1Ms = self->stage.ms(t);
        switch (self->state) {
            case EngineState::cold:
            case EngineState::failed: return;
            case EngineState::starting:
                // When the list is full, new blocks are dropped and the oldest stay: with 64 held,
                // the 65th is lost and the beginning of the utterance is kept.
                if (self->pending.size() < kMaxPendingBlocks) self->pending.push_back(std::move(samples));
                return;
            case EngineState::ready: self->yieldBlock(samples); return;
        }
    });
}

void ApplePreviewSource::yieldBlock(const std::vector<float>& block) {
    if (!analysis || !analyzerFormat) return;
    std::optional<std::vector<float>> buffer = makeBuffer(block, sourceFormat, *analyzerFormat, converter.get());
    if (!buffer) return;
    if (stage.yield1Ms < 0) stage.yield1Ms = stage.ms(platform::uptime());
    analysis->yield(std::move(*buffer));
    // Counted from the source block and not from the converted buffer, whose length depends on the
    // analyzer's rate. Blocks that were never handed over do not move either count.
    const double seconds = static_cast<double>(block.size()) / kSourceRateHz;
    fedSeconds += seconds;
    utteranceFedSeconds += seconds;
}

/// Runs in its own task, off the queue; every failure ends it through `fail`.
void ApplePreviewSource::startEngine() {
    // Being off the queue, this method reads only the constant locale and leaves state changes to
    // fail and engineStarted, which work on the queue.
    platform::SpeechTranscriberSystem& system = platform::SpeechTranscriberSystem::current();
    if (!system.isAvailable()) return fail("SpeechTranscriber 사용 불가");
    const std::optional<std::string> supported = system.supportedLocale(locale);
    if (!supported) return fail("미지원 로케일 " + locale);
    const platform::SpeechTranscriberSystem::AssetRequest request = system.assetInstallationRequest(*supported);
    if (const auto* error = std::get_if<std::string>(&request)) return fail("자산 준비 실패: " + *error);
    // True means assets must be installed first; the call blocks this task, not the queue, so feed
    // can keep holding blocks meanwhile.
    if (std::get<bool>(request)) {
        const double began = platform::uptime();
        if (const std::optional<std::string> error = system.downloadAndInstall(*supported)) {
            return fail("자산 준비 실패: " + *error);
        }
        logLine(fmt::format("미리보기: {} 음성 자산 준비 완료({:.1f}s)", locale, platform::uptime() - began));
    }
    system.reserve(*supported);
    const std::optional<platform::SpeechAudioFormat> format = system.bestAvailableAudioFormat(*supported);
    if (!format) return fail("bestAvailableAudioFormat 없음");

    platform::SpeechTranscriberSystem::Handlers handlers;
    // The handlers hold the source weakly so that a running analysis does not keep it alive. Each
    // result is copied and posted, because apply uses state owned by the queue.
    handlers.onResult = [weak = weak_from_this()](const platform::SpeechResult& result) {
        auto self = weak.lock();
        if (!self) return;
        self->queue->async([weak, result] {
            auto source = weak.lock();
            if (!source) return;
            // The debug callback sees each result before apply filters it, including those that
            // are then dropped as belonging to an earlier utterance.
            if (source->onDebugResult) {
                source->onDebugResult(result.text, result.isFinal, result.rangeStart, result.rangeEnd);
            }
            source->apply(result.text, result.isFinal, result.rangeStart);
        });
    };
    handlers.onResultsFailed = [weak = weak_from_this()](const std::string& description) {
        auto self = weak.lock();
        if (!self) return;
        logLine("미리보기: 결과 스트림 오류 — " + description);
        // No further text can come from this analysis: hand the preview to the hypotheses
        // instead of staying "ready" and silent.
        self->fail("결과 스트림 오류: " + description);
    };
    platform::SpeechTranscriberSystem::StartResult started = system.startAnalyzer(*supported, *format, std::move(handlers));
    if (const auto* error = std::get_if<std::string>(&started)) return fail("analyzer.start 실패: " + *error);
    auto running = std::get<std::shared_ptr<platform::SpeechAnalysis>>(std::move(started));
    // The state may have changed while the analyzer was starting, so the decision to keep it is
    // left to engineStarted on the queue.
    queue->async([self = shared_from_this(), running = std::move(running), format = *format]() mutable {
        self->engineStarted(std::move(running), format);
    });
}

void ApplePreviewSource::engineStarted(std::shared_ptr<platform::SpeechAnalysis> running,
                                       platform::SpeechAudioFormat format) {
    if (state != EngineState::starting) {
        // Shut down (or failed) while the engine started: it is not wanted any more.
        running->finishInput();
        running->cancelAndFinishNow();
        return;
    }
    analysis = std::move(running);
    analyzerFormat = format;
    converter.reset();
    if (!formatsMatch(sourceFormat, format)) {
        auto made = std::make_unique<SampleRateConverter>(sourceFormat.sampleRate, format.sampleRate);
        if (made->valid()) converter = std::move(made);
    }
    state = EngineState::ready;
    stage.readyMs = stage.ms(platform::uptime());
    logLine("미리보기: " + platform::SpeechTranscriberSystem::current().recogniserName() + " 분석기 준비 완료(" + locale +
            ")");
    // Held blocks go out in arrival order, and before any later feed, since both run on the serial
    // queue. If stop came first, it has already emptied the list.
    std::vector<std::vector<float>> held;
    held.swap(pending);
    for (const auto& block : held) yieldBlock(block);
}

// Adds one blank only where the language uses them and neither side has one: "hello" and "world"
// give "hello world", while Japanese or Chinese parts join directly.
std::string ApplePreviewSource::joined(const std::string& head, const std::string& tail) const {
    if (head.empty() || tail.empty() || !separatesWords) return head + tail;
    if (endsWithBlank(head) || startsWithBlank(tail)) return head + tail;
    return head + " " + tail;
}

void ApplePreviewSource::apply(const std::string& text, bool isFinal, double rangeStart) {
    // Between utterances there is nothing to show; flushing still lets through the results that
    // finalisation delivers after stop.
    if (!utteranceOpen && !flushing) return;
    if (stage.result1Ms < 0) stage.result1Ms = stage.ms(platform::uptime());
    // A start time that is not finite cannot be compared with the floor, so such a result is
    // accepted.
    if (std::isfinite(rangeStart) && rangeStart < utteranceFloor - kFloorSlackSec) {
        ++stage.floorDrops;
        return;
    }
    // Final text is appended for good, while volatile text is a guess that each new result
    // replaces. With "good" final, the guesses "mor" and "morning" show "good mor" and "good
    // morning"; a final "morning" then moves into the fixed part, and clearing the guess keeps it
    // from showing twice.
    if (isFinal) {
        finalizedText = joined(finalizedText, text);
        volatileText.clear();
    } else {
        volatileText = text;
    }
    const std::string combined = joined(finalizedText, volatileText);
    if (combined.empty()) return;
    if (stage.partial1Ms < 0) {
        stage.partial1Ms = stage.ms(platform::uptime());
        stage.fedSecAtPartial1 = utteranceFedSeconds;
        // Records whether the first visible text came only after the speaker's utterance was
        // closed.
        stage.afterStop = !utteranceOpen;
    }
    if (onPartial) onPartial(combined);
}

void ApplePreviewSource::stop() {
    queue->async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->utteranceOpen = false;
        self->pending.clear();
        // Without a ready engine there is nothing to finalise, so the trace is complete now.
        if (self->state != EngineState::ready || !self->analysis) {
            self->logStage();
            return;
        }
        self->flushing = true;
        // Remembered so that the completion can tell whether another start has happened meanwhile;
        // that start has already logged this trace.
        const int g = self->generation;
        // The finalisation keeps the source alive until it is done.
        self->analysis->finalize([self, g] {
            self->queue->async([self, g] {
                self->flushing = false;
                if (self->generation == g) self->logStage();
            });
        });
    });
}

void ApplePreviewSource::shutdown() {
    queue->async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        self->utteranceOpen = false;
        self->flushing = false;
        self->pending.clear();
        // Moving the pointer out leaves analysis null, so neither the destructor nor a later stop
        // uses it again.
        if (auto running = std::move(self->analysis)) {
            running->finishInput();
            // The cancel runs on a global queue so that it does not hold up this one; the lambda's
            // copy keeps the analysis alive until then.
            platform::DispatchQueue::global(platform::QoS::utility).async([running] { running->cancelAndFinishNow(); });
        }
        // failed also serves as the closed state: it blocks a restart, silences a later fail, and
        // makes engineStarted discard an analyzer that was still starting.
        self->state = EngineState::failed;
    });
}

// May be called from any thread while the source is owned, as it only posts. The work holds the
// source strongly, so the report is still delivered if the caller lets go.
void ApplePreviewSource::fail(const std::string& reason) {
    queue->async([self = shared_from_this(), reason] {
        if (self->state == EngineState::failed) return;  // reported once, or shut down
        self->state = EngineState::failed;
        self->pending.clear();
        if (auto running = std::move(self->analysis)) {
            running->finishInput();
            running->cancelAndFinishNow();
        }
        logLine("미리보기: Apple 소스 사용 불가(" + reason + ") — 가설 폴백");
        if (self->onUnavailable) self->onUnavailable(reason);
    });
}

void ApplePreviewSource::logStage() {
    // Limits each utterance to one line, though start, stop and the finalisation may all ask for
    // it. The flag begins true, so the first start does not log an empty trace.
    if (stageLogged) return;
    stageLogged = true;
    logLine(stage.line());
}

}  // namespace qor
