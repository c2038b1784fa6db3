#pragma once

#include "coordinator_test_support.h"
#include "dictation/coordinator.h"
#include "dictation/core/stream_session.h"
#include "dictation/streaming_dictation.h"
#include "dictation/take_typing_sink.h"
#include "settings/history.h"

#include <cctype>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor {

/// Reaches the streaming state of the coordinator for the tests that must see or set it: the
/// newest streamed take's session, and the take's own state that no session holds.
class CoordinatorStreamingTestPeer {
public:
    /// The newest streamed take's session; none before the first.
    static std::shared_ptr<StreamSession> session(const Coordinator& c) { return c.streamNow(); }
    /// The text the newest session's typing logic holds; "" once the session ended.
    static std::string committed(const Coordinator& c) {
        const auto dictation = dictationOf(c);
        return dictation ? dictation->committedText() : std::string();
    }
    static bool hasSession(const Coordinator& c) { return dictationOf(c) != nullptr; }
    static bool passInFlight(const Coordinator& c) {
        const auto s = c.streamNow();
        return s && s->locked()->passInFlight;
    }
    static std::optional<SlidingWindow> window(const Coordinator& c) {
        const auto s = c.streamNow();
        return s ? s->locked()->slidingWindow : std::nullopt;
    }
    static Coordinator::SpecRunState specState(const Coordinator& c) { return c.specRunState; }
    /// The newest streamed take waits for the previous take's final before it types.
    static bool typingHeld(const Coordinator& c) {
        const auto s = c.streamNow();
        return s && s->sink && s->sink->isHeld();
    }
    static std::size_t takeSize(const Coordinator& c) { return c.takeCutter.take() ? c.takeCutter.take()->size() : 0; }

    /// Sets up a streamed take that has typed `committed`, as the passes would have left it.
    struct Session {
        std::string committed;
        double anchor = 0;
        bool stall = false;
        bool passInFlight = false;
    };
    static void openSession(Coordinator& c, const Session& state) {
        auto session = std::make_shared<StreamingDictation>(nullptr, nullptr, c.streamConfig, "en");
        if (!state.committed.empty()) {
            // Two agreeing hypotheses commit the text (more than six units commit whole).
            (void)session->onHypothesis(state.committed);
            (void)session->onHypothesis(state.committed);
        }
        auto stream = CoordinatorTestPeer::openStreamingSession(c, session);
        StreamSession::Locked s = stream->locked();
        s->committedNow = session->committedText();
        s->slidingWindow = SlidingWindow{};
        s->slidingWindow->weakEst = state.anchor;
        s->hadStall = state.stall;
        s->passInFlight = state.passInFlight;
    }
    /// An early commit of the open session, as a catch-up (`holdTailWords` 2) or a speculative
    /// run (0) hands it over; `staleToken` makes it an older run's.
    static void earlyCommit(Coordinator& c, bool tail, const std::string& committed, const std::string& text,
                            std::optional<TranscriptionConfidence> conf, int holdTailWords, bool staleToken = false) {
        Coordinator::SpecStreamResult result;
        result.kind = tail ? Coordinator::SpecStreamResult::Kind::tail : Coordinator::SpecStreamResult::Kind::full;
        result.committed = committed;
        result.text = text;
        result.conf = conf;
        const std::shared_ptr<StreamSession> stream = c.streamNow();
        const std::uint64_t token = stream->locked()->specRunToken - (staleToken ? 1 : 0);
        c.earlyPartialCommit(result, stream, token, 5.0, holdTailWords);
    }
    static void finalizeStreaming(Coordinator& c, std::vector<float> take,
                                  std::optional<Coordinator::SpecStreamHandOver> spec = std::nullopt) {
        c.finalizeStreaming(std::move(take), std::move(spec));
    }

private:
    static std::shared_ptr<StreamingDictation> dictationOf(const Coordinator& c) {
        const auto s = c.streamNow();
        return s ? s->locked()->dictation : nullptr;
    }
};

