#pragma once

#include "coordinator_streaming_support.h"
#include "coordinator_test_support.h"
#include "dictation/coordinator.h"
#include "platform/text/text.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qor::testing {

/// A word of a scripted take, in seconds from the take's first sample. `said` is what the
/// whole-take recognition hears; the live passes hear `live` (when set), and a window that ends
/// within the recogniser's revision reach after the word hears `nearEnd` (when set), as real
/// recognisers do with the last word they have only half heard. A word with an empty `said` and
/// a `live` form is one the final leaves out (a filler, a word it did not hear).
struct ScriptedWord {
    std::string said;
    double start = 0;
    double end = 0;
    std::string live;
    std::string nearEnd;
};

/// Words of `seconds` each, one after the other from `from`.
inline std::vector<ScriptedWord> scriptedWords(const std::vector<std::string>& words, double from = 0.6,
                                               double seconds = 0.4) {
    std::vector<ScriptedWord> timeline;
    for (const std::string& word : words) {
        timeline.push_back({word, from, from + seconds, "", ""});
        from += seconds;
    }
    return timeline;
}

/// How the scripted recogniser departs from hearing every word as said.
struct RecogniserQuirks {
    double revisionReachSec = 0;       // see `ScriptedWord::nearEnd`
    bool cutsWordsAtEdges = false;     // a word across a window edge is heard as its inside half
    bool strayMarkAtWindowStart = false;  // a window starting after 0 begins with ", "
    bool capitalAtWindowStart = false;    // ... or with its first letter in capitals
    std::set<int> passesDroppingAWord{};  // pass numbers (from 0) that lose their middle word
    /// A word (as said) that passes now hear and now leave out: the n-th pass whose window holds
    /// it leaves it out when `leftOutPattern[n]` is 'd' (a rough take's "d.HHddHHHHH").
    std::string leftOutWord{};
    std::string leftOutPattern{};
    bool repeatsForcedPrefix = false;     // a forced decode answers the prefix's last word again
    /// A forced decode whose prefix ends without a blank takes its last word for unfinished: a
    /// word said that begins with it is answered as the rest of that word ("ly" after "quick").
    bool completesUnfinishedPrefix = false;
    std::set<int> failingPasses{};        // pass numbers that answer an engine error
    std::set<int> markOnlyPasses{};       // pass numbers that hear only marks (", ...")
    bool failsFinal = false;              // every whole-take (detailed) decode fails
    double passDelaySec = 0;              // how long a pass takes to answer
    double finalDelaySec = 0;             // how long a detailed decode takes to answer
    /// A detailed decode leaves out a word that ends within this many seconds of its audio's end,
    /// as Whisper does with the last word of a recognition whose audio stops right after it.
    double finalDropsWordEndingWithinSec = 0;
    /// Every detailed decode of the take that reaches its last word (its final, a tail, a
    /// speculative one) hears nothing.
    bool finalHearsNothing = false;
};

/// A recogniser that hears a script by audio position: each decode answers with the words that
/// lie inside the seconds of the take its audio covers, shaped by the quirks. The words are
/// joined by `joiner` (none for Japanese).
/// Queue: the test's thread (replies are posted to the queue the caller names).
class ScriptedRecogniser final : public STTEngine {
public:
    enum class Kind { pass, forced, detailed };
    struct Decode {
        Kind kind;
        double start;  // seconds of its take
        double end;
        std::size_t take = 0;
        int passNumber = -1;  // for passes and forced passes
        double wordsFrom = 0;  // the seconds the words are matched on (see `wordsOnStreamClock`)
        double wordsTo = 0;
    };

    /// The script of the next take; each take keeps what was set when it opened.
    std::vector<ScriptedWord> words;
    std::string joiner = " ";
    RecogniserQuirks quirks;
    /// The words' times count from the stream's first sample instead of the take's, so one
    /// script spans several takes (speech that the detector's length cap cuts).
    bool wordsOnStreamClock = false;
    /// Replaces what detailed decodes hear (the final and speculative recognitions).
    std::function<std::string(const Decode&)> finalText;
    /// The confidence every detailed decode reports (none by default).
    std::optional<TranscriptionConfidence> finalConfidence;
    std::vector<Decode> decodes;

    void noteTakeStart(std::size_t position) { takes.push_back({position, words, joiner, quirks, wordsOnStreamClock}); }

