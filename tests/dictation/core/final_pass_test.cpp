/*
 * Runs finished takes through a FinalPass and checks which are decoded, where the text goes and
 * that the pass reports its end once. The engine is scripted through a shared world, while the
 * dispatcher, hand-off and typer are real and type into a simulated desktop. A test calls run,
 * then pump for queued work and advance for timers, and reads what the link callbacks recorded.
 * Those records and the world outlive a single pass, so the table-driven tests reset what they
 * check at the start of each case.
 */
#include "dictation/core/final_pass.h"

#include "dictation/coordinator_test_support.h"
#include "dictation/core/text_handoff.h"
#include "dictation/take_buffer_pool.h"
#include "output/command_dispatcher.h"
#include "output/text_typer.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::CoordinatorTest;
using Result = EngineResult<DetailedTranscript>;

/// The final pass on the simulated desktop with a real hand-off, dispatcher and typer; its links
/// record what the pass told back.
class FinalPassTest : public CoordinatorTest {
protected:
    // Each call builds a new dispatcher and hand-off around the one typer, so what the typer
    // remembers carries over from case to case. The text callbacks return their input unchanged,
    // so typed text can be compared directly with the engine's answer.
    std::shared_ptr<FinalPass> make(FinalPass::Limits limits = {}) {
        dispatcher = CommandDispatcher::create(typer, Settings{});
        handoff = TextHandoff::create(
            dispatcher, [](const std::string& text, const UserDictionary::Map&, const std::string&) { return text; },
            [](const std::string& text, bool) -> std::optional<std::string> { return text; });
        FinalPass::Links links;
        // The field is read when the pass asks for its engine, so a test can swap it or set it to
        // null.
        links.engine = [this]() -> std::shared_ptr<STTEngine> { return engine; };
        links.onEnded = [this] { ++ended; };
        links.onTakeFailed = [this](const std::string& cause) { failures.push_back(cause); };
        links.remember = [this](const std::string& entry) { history.push_back(entry); };
        links.archive = [this](const std::vector<float>&, const std::string&, const std::string& kind, bool,
                               const std::shared_ptr<UtteranceMetric>&) { archived.push_back(kind); };
        links.agentTakes = [this](const std::string&, int) { return agentTakes; };
        links.handoffTake = [](const std::string& text, const std::string& language, bool beganInSession) {
            return HandoffTake{text, language, {}, beganInSession, std::nullopt, ""};
        };
        links.onCommand = [this](const Command& command) { commandsHeard.push_back(command.name()); };
        links.onCommandUnrecognized = [] {};
        links.judge = [](const std::string&) { return SentenceCompleteness::Judgement::complete; };
        return FinalPass::create(limits, std::move(links), buffers, dispatcher, handoff);
    }
    // The sign flips on each sample while the magnitude stays at level, so the RMS equals level
    // and a case can sit just either side of 0.005.
    static std::vector<float> tone(std::size_t samples, float level = 0.2f) {
        std::vector<float> audio(samples);
        for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = (i % 2 == 0) ? level : -level;
        return audio;
    }
    static FinalPass::Take takeOf(std::vector<float> audio) {
        FinalPass::Take take;
        take.audio = std::move(audio);
        take.language = "ko";
        return take;
    }

    const std::shared_ptr<TextTyper> typer = TextTyper::create();
    const std::shared_ptr<TakeBufferPool> buffers = std::make_shared<TakeBufferPool>(16000);
    std::shared_ptr<CommandDispatcher> dispatcher;
    std::shared_ptr<TextHandoff> handoff;
    std::shared_ptr<STTEngine> engine = std::make_shared<testing::FakeEngine>(EngineType::whisper, world);
    bool agentTakes = false;
    int ended = 0;
    std::vector<std::string> failures;
    std::vector<std::string> history;
    std::vector<std::string> archived;
    std::vector<std::string> commandsHeard;
};