namespace testing {

/// Audio whose every sample tells its position in the stream, so a recogniser stand-in knows
/// which seconds of the take a window holds: speech and room blocks alternate in sign at their
/// level, scaled by 1 + position × 2⁻²² (distinct positions for about 230 s).
class PositionSignal {
public:
    static constexpr float kSpeech = 0.3f;
    static constexpr float kSoftSpeech = 0.08f;  // an ordinary voice a little away from the microphone
    static constexpr float kRoom = 0.002f;
    static constexpr double kStep = 1.0 / (1 << 22);

    std::vector<float> block(float level) {
        std::vector<float> samples(Coordinator::kBlockSamples);
        for (float& s : samples) {
            const double magnitude = level * (1.0 + static_cast<double>(n) * kStep);
            s = static_cast<float>(n % 2 == 0 ? magnitude : -magnitude);
            ++n;
        }
        return samples;
    }
    std::size_t position() const { return n; }

    /// The stream position of a sample this signal produced.
    static std::size_t positionOf(float sample) {
        const double magnitude = std::fabs(static_cast<double>(sample));
        for (const float level : {kSpeech, kSoftSpeech, kRoom}) {
            const double f = magnitude / level - 1.0;
            if (f > -kStep / 2 && f < 0.9) return static_cast<std::size_t>(std::llround(f / kStep));
        }
        return 0;
    }

private:
    std::size_t n = 0;
};

/// A word of the scripted speech, in seconds from the take's first sample.
struct SpokenWord {
    std::string text;
    double start = 0;
    double end = 0;
};

/// Words of `seconds` each, one after the other from `from`.
inline std::vector<SpokenWord> spokenWords(const std::vector<std::string>& words, double from, double seconds) {
    std::vector<SpokenWord> timeline;
    for (const std::string& word : words) {
        timeline.push_back({word, from, from + seconds});
        from += seconds;
    }
    return timeline;
}

/// A recogniser that hears the scripted words: each decode answers with the words that lie
/// wholly inside the seconds of the take its audio covers, unless a test scripted the answer.
/// Decodes can be held and released in order.
/// Queue: the test's thread (replies are posted to the queue the caller names).
class HearingEngine final : public STTEngine {
public:
    enum class Kind { pass, forced, detailed };
    struct Decode {
        Kind kind;
        double start;  // seconds of its take
        double end;
        std::size_t take = 0;  // index into the takes
    };

    /// The words the next take holds; each take keeps what was set when it opened.
    std::vector<SpokenWord> words;
    void noteTakeStart(std::size_t position) { takes.emplace_back(position, words); }
    std::deque<EngineResult<std::string>> scriptedPasses;
    std::deque<EngineResult<DetailedTranscript>> scriptedDetailed;
    std::function<std::string(const Decode&)> detailedText;  // replaces what final decodes hear
    /// Every final decode hears `text`.
    void hearsFinal(std::string text) {
        detailedText = [text = std::move(text)](const Decode&) { return text; };
    }
    std::optional<TranscriptionConfidence> confidence;
    bool holdPasses = false;
    bool holdDetailed = false;
    std::vector<Decode> decodes;
    std::vector<std::string> prefixes;  // of every forced decode

    void load(platform::DispatchQueue& replyQueue, LoadCompletion done) override {
        postReply(replyQueue, std::move(done), std::optional<EngineError>());
    }
    void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) override {
        answerPass(Kind::pass, audio, replyQueue, std::move(done));
    }
    /// Answers what follows the forced prefix: the heard words after the prefix's last word.
    void transcribeForced(std::vector<float> audio, std::string forcedPrefix, platform::DispatchQueue& replyQueue,
                          TextCompletion done) override {
        prefixes.push_back(forcedPrefix);
        answerPass(Kind::forced, audio, replyQueue, std::move(done), lastWordOf(forcedPrefix));
    }
    void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                            DetailedCompletion done) override {
        const Decode decode = record(Kind::detailed, audio);
        const std::string text = detailedText ? detailedText(decode) : heard(decode);
        answer(scriptedDetailed, EngineResult<DetailedTranscript>(DetailedTranscript{text, confidence}), holdDetailed,
               heldDetailed, replyQueue, std::move(done));
    }
    void setVocabPrompt(std::optional<std::string>) override {}
    std::string displayName() const override { return "Hearing"; }

    int count(Kind kind) const {
        return static_cast<int>(std::count_if(decodes.begin(), decodes.end(),
                                              [kind](const Decode& d) { return d.kind == kind; }));
    }
    /// Answers the oldest held decode of that kind; false when none is held.
    bool releasePass() { return releaseFrom(heldPasses); }
    bool releaseDetailed() { return releaseFrom(heldDetailed); }

    /// The words wholly inside the decode's seconds.
    std::string heard(const Decode& decode) const {
        std::string text;
        if (decode.take >= takes.size()) return text;
        for (const SpokenWord& word : takes[decode.take].second) {
            if (word.start < decode.start - 1e-6 || word.end > decode.end + 1e-6) continue;
            if (!text.empty()) text += " ";
            text += word.text;
        }
        return text;
    }