    void load(platform::DispatchQueue& replyQueue, LoadCompletion done) override {
        postReply(replyQueue, std::move(done), std::optional<EngineError>());
    }
    void transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) override {
        answerPass(record(Kind::pass, audio), std::string(), replyQueue, std::move(done));
    }
    void transcribeForced(std::vector<float> audio, std::string forcedPrefix, platform::DispatchQueue& replyQueue,
                          TextCompletion done) override {
        answerPass(record(Kind::forced, audio), forcedPrefix, replyQueue, std::move(done));
    }
    void transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                            DetailedCompletion done) override {
        const Decode decode = record(Kind::detailed, audio);
        const Take* take = takeOf(decode);
        EngineResult<DetailedTranscript> result = EngineError{"Scripted", 3, "scripted final failure"};
        if (!take || !take->quirks.failsFinal) {
            result = DetailedTranscript{finalText ? finalText(decode) : heard(decode), finalConfidence};
        }
        reply(replyQueue, take ? take->quirks.finalDelaySec : 0, std::move(done), std::move(result));
    }
    void setVocabPrompt(std::optional<std::string>) override {}
    std::string displayName() const override { return "Scripted"; }

    /// What a recogniser that cuts words at a window's edge hears of `form` across the window's
    /// end (`head`) or its start (`tail`): a phrase heard as several words is cut between its
    /// words, a word between its letters; empty for a form that cannot be cut.
    enum class Half { head, tail };
    static std::string cutHalf(const std::string& form, const std::string& joiner, Half half) {
        std::vector<std::string> letters = platform::Text::graphemes(form);
        if (!joiner.empty() && form.find(joiner) != std::string::npos) {
            letters.clear();
            for (std::size_t from = 0; from <= form.size();) {
                const std::size_t at = std::min(form.find(joiner, from), form.size());
                letters.push_back((letters.empty() ? "" : joiner) + form.substr(from, at - from));
                from = at + joiner.size();
            }
        }
        if (letters.size() < 2) return {};
        const std::size_t middle = (letters.size() + 1) / 2;
        std::string cut;
        if (half == Half::head) {
            for (std::size_t i = 0; i < middle; ++i) cut += letters[i];
            return cut;
        }
        for (std::size_t i = middle; i < letters.size(); ++i) cut += letters[i];
        if (!joiner.empty() && cut.rfind(joiner, 0) == 0) cut.erase(0, joiner.size());
        return cut;
    }

    int count(Kind kind) const {
        return static_cast<int>(std::count_if(decodes.begin(), decodes.end(),
                                              [kind](const Decode& d) { return d.kind == kind; }));
    }

    /// What the decode hears as said: the words inside its seconds, joined.
    std::string heard(const Decode& decode) const {
        const Take* take = takeOf(decode);
        if (!take) return {};
        std::vector<std::string> inside;
        const double dropsWithin = take->quirks.finalDropsWordEndingWithinSec;
        // The catch-up passes of a stalled merge decode so too, but stop before the take's end.
        if (take->quirks.finalHearsNothing && !take->words.empty() && decode.wordsTo >= take->words.back().end - 1e-6) {
            return {};
        }
        for (const ScriptedWord& word : take->words) {
            if (word.said.empty()) continue;  // a filler or a word the final leaves out
            if (word.start < decode.wordsFrom - 1e-6 || word.end > decode.wordsTo + 1e-6) continue;
            if (decode.kind == Kind::detailed && decode.wordsTo - word.end < dropsWithin) continue;
            inside.push_back(word.said);
        }
        return join(inside, take->joiner);
    }

