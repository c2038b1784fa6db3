// Speech across the detector's 120 s length cap through the real coordinator and the real
// Whisper engine on its stand-in runtime: the cut take's final ends at the last word it heard
// whole, with a comma ("… window,"), as Whisper ends a window cut inside speech; the take after
// the cut hears its last seconds again. Every word is typed once, in order.
#include "coordinator_replay_support.h"
#include "dictation/engines/whisper_engine.h"
#include "platform/asr_runtime/scripted_whisper_runtime.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::PositionSignal;
using testing::ScriptedWord;

class CoordinatorReplayWhisperCutTest : public testing::ReplayTest {
protected:
    ~CoordinatorReplayWhisperCutTest() override {
        if (coordinator) coordinator->stop();
        pump();
        coordinator.reset();
        pump();
    }

    /// How the stand-in hears a decode: the words inside its audio, and, for a pass (a decode
    /// under 30 s), a word across one of its edges as the whole word when more than half of it
    /// is inside; a decode of 30 s or more (the cut take's final) ends at its last word heard
    /// whole with a comma, and leaves out a last word that ends within `finalDropsSec` of its end.
    struct Hearing {
        bool passesCompleteEdgeWords = true;
        double finalDropsSec = 0;
    };

    /// A fresh coordinator whose engine is a loaded Whisper engine on the stand-in runtime.
    void restart(const Hearing& hearing) {
        coordinator.reset();
        desktop.setText(kFrontApp, "");
        testing::writeText(*runtime->modelFolder({"large-v3_turbo", std::nullopt}) / "config.json",
                           R"({"special_token_begin": 50257})");
        runtime->setDecodeScript([this, hearing](const platform::WhisperDecodeCall& call) -> platform::WhisperDecodeResult {
            if (call.samples.empty()) return std::vector<platform::WhisperResult>{};
            const double from = static_cast<double>(PositionSignal::positionOf(call.samples.front())) / Coordinator::kSampleRate;
            const double to = from + static_cast<double>(call.samples.size()) / Coordinator::kSampleRate;
            const bool final = to - from >= 30;
            std::string text;
            for (const ScriptedWord& w : words) {
                const double half = 0.5 * (w.end - w.start);
                const bool inside = w.start >= from - 1e-6 && w.end <= to + 1e-6;
                const bool acrossAnEdge = (w.start < to && w.end > to && to - w.start > half) ||
                                          (w.start < from && w.end > from && w.end - from > half);
                if (final && inside && to - w.end < hearing.finalDropsSec) continue;
                if (inside || (!final && hearing.passesCompleteEdgeWords && acrossAnEdge)) text += " " + w.said;
            }
            if (final && !text.empty() && text.back() != '.') text += ",";
            if (text.empty()) return std::vector<platform::WhisperResult>{};
            return std::vector<platform::WhisperResult>{{text, {{text, 0.05f, -0.2f}}}};
        });
        saveSettings([](Settings& s) {
            s.language = "en";
            s.realtimeTyping = true;
            s.engineType = "whisper";
            s.autoEnterDelay = -1;
        });
        auto engine = std::make_shared<WhisperEngine>("large-v3_turbo", std::nullopt, "en", std::nullopt, runtime);
        bool loaded = false;
        engine->load(platform::DispatchQueue::main(), [&loaded](std::optional<EngineError> failure) { loaded = !failure; });
        for (int i = 0; i < 100 && !loaded; ++i) pump();
        ASSERT_TRUE(loaded);
        Coordinator::Services services = fakeServices();
        services.makeEngine = [engine](EngineType, const Settings&, EngineProgress) { return engine; };
        makeCoordinator(std::nullopt, services);
        voice = PositionSignal{};
        scheduled.clear();
        for (int i = 0; i < 40; ++i) {
            coordinator->handleBlock(voice.block(PositionSignal::kRoom));
            pump();
            advance(0.064);
        }
    }

    std::shared_ptr<platform::ScriptedWhisperRuntime> runtime =
        std::make_shared<platform::ScriptedWhisperRuntime>(home() / "hub");
    std::vector<ScriptedWord> words;  // on the stream's clock
};

TEST_F(CoordinatorReplayWhisperCutTest, AWordSaidJustBeforeTheCutIsTypedOnce) {
    struct Case {
        const char* name;
        double wordSec;
        double shiftSec;  // moves which word the cut falls in
        Hearing hearing;
    };
    const Case cases[] = {
        {"words of 0.9 s, the final ends at the word before the one across the cut", 0.9, 0.0, {true, 0}},
        {"words of 0.5 s, the final drops its last whole word", 0.5, 0.2, {true, 0.6}},
        {"words of 0.7 s, passes hear only whole words", 0.7, 0.4, {false, 0}},
        {"words of 1.1 s, the final drops a word ending a second before the cut", 1.1, 0.2, {true, 1.2}},
        {"words of 0.65 s, passes hear only whole words, the final drops its last", 0.65, 0.0, {false, 0.6}},
    };
    const std::vector<std::string> vocabulary = {"open", "the", "window", "question", "know", "budget", "yesterday"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(c.hearing);
        const double from = static_cast<double>(voice.position()) / Coordinator::kSampleRate + 0.3 + c.shiftSec;
        std::vector<std::string> spoken;
        for (int i = 0; c.wordSec * (i + 1) < 125 - 0.3; ++i) {
            spoken.push_back(vocabulary[static_cast<std::size_t>(i) % vocabulary.size()] + std::to_string(i));
        }
        spoken.back() += ".";
        words = testing::scriptedWords(spoken, from, c.wordSec);
        testing::LogCapture log;
        for (int i = 0; i < blocksIn(125); ++i) block(PositionSignal::kSoftSpeech);
        endTake();
        settle();
        EXPECT_EQ(log.count("VAD 발화 시작"), 2) << "the speech after the cut opens a take";
        std::string said;
        for (const std::string& word : spoken) said += (said.empty() ? "" : " ") + word;
        // The cut take's final may close its last word with its comma.
        std::string typed = typedIn(kFrontApp);
        EXPECT_LE(std::count(typed.begin(), typed.end(), ','), 1) << typed;
        typed.erase(std::remove(typed.begin(), typed.end(), ','), typed.end());
        EXPECT_EQ(typed, said);
    }
}

}  // namespace
}  // namespace qor