private:
    Decode record(Kind kind, const std::vector<float>& audio) {
        const std::size_t position = audio.empty() ? 0 : PositionSignal::positionOf(audio.front());
        std::size_t take = 0;
        while (take + 1 < takes.size() && takes[take + 1].first <= position) ++take;
        const double start =
            takes.empty() ? 0 : (static_cast<double>(position) - static_cast<double>(takes[take].first)) / Coordinator::kSampleRate;
        const Decode decode{kind, start, start + static_cast<double>(audio.size()) / Coordinator::kSampleRate, take};
        decodes.push_back(decode);
        return decode;
    }
    static std::string lastWordOf(const std::string& text) {
        std::string word;
        std::string last;
        for (const char ch : text + " ") {
            if (std::isalpha(static_cast<unsigned char>(ch))) {
                word += ch;
            } else if (!word.empty()) {
                last = word;
                word.clear();
            }
        }
        return last;
    }
    void answerPass(Kind kind, const std::vector<float>& audio, platform::DispatchQueue& replyQueue,
                    TextCompletion done, const std::string& after = {}) {
        const Decode decode = record(kind, audio);
        std::string text = heard(decode);
        if (!after.empty()) {
            const std::size_t at = (" " + text + " ").find(" " + after + " ");
            if (at != std::string::npos) text = text.substr(std::min(text.size(), at + after.size()));
        }
        answer(scriptedPasses, EngineResult<std::string>(text), holdPasses, heldPasses, replyQueue, std::move(done));
    }
    /// Replies with the next scripted result, or else `heard`; keeps the reply while `hold`.
    template <typename Result, typename Completion>
    static void answer(std::deque<Result>& scripted, Result heard, bool hold, std::deque<std::function<void()>>& held,
                       platform::DispatchQueue& replyQueue, Completion done) {
        Result result = std::move(heard);
        if (!scripted.empty()) {
            result = std::move(scripted.front());
            scripted.pop_front();
        }
        auto reply = [&replyQueue, done = std::move(done), result = std::move(result)]() mutable {
            postReply(replyQueue, std::move(done), std::move(result));
        };
        if (hold) {
            held.push_back(std::move(reply));
            return;
        }
        reply();
    }
    static bool releaseFrom(std::deque<std::function<void()>>& held) {
        if (held.empty()) return false;
        auto reply = std::move(held.front());
        held.pop_front();
        reply();
        return true;
    }

    std::deque<std::function<void()>> heldPasses;
    std::deque<std::function<void()>> heldDetailed;
    std::vector<std::pair<std::size_t, std::vector<SpokenWord>>> takes;
};

/// A preview whose system-speech observer state a test sets.
class ObservingPreview final : public PreviewSink {
public:
    void setEnabled(bool) override {}
    void setDisplay(const PreviewDisplayConfig&) override {}
    void showSample(const std::string&, const std::optional<PreviewWindowRect>&) override {}
    void begin(int, const std::string&, const std::optional<std::string>&) override {}
    void notePreroll(double) override {}
    void feed(std::span<const float>) override {}
    void endAudio() override {}
    void finish() override {}
    void pushHypothesis(const std::string& text, const std::string&) override { hypotheses.push_back(text); }
    PreviewObserverState observerState() override { return observer; }

    PreviewObserverState observer;
    std::vector<std::string> hypotheses;
};

/// A coordinator on the simulated desktop whose engine hears scripted words; the test speaks
/// and pauses block by block with the manual clock.
class StreamingCoordinatorTest : public CoordinatorTest {
protected:
    using Peer = CoordinatorStreamingTestPeer;