TEST_F(FinalPassTest, LengthLevelAndTrimmedLengthBoundaries) {
    struct Case {
        const char* name;
        std::size_t samples;
        float level;
        // 0 in the trimmed-length rows: with 16,000, both 6,399 and 6,400 samples would already be
        // too short and the later limit would go untested.
        std::size_t minSamples;
        bool transcribed;
    };
    const Case cases[] = {
        {"15,999 samples are skipped", 15999, 0.2f, 16000, false},
        {"16,000 samples are transcribed", 16000, 0.2f, 16000, true},
        {"a level just under 0.005 is skipped", 16000, 0.0049f, 16000, false},
        {"a level just over 0.005 is transcribed", 16000, 0.0051f, 16000, true},
        // Trimming only ever keeps whole 40 ms frames plus 0.3 s, so the trimmed-length limit is
        // reached with short audio that has no trailing silence to trim.
        {"6,399 trimmed samples are skipped", 6399, 0.2f, 0, false},
        {"6,400 trimmed samples are transcribed", 6400, 0.2f, 0, true},
    };
    world->everyResult = Result(DetailedTranscript{"", std::nullopt});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world->decoded.clear();
        ended = 0;
        FinalPass::Limits limits;
        limits.minSamples = c.minSamples;
        const auto pass = make(limits);
        std::vector<float> audio = tone(c.samples, c.level);
        // Audio refused here never reaches run, so no end is expected for it; audio that gets
        // through must end the pass once, decoded or not.
        if (pass->hearsSpeech(audio)) {
            pass->run(takeOf(std::move(audio)));
            pump();
            EXPECT_EQ(ended, 1);
        }
        EXPECT_EQ(world->decoded.size(), c.transcribed ? 1u : 0u);
        if (c.transcribed) {
            EXPECT_EQ(world->decoded[0].size(), c.samples) << "nothing to trim";
        }
    }
}

TEST_F(FinalPassTest, EveryWayOutEndsThePassOnceAndALateAnswerIsDropped) {
    struct Case {
        const char* name;
        bool noEngine;
        std::optional<Result> result;  // none: the engine holds its answer past the time-out
        bool agentTakes;
        std::vector<std::string> failures;
        std::vector<std::string> archived;
        std::vector<std::string> history;
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"no engine", true, std::nullopt, false, {}, {}, {}, {}},
        {"the engine fails", false, Result(EngineError{"Fake", 3, "decoder crashed"}), false, {"decoder crashed"}, {},
         {}, {}},
        {"the engine never answers", false, std::nullopt, false, {}, {}, {}, {}},
        {"the agent takes the text", false, Result(DetailedTranscript{"네 진행해", std::nullopt}), true, {},
         {"command"}, {}, {}},
        {"a command", false, Result(DetailedTranscript{"컴퓨터야 볼륨 올려", std::nullopt}), false, {}, {"command"},
         {"컴퓨터야 볼륨 올려"}, {"volume.up"}},
        {"a typed text", false, Result(DetailedTranscript{"안녕하세요 반갑습니다", std::nullopt}), false, {},
         {"dictation"}, {"안녕하세요 반갑습니다"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ended = 0;
        failures.clear();
        archived.clear();
        history.clear();
        commandsHeard.clear();
        // All rows share the world, so a result or held reply left by one row would otherwise leak
        // into the next.
        world->results.clear();
        world->heldReplies.clear();
        // True only for the row that never answers, which has an engine but no result. The row
        // without an engine has no result either, but noEngine keeps this false.
        world->holdDecodes = !c.noEngine && !c.result;
        if (c.result) world->results.push_back(*c.result);
        agentTakes = c.agentTakes;
        engine = c.noEngine ? nullptr : std::make_shared<testing::FakeEngine>(EngineType::whisper, world);
        const auto pass = make();
        pass->run(takeOf(tone(20000)));
        pump();
        // Gives delayed work time to finish, yet has to stay short of the time-out: the held row
        // still expects ended to be 0 afterwards.
        advance(3.0);
        if (world->holdDecodes) {
            EXPECT_EQ(ended, 0) << "the pass waits for its engine";
            advance(FinalPass::kTimeoutSec + 1);
            ASSERT_EQ(world->heldReplies.size(), 1u);
            // The answer comes after the time-out has ended the pass. If it were still accepted,
            // ended could reach 2 or the text could show up in history, where this row expects 1
            // and nothing.
            world->heldReplies[0](Result(DetailedTranscript{"늦은 답", std::nullopt}));
            pump();
            advance(3.0);
        }
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(failures, c.failures);
        EXPECT_EQ(archived, c.archived);
        EXPECT_EQ(history, c.history);
        EXPECT_EQ(commandsHeard, c.commands);
        advance(4.0);  // past the typer's duplicate window
    }
    // The field is not cleared between rows, so this one comparison also shows that the late
    // answer, the agent's text and the command were not typed.
    EXPECT_EQ(frontText(), "안녕하세요 반갑습니다") << "only the typed case reached the front field";
}

TEST_F(FinalPassTest, APassWhoseOwnerIsGoneCallsNoLink) {
    world->holdDecodes = true;
    auto pass = make();
    pass->run(takeOf(tone(20000)));
    pump();
    ASSERT_EQ(world->heldReplies.size(), 1u);
    // With the test's pointer dropped, two ways back into the pass remain: the held reply and the
    // time-out. Both are set off below, and neither may reach a link.
    pass.reset();
    world->heldReplies[0](Result(DetailedTranscript{"안녕하세요", std::nullopt}));
    pump();
    advance(FinalPass::kTimeoutSec + 1);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(history.empty());
}

}  // namespace
}  // namespace qor