private:
    struct Take {
        std::size_t position;
        std::vector<ScriptedWord> words;
        std::string joiner;
        RecogniserQuirks quirks;
        bool onStreamClock = false;
    };

    const Take* takeOf(const Decode& decode) const {
        return decode.take < takes.size() ? &takes[decode.take] : nullptr;
    }
    static std::string join(const std::vector<std::string>& parts, const std::string& joiner) {
        std::string text;
        for (const std::string& part : parts) text += (text.empty() ? "" : joiner) + part;
        return text;
    }
    Decode record(Kind kind, const std::vector<float>& audio) {
        const std::size_t position = audio.empty() ? 0 : PositionSignal::positionOf(audio.front());
        std::size_t take = 0;
        while (take + 1 < takes.size() && takes[take + 1].position <= position) ++take;
        const double start =
            takes.empty() ? 0
                          : (static_cast<double>(position) - static_cast<double>(takes[take].position)) /
                                Coordinator::kSampleRate;
        Decode decode{kind, start, start + static_cast<double>(audio.size()) / Coordinator::kSampleRate, take};
        if (kind != Kind::detailed) decode.passNumber = passCount++;
        const double offset = !takes.empty() && takes[take].onStreamClock
                                  ? static_cast<double>(takes[take].position) / Coordinator::kSampleRate
                                  : 0.0;
        decode.wordsFrom = decode.start + offset;
        decode.wordsTo = decode.end + offset;
        decodes.push_back(decode);
        return decode;
    }
    /// What a live pass hears: the live forms, revised near the window's end, cut at its edges.
    std::vector<std::string> liveWords(const Decode& decode, const Take& take) const {
        const RecogniserQuirks& q = take.quirks;
        std::vector<std::string> out;
        for (const ScriptedWord& word : take.words) {
            const std::string form = word.live.empty() ? word.said : word.live;
            const bool inside = word.start >= decode.wordsFrom - 1e-6 && word.end <= decode.wordsTo + 1e-6;
            if (inside) {
                const bool nearTheEnd = decode.wordsTo - word.end < q.revisionReachSec;
                out.push_back(nearTheEnd && !word.nearEnd.empty() ? word.nearEnd : form);
                continue;
            }
            if (!q.cutsWordsAtEdges) continue;
            if (word.start < decode.wordsTo && word.end > decode.wordsTo) {
                if (std::string head = cutHalf(form, take.joiner, Half::head); !head.empty()) out.push_back(head);
            } else if (word.start < decode.wordsFrom && word.end > decode.wordsFrom) {
                if (std::string tail = cutHalf(form, take.joiner, Half::tail); !tail.empty()) out.push_back(tail);
            }
        }
        if (!q.leftOutWord.empty()) {
            const auto at = std::find_if(take.words.begin(), take.words.end(),
                                         [&](const ScriptedWord& w) { return w.said == q.leftOutWord; });
            if (at != take.words.end() && at->start >= decode.wordsFrom - 1e-6 && at->end <= decode.wordsTo + 1e-6) {
                const std::size_t n = leftOutSeen[decode.take]++;
                const std::string form = at->live.empty() ? at->said : at->live;
                const auto heardAt = std::find(out.begin(), out.end(), form);
                if (n < q.leftOutPattern.size() && q.leftOutPattern[n] == 'd' && heardAt != out.end()) out.erase(heardAt);
            }
        }
        if (q.passesDroppingAWord.count(decode.passNumber) && out.size() > 2) {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(out.size() / 2));
        }
        return out;
    }
    void answerPass(const Decode& decode, const std::string& forcedPrefix, platform::DispatchQueue& replyQueue,
                    TextCompletion done) {
        const Take* take = takeOf(decode);
        if (!take || take->quirks.failingPasses.count(decode.passNumber)) {
            reply(replyQueue, take ? take->quirks.passDelaySec : 0, std::move(done),
                  EngineResult<std::string>(EngineError{"Scripted", 2, "scripted pass failure"}));
            return;
        }
        const RecogniserQuirks& q = take->quirks;
        if (q.markOnlyPasses.count(decode.passNumber)) {
            reply(replyQueue, q.passDelaySec, std::move(done), EngineResult<std::string>(std::string(", ...")));
            return;
        }
        std::vector<std::string> out = liveWords(decode, *take);
        if (decode.kind == Kind::forced && !forcedPrefix.empty()) {
            // The decoder continues after the prefix: what follows its last word, in order.
            const bool endsWithBlank = forcedPrefix.back() == ' ';
            const std::string prefix = endsWithBlank ? forcedPrefix.substr(0, forcedPrefix.size() - 1) : forcedPrefix;
            const std::string last = lastWordOf(prefix, *take);
            auto at = std::find(out.begin(), out.end(), last);
            if (at != out.end()) {
                const std::string said = saidFormOf(last, *take);
                if (q.completesUnfinishedPrefix && !endsWithBlank && said.size() > last.size() &&
                    said.compare(0, last.size(), last) == 0) {
                    *at = said.substr(last.size());
                    out.erase(out.begin(), at);
                } else {
                    out.erase(out.begin(), q.repeatsForcedPrefix ? at : at + 1);
                }
            }
        }
        std::string text = join(out, take->joiner);
        if (decode.start > 1e-6 && !text.empty() && decode.kind == Kind::pass) {
            if (q.capitalAtWindowStart) text = platform::Text::upper(platform::Text::graphemePrefix(text, 1)) +
                                               platform::Text::graphemeSlice(text, 1, text.size());
            if (q.strayMarkAtWindowStart) text = ", " + text;
        }
        reply(replyQueue, q.passDelaySec, std::move(done), EngineResult<std::string>(std::move(text)));
    }
    /// The said form of the word heard as `form`.
    static std::string saidFormOf(const std::string& form, const Take& take) {
        for (const ScriptedWord& word : take.words) {
            if (word.said == form || word.live == form || word.nearEnd == form) return word.said;
        }
        return form;
    }
    static std::string lastWordOf(const std::string& prefix, const Take& take) {
        std::string best;
        std::size_t bestAt = 0;
        for (const ScriptedWord& word : take.words) {
            for (const std::string& form : {word.said, word.live, word.nearEnd}) {
                if (form.empty()) continue;
                const std::size_t at = prefix.rfind(form);
                if (at != std::string::npos && at + form.size() == prefix.size() && form.size() > best.size()) {
                    best = form;
                    bestAt = at;
                }
            }
        }
        (void)bestAt;
        return best;
    }
    template <typename Completion, typename Result>
    static void reply(platform::DispatchQueue& replyQueue, double delaySec, Completion done, Result result) {
        if (delaySec <= 0) {
            postReply(replyQueue, std::move(done), std::move(result));
            return;
        }
        replyQueue.asyncAfter(delaySec, [done = std::move(done), result = std::move(result)]() mutable {
            done(std::move(result));
        });
    }

    std::vector<Take> takes;
    int passCount = 0;
    mutable std::map<std::size_t, std::size_t> leftOutSeen;  // per take: passes that held `leftOutWord`
};