    void makeStreamingCoordinator(const std::function<void(Settings&)>& change = {}) {
        saveSettings([&](Settings& s) {
            s.language = "en";
            s.realtimeTyping = true;
            if (change) change(s);
        });
        Coordinator::Services services = fakeServices();
        services.makeEngine = [this](EngineType, const Settings&, EngineProgress) { return hearing; };
        services.makePreview = [this](bool, const PreviewDisplayConfig&) { return observing; };
        makeCoordinator(std::nullopt, services);
        coordinator->onCommandPreview = [this](const Command& c) { previews.push_back(c.name()); };
        coordinator->onCommandPreviewRevert = [this] { ++previewReverts; };
        warmUp();
    }

    /// A new coordinator with a new recogniser, for each case of a table.
    void restartStreamingCoordinator(const std::function<void(Settings&)>& change = {}) {
        coordinator.reset();
        hearing = std::make_shared<HearingEngine>();
        makeStreamingCoordinator(change);
    }

    /// One block, then 64 ms; while a session types, checks that the focused element shows
    /// exactly what the coordinator believes it typed.
    void block(float level) {
        const bool wasOpen = CoordinatorTestPeer::takeOpen(*coordinator);
        coordinator->handleBlock(voice.block(level));
        if (!wasOpen && CoordinatorTestPeer::takeOpen(*coordinator)) {
            takeStart = voice.position() - Peer::takeSize(*coordinator);
            hearing->noteTakeStart(takeStart);
            textBeforeTake = frontText();
        }
        pump();
        advance(0.064);
        pump();
        // A take that waits for the previous take's final types nothing until that final lands;
        // then the field holds that final and after it this take's words.
        const bool held = Peer::typingHeld(*coordinator);
        if (Peer::hasSession(*coordinator) && !held) {
            const std::string committed = Peer::committed(*coordinator);
            const std::string text = frontText();
            if (typingWasHeld && text.size() >= committed.size()) {
                textBeforeTake = text.substr(0, text.size() - committed.size());
            }
            ASSERT_EQ(text, textBeforeTake + committed)
                << "at " << Peer::takeSize(*coordinator) / Coordinator::kSampleRate << " s of the take";
        }
        typingWasHeld = held;
    }
    void speak(int blocks) {
        for (int i = 0; i < blocks && !::testing::Test::HasFatalFailure(); ++i) block(PositionSignal::kSpeech);
    }
    void pause(int blocks) {
        for (int i = 0; i < blocks && !::testing::Test::HasFatalFailure(); ++i) block(PositionSignal::kRoom);
    }
    void warmUp() {
        for (int i = 0; i < 40; ++i) {
            coordinator->handleBlock(voice.block(PositionSignal::kRoom));
            pump();
            advance(0.064);
        }
    }
    /// Speaks until the take holds the end of the scripted words (plus `extraSec`).
    void speakWords(double extraSec = 0.2) {
        speak(3);
        const double end = hearing->words.empty() ? 0 : hearing->words.back().end;
        while (!::testing::Test::HasFatalFailure() &&
               static_cast<double>(Peer::takeSize(*coordinator)) / Coordinator::kSampleRate < end + extraSec) {
            block(PositionSignal::kSpeech);
        }
    }
    /// Enough quiet blocks for the detector's 2 s trailing silence to end the take.
    void endTake() {
        for (int i = 0; i < 40 && CoordinatorTestPeer::takeOpen(*coordinator); ++i) block(PositionSignal::kRoom);
        pump();
    }
    static std::string joined(const std::vector<SpokenWord>& words) {
        std::string text;
        for (const SpokenWord& w : words) text += (text.empty() ? "" : " ") + w.text;
        return text;
    }

    std::shared_ptr<HearingEngine> hearing = std::make_shared<HearingEngine>();
    std::shared_ptr<ObservingPreview> observing = std::make_shared<ObservingPreview>();
    PositionSignal voice;
    std::size_t takeStart = 0;
    std::string textBeforeTake;
    bool typingWasHeld = false;
    std::vector<std::string> previews;
    int previewReverts = 0;
};

}  // namespace testing
}  // namespace qor