/// The real coordinator on the simulated desktop, with the scripted recogniser as its engine; the
/// test plays users who speak, pause, resume and switch applications, block by block on the
/// manual clock.
class ReplayTest : public CoordinatorTest {
protected:
    static constexpr const char* kOtherApp = "com.apple.Safari";

    void makeReplayCoordinator(const std::function<void(Settings&)>& change = {}) {
        saveSettings([&](Settings& s) {
            s.language = "en";
            s.realtimeTyping = true;
            s.engineType = "whisper";
            if (change) change(s);
        });
        Coordinator::Services services = fakeServices();
        services.makeEngine = [this](EngineType, const Settings&, EngineProgress) { return recogniser; };
        makeCoordinator(std::nullopt, services);
        voice = PositionSignal{};  // each coordinator's stream starts at position 0
        scheduled.clear();
        for (int i = 0; i < 40; ++i) {
            coordinator->handleBlock(voice.block(PositionSignal::kRoom));
            pump();
            advance(0.064);
        }
    }

    /// One block, then 64 ms of the clock.
    void block(float level) {
        const bool wasOpen = CoordinatorTestPeer::takeOpen(*coordinator);
        coordinator->handleBlock(voice.block(level));
        if (!wasOpen && CoordinatorTestPeer::takeOpen(*coordinator)) {
            recogniser->noteTakeStart(voice.position() - CoordinatorTestPeer::takeSize(*coordinator));
        }
        pump();
        advance(0.064);
        pump();
        for (auto& [atBlock, action] : scheduled) {
            if (atBlock == blockCount) action();
        }
        ++blockCount;
    }
    void speakFor(double seconds) {
        for (int i = 0; i < blocksIn(seconds); ++i) block(PositionSignal::kSpeech);
    }
    void pauseFor(double seconds) {
        for (int i = 0; i < blocksIn(seconds); ++i) block(PositionSignal::kRoom);
    }
    static int blocksIn(double seconds) { return static_cast<int>(std::ceil(seconds / 0.064 - 1e-9)); }
    /// Speaks the script (set as the recogniser's words) to its last word and `extraSec` more.
    void speakTake(double extraSec = 0.2) {
        const double end = recogniser->words.empty() ? 0 : recogniser->words.back().end;
        speakFor(3 * 0.064);
        while (static_cast<double>(CoordinatorTestPeer::takeSize(*coordinator)) / Coordinator::kSampleRate <
               end + extraSec) {
            block(PositionSignal::kSpeech);
        }
    }
    /// Speaks the script to its last word and `extraSec` more: speech inside words and short
    /// gaps, quiet over gaps of 0.3 s or more (the pauses that flush the held-back words).
    void speakScript(double extraSec = 0.2) {
        const std::vector<ScriptedWord>& words = recogniser->words;
        // A script on the stream's clock goes on across the length cap's cut.
        const bool onStreamClock = recogniser->wordsOnStreamClock;
        const auto now = [&] {
            return onStreamClock ? static_cast<double>(voice.position()) / Coordinator::kSampleRate : takeSeconds();
        };
        speakFor(3 * 0.064);
        const double end = words.empty() ? 0 : words.back().end + extraSec;
        while (now() < end) {
            const double at = now();
            bool quiet = false;
            for (std::size_t i = 1; i < words.size() && !quiet; ++i) {
                quiet = words[i].start - words[i - 1].end >= 0.3 && at >= words[i - 1].end && at + 0.064 <= words[i].start;
            }
            const bool wasOpen = CoordinatorTestPeer::takeOpen(*coordinator);
            block(quiet ? PositionSignal::kRoom : PositionSignal::kSpeech);
            if (!onStreamClock && !CoordinatorTestPeer::takeOpen(*coordinator)) break;  // the detector ended it
            // The voice dips just after the length cap's cut (a stop inside a word, a breath), when
            // the speech goes on for a while after it.
            if (onStreamClock && wasOpen && !CoordinatorTestPeer::takeOpen(*coordinator) &&
                now() + (quietBlocksAfterCut + 8) * 0.064 < end) {
                for (int i = 0; i < quietBlocksAfterCut; ++i) block(PositionSignal::kRoom);
            }
        }
    }
    double takeSeconds() const {
        return static_cast<double>(CoordinatorTestPeer::takeSize(*coordinator)) / Coordinator::kSampleRate;
    }
    /// Speaks the live words, pauses until the pause has typed them (they are what the field
    /// holds then, joined by `joiner`), and ends the take with `final` as the recognition of the
    /// whole take; shorter decodes (the tails) hear `elsewhere`, which joins none of the typed
    /// words. Returns the field once the final has landed.
    std::string playWithWholeTakeFinal(const std::vector<std::string>& live, const std::string& final,
                                       const std::string& elsewhere, const std::string& joiner = " ") {
        recogniser->joiner = joiner;
        recogniser->words = scriptedWords(live, 0.6, 0.45);
        recogniser->finalText = [final, elsewhere](const ScriptedRecogniser::Decode& d) {
            return d.start <= 0 ? final : elsewhere;
        };
        speakTake(1.0);
        pauseFor(0.4);
        std::string typedLive;
        for (const std::string& word : live) typedLive += (typedLive.empty() ? "" : joiner) + word;
        EXPECT_EQ(typedIn(kFrontApp), typedLive) << "every live word was typed before the final";
        endTake();
        settle();
        return typedIn(kFrontApp);
    }
    /// Quiet blocks until the detector ends the take.
    void endTake() {
        for (int i = 0; i < 60 && CoordinatorTestPeer::takeOpen(*coordinator); ++i) block(PositionSignal::kRoom);
    }
    /// Quiet until every final has landed and the pipeline is idle (bounded by the final pass's
    /// own time-out).
    void settle() {
        for (int i = 0; i < 4000 && !coordinator->isPipelineIdle(); ++i) block(PositionSignal::kRoom);
        pauseFor(1.0);
    }
    /// Runs `action` after the given number of blocks from now.
    void after(int blocks, std::function<void()> action) { scheduled.emplace_back(blockCount + blocks, std::move(action)); }

    std::string typedIn(const std::string& bundleID) const { return desktop.text(bundleID); }

    std::shared_ptr<ScriptedRecogniser> recogniser = std::make_shared<ScriptedRecogniser>();
    /// Quiet blocks `speakScript` plays right after the length cap cuts a script on the stream's clock.
    int quietBlocksAfterCut = 0;
    PositionSignal voice;
    int blockCount = 0;
    std::vector<std::pair<int, std::function<void()>>> scheduled;
};

}  // namespace qor::testing
