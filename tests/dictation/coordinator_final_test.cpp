#include "dictation/coordinator.h"

#include "audio/voice_archive.h"
#include "coordinator_test_support.h"
#include "dictation/polish_key_store.h"
#include "dictation/cloud_key_store.h"
#include "local_http_server.h"
#include "settings/journal.h"
#include "settings/memory_secret_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qor {
namespace {

using testing::CoordinatorTest;
using testing::SignalSource;

std::vector<nlohmann::json> jsonLinesUnder(const std::filesystem::path& dir, const std::string& suffix) {
    std::vector<nlohmann::json> lines;
    std::error_code error;
    if (!std::filesystem::exists(dir, error)) return lines;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::istringstream in(testing::readText(file));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
        }
    }
    return lines;
}

class CoordinatorFinalTest : public CoordinatorTest {
protected:
    std::vector<nlohmann::json> journal() const { return jsonLinesUnder(Journal::directory(false), ".jsonl"); }
    std::vector<nlohmann::json> manifest() const { return jsonLinesUnder(VoiceArchive::defaultBaseDir(), "manifest.jsonl"); }

    /// A take the detector opens and, after 2 s of room, closes; then the pass and the paste run.
    void speakTake(int speechBlocks = 20) {
        feedBlocks(SignalSource::kSpeech, speechBlocks);
        feedBlocks(SignalSource::kRoom, 31);
        pump();
        advance(4.0);
    }
};

TEST_F(CoordinatorFinalTest, EveryOutcomeEndsWithItsTextHistoryArchiveMetricAndJournal) {
    using Result = EngineResult<DetailedTranscript>;
    const auto text = [](std::string t, std::optional<TranscriptionConfidence> c = std::nullopt) {
        return Result(DetailedTranscript{std::move(t), c});
    };
    enum class Take { vad, pushToTalkShort, trimmedShort };
    struct Case {
        const char* name;
        Take take;
        std::optional<Result> result;  // none: the engine is never asked
        bool agentConsumes;
        bool excludeFront;
        const char* frontText;
        std::vector<std::string> history;
        const char* archiveKind;  // "" for none
        const char* metric;       // "" for no METRIC line; else a fragment of it
        const char* journalKind;  // "" for no record
    };
    const Case cases[] = {
        {"under one second", Take::pushToTalkShort, std::nullopt, false, false, "", {}, "", "", "skipped"},
        {"under 0.4 s after trimming", Take::trimmedShort, std::nullopt, false, false, "", {}, "", "", "skipped"},
        {"transcription error", Take::vad, Result(EngineError{"Fake", 3, "decoder crashed"}), false, false, "", {}, "",
         "", ""},
        {"low confidence", Take::vad, text("안녕하세요", TranscriptionConfidence{0.9f, -0.3f, 2}), false, false, "",
         {"⚠️ 안녕하세요"}, "filtered", "", "filtered"},
        {"too fast", Take::vad, text("가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사아자차카타파하"),
         false, false, "", {"⚠️ 가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나다라마바사아자차카타파하"},
         "filtered", "", "filtered"},
        {"empty after the outro strip", Take::vad, text("시청해 주셔서 감사합니다"), false, false, "", {}, "",
         "filtered=1 command=- autoEnter=none", "empty"},
        {"blanks and line breaks only, with the agent waiting", Take::vad, text(" \n\t "), true, false, "", {}, "",
         "filtered=1 command=- autoEnter=none", "empty"},
        {"the agent takes it", Take::vad, text("네 그렇게 해주세요"), true, false, "", {}, "command",
         "filtered=0 command=agent autoEnter=none", "command"},
        {"noise", Take::vad, text("구독 좋아요"), false, false, "", {"⚠️ 구독 좋아요"}, "filtered",
         "filtered=1 command=- autoEnter=none", "filtered"},
        {"a command", Take::vad, text("컴퓨터야 볼륨 올려"), false, false, "", {"컴퓨터야 볼륨 올려"}, "command",
         "command=volume.up autoEnter=command", "command"},
        {"dictation", Take::vad, text("안녕하세요 반갑습니다"), false, false, "안녕하세요 반갑습니다",
         {"안녕하세요 반갑습니다"}, "dictation", "committedChars=11 filtered=0 command=- autoEnter=scheduled",
         "dictation"},
        {"a wake word without a command", Take::vad, text("컴퓨터야 하늘을 날아라"), false, false, "",
         {"컴퓨터야 하늘을 날아라"}, "command", "command=unrecognized autoEnter=none", "command"},
        {"dictation the gate refuses", Take::vad, text("안녕하세요 반갑습니다"), false, true, "",
         {"안녕하세요 반갑습니다"}, "command", "command=consumed autoEnter=none", "command"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (coordinator) coordinator->stop();
        coordinator.reset();
        std::filesystem::remove_all(Journal::directory(false));
        std::filesystem::remove_all(VoiceArchive::defaultBaseDir());
        desktop.activateBundle("com.apple.TextEdit");
        desktop.activateBundle(kFrontApp);
        pump();
        const std::string textBefore = frontText();
        world->results.clear();
        world->decoded.clear();
        // A speculative final may decode the same take during its trailing silence: every decode
        // of the row gives the row's answer.
        world->everyResult = c.result;
        agent->consumes = c.agentConsumes;
        saveSettings([&](Settings& s) {
            s.realtimeTyping = false;
            s.voiceArchiveEnabled = true;
            s.inputTrigger = c.take == Take::pushToTalkShort ? "button" : "always";
            if (c.excludeFront) s.excludedApps = {kFrontApp};
        });
        makeCoordinator();
        if (c.take == Take::trimmedShort) {
            FinalPass::Limits limits;
            limits.minTrimmedSamples = 1'000'000;
            CoordinatorTestPeer::setFinalLimits(*coordinator, limits);
        }
        const testing::LogCapture log;
        if (c.take == Take::pushToTalkShort) {
            coordinator->pttDown();
            warmUp();
            feedBlocks(SignalSource::kSpeech, 3);
            coordinator->pttUp();
            feed(SignalSource::kSpeech);
            pump();
            advance(4.0);
        } else {
            warmUp();
            speakTake();
        }

        if (c.take == Take::pushToTalkShort) {
            EXPECT_TRUE(world->decoded.empty());
        }
        if (c.result) {
            EXPECT_FALSE(world->decoded.empty());
        }
        EXPECT_EQ(frontText().substr(textBefore.size()), c.frontText);
        EXPECT_EQ(coordinator->history().items(), c.history);
        const auto archived = manifest();
        if (std::string(c.archiveKind).empty()) {
            EXPECT_TRUE(archived.empty());
        } else {
            ASSERT_EQ(archived.size(), 1u);
            EXPECT_EQ(archived[0]["kind"], c.archiveKind);
        }
        const auto metric = log.linesStartingWith("METRIC utt id=1 ");
        if (std::string(c.metric).empty()) {
            EXPECT_TRUE(metric.empty());
        } else {
            ASSERT_EQ(metric.size(), 1u);
            EXPECT_NE(metric[0].find(c.metric), std::string::npos) << metric[0];
        }
        const auto records = journal();
        if (std::string(c.journalKind).empty()) {
            EXPECT_TRUE(records.empty());
        } else {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0]["kind"], c.journalKind);
        }
        EXPECT_EQ(statuses.back(), AppStatus::idle);
        EXPECT_EQ(CoordinatorTestPeer::inFlight(*coordinator), 0);
        // Only a text that passed the confidence, emptiness and speech-rate rules is offered.
        const bool offered = !std::string(c.metric).empty() && std::string(c.journalKind) != "empty";
        EXPECT_EQ(!agent->offered.empty(), offered);
        agent->offered.clear();
    }
}

TEST_F(CoordinatorFinalTest, ArchivedTakesNameTheModelThatRecognisedThem) {
    struct Case {
        const char* engine;
        std::optional<std::string> repo;
        const char* expected;
    };
    const Case cases[] = {
        {"whisper", std::nullopt, "small"},
        {"whisper", "Velmora/whisper-hi", "Velmora/whisper-hi"},
        {"unknown-engine", std::nullopt, "small"},
        {"qwen3", std::nullopt, "brennholt/Qwen3-ASR-1.7B-MLX-8bit"},
        {"qwen3Fast", std::nullopt, "brennholt/Qwen3-ASR-0.6B-MLX-4bit"},
        {"velmoraV1", std::nullopt, "Velmora/Velmora-V2.1-Korean-1.7B-MLX-8bit"},
        {"velmoraFast", std::nullopt, "Velmora/Velmora-Fast-Korean-0.6B-MLX-8bit"},
        {"cloud", std::nullopt, "cloud:whisper-large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        coordinator.reset();
        saveSettings([&](Settings& s) {
            s.engineType = c.engine;
            s.whisperModel = "small";
            s.whisperModelRepo = c.repo;
            s.cloudModel = "whisper-large";
        });
        makeCoordinator();
        EXPECT_EQ(CoordinatorTestPeer::archiveModelId(*coordinator), c.expected);
    }
}

// A speculative run on other audio is not waited for but stopped: its engine would otherwise
// go on decoding it beside the take's own final.
TEST_F(CoordinatorFinalTest, ASpeculativeResultOnTheSameAudioIsReusedAndAnotherLengthIsTranscribedAgain) {
    struct Case {
        const char* name;
        int countOffset;  // hand-over count minus the trimmed length
        bool specFails;
        bool specRunning;  // the run is still decoding at the end of speech
        const char* logLine;
        std::size_t decodes;
        const char* typed;
        bool specStopped;
    };
    const Case cases[] = {
        {"same trimmed length", 0, false, false, "추측성 최종 적중(배치) — 전사 대기 없이 재사용", 0, "추측 결과입니다",
         false},
        {"different length", 640, false, false, "추측성 최종 불일치(배치: 발화 재개/트림 이동) → 일반 전사", 1,
         "안녕하세요 반갑습니다", true},
        {"different length, still decoding", 640, false, true,
         "추측성 최종 불일치(배치: 발화 재개/트림 이동) → 일반 전사", 1, "안녕하세요 반갑습니다", true},
        {"failed speculative run", 0, true, false, "추측성 최종 전사 실패(배치) → 일반 전사", 1, "안녕하세요 반갑습니다",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        world->decoded.clear();
        makeCoordinator();
        std::vector<float> audio(20000);
        for (std::size_t i = 0; i < audio.size(); ++i) audio[i] = (i % 2 == 0) ? 0.2f : -0.2f;
        auto task = std::make_shared<Coordinator::SpecBatchTask>();
        if (c.specFails) {
            task->complete(EngineError{"Fake", 3, "speculative run failed"});
        } else if (!c.specRunning) {
            task->complete(DetailedTranscript{"추측 결과입니다", std::nullopt});
        }
        const testing::LogCapture log;
        const std::string before = frontText();
        coordinator->finalize(audio, Coordinator::SpecBatchHandOver{audio.size() + c.countOffset, task});
        pump();
        advance(2.0);
        EXPECT_TRUE(log.containsLine(c.logLine));
        EXPECT_EQ(world->decoded.size(), c.decodes);
        EXPECT_EQ(frontText().substr(before.size()), c.typed);
        EXPECT_EQ(task->staleFlag()->load(), c.specStopped) << "what the engine watches to stop the run";
        advance(4.0);  // past the typer's duplicate window
    }
}

TEST_F(CoordinatorFinalTest, AnEngineThatNeverAnswersEndsTheTakeAfterTheTimeout) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    world->holdDecodes = true;
    const testing::LogCapture log;
    warmUp();
    feedBlocks(SignalSource::kSpeech, 20);
    feedBlocks(SignalSource::kRoom, 31);
    pump();
    EXPECT_EQ(statuses.back(), AppStatus::processing);
    EXPECT_FALSE(coordinator->isPipelineIdle());
    advance(Coordinator::kFinalPassTimeoutSec + 1);
    EXPECT_EQ(statuses.back(), AppStatus::idle);
    EXPECT_EQ(CoordinatorTestPeer::inFlight(*coordinator), 0);
    EXPECT_EQ(log.count("최종 전사 응답 없음("), 1);
}

TEST_F(CoordinatorFinalTest, ANewTakeOpenAtTheEndOfAPassKeepsItsListeningStatus) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    world->holdDecodes = true;
    warmUp();
    feedBlocks(SignalSource::kSpeech, 20);
    feedBlocks(SignalSource::kRoom, 31);
    feedBlocks(SignalSource::kSpeech, 3);  // the next take opens while the first pass waits
    ASSERT_TRUE(coordinator->isUtteranceOpen());
    const testing::LogCapture log;
    advance(Coordinator::kFinalPassTimeoutSec + 1);
    EXPECT_TRUE(log.containsLine("앞 발화의 종료 신호 생략: 새 발화 진행 중 — 미리보기·상태 표시 유지"));
    EXPECT_EQ(statuses.back(), AppStatus::listening);
}

class CoordinatorGateTest : public CoordinatorTest {
protected:
    void makeWithTrigger(const char* trigger, const char* callWord = nullptr, const char* stopWord = nullptr) {
        saveSettings([&](Settings& s) {
            s.inputTrigger = trigger;
            if (callWord) s.callWord = callWord;
            if (stopWord) s.callStopWord = stopWord;
        });
        makeCoordinator();
    }
    std::optional<std::string> gate(const std::string& text) {
        auto result = CoordinatorTestPeer::gateDictation(*coordinator, text);
        pump();
        return result;
    }
};

TEST_F(CoordinatorGateTest, CallWordSessionOpensOnTheCallPhraseAndClosesOnTheStopPhrase) {
    struct Step {
        const char* text;
        std::optional<std::string> typed;
        std::vector<bool> sessionStates;  // every report so far
        const char* logLine;              // "" for none expected
    };
    struct Case {
        const char* name;
        const char* trigger;
        std::vector<Step> steps;
        const char* callWord = nullptr;  // the saved phrases; nullptr keeps the defaults
        const char* stopWord = nullptr;
    };
    const Case cases[] = {
        {"outside a session only the call phrase counts",
         "callword",
         {{"안녕하세요", std::nullopt, {}, ""},
          {"입력 시작", std::nullopt, {true}, "호출어 세션 시작"},
          {"오늘 날씨 좋네요", std::string("오늘 날씨 좋네요"), {true}, ""},
          {"입력 끝 그리고 이것도", std::nullopt, {true, false}, "호출어 세션 종료(종료어)"},
          {"오늘 날씨 좋네요", std::nullopt, {true, false}, ""}}},
        {"the call phrase with words after it types the words",
         "callword",
         {{"입력 시작, 회의를 시작합니다", std::string("회의를 시작합니다"), {true}, "호출어 세션 시작"}}},
        {"phrases said in another case than saved",
         "callword",
         {{"Okay listen, send the report.", std::string("Send the report."), {true}, "호출어 세션 시작"},
          {"Okay stop. The salary figures are private.", std::nullopt, {true, false}, "호출어 세션 종료(종료어)"},
          {"The salary figures are private.", std::nullopt, {true, false}, ""}},
         "okay listen",
         "okay stop"},
        {"german phrases in capitals and width forms",
         "callword",
         {{"Hallo Computer, los geht's", std::string("Los geht's"), {true}, "호출어 세션 시작"},
          {"ＥＮＤＥ JETZT", std::nullopt, {true, false}, "호출어 세션 종료(종료어)"}},
         "hallo computer",
         "ende jetzt"},
        {"push-to-talk never looks at the phrases",
         "button",
         {{"입력 시작 안녕", std::string("입력 시작 안녕"), {}, ""}, {"입력 끝", std::string("입력 끝"), {}, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        sessionStates.clear();
        makeWithTrigger(c.trigger, c.callWord, c.stopWord);
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.text);
            const testing::LogCapture log;
            EXPECT_EQ(gate(step.text), step.typed);
            EXPECT_EQ(sessionStates, step.sessionStates);
            if (std::string(step.logLine).empty()) {
                EXPECT_EQ(log.count("호출어 세션"), 0);
            } else {
                EXPECT_TRUE(log.containsLine(step.logLine));
            }
            advance(1.0);
        }
    }
}

TEST_F(CoordinatorGateTest, ExcludedApplicationsAndRepeatedShortPhrasesAreNotTyped) {
    makeWithTrigger("always");
    coordinator->setExcludedApps({kFrontApp});
    const testing::LogCapture log;
    EXPECT_EQ(gate("안녕하세요"), std::nullopt);
    EXPECT_TRUE(log.containsLine("제외 앱 최전면 — 받아쓰기 타이핑 차단(배치)"));
    coordinator->setExcludedApps({});

    EXPECT_EQ(gate("네"), std::string("네"));
    EXPECT_EQ(gate("네"), std::nullopt) << "the same short phrase again within 30 s";
    EXPECT_TRUE(log.containsLine("짧은 동일 문구 반복 — 유령 입력 루프 차단(배치): \"네\""));
    EXPECT_EQ(coordinator->history().items().front(), "⚠️ 네");
    EXPECT_EQ(gate("오늘 회의는 몇 시에 하나요"), std::string("오늘 회의는 몇 시에 하나요")) << "long texts never";
}

TEST_F(CoordinatorGateTest, SpokenDictionaryEntriesAreValidatedStoredAndReported) {
    struct Case {
        const char* name;
        std::optional<std::string> from;
        std::optional<std::string> to;
        UserDictionary::VoiceEntryCheck check;
        const char* logLine;
        std::map<std::string, std::string> dictionary;
    };
    const Case cases[] = {
        {"accepted", " 벨모라 ", "Velmora", UserDictionary::VoiceEntryCheck::ok, "음성 치환 등록: 벨모라 → Velmora",
         {{"깃헙", "깃허브"}, {"벨모라", "Velmora"}}},
        {"an existing source gets the new replacement", "깃헙", "GitHub", UserDictionary::VoiceEntryCheck::ok,
         "음성 치환 등록: 깃헙 → GitHub", {{"깃헙", "GitHub"}}},
        {"too long", std::string(31, 'a'), "b", UserDictionary::VoiceEntryCheck::tooLong,
         "음성 치환 등록 거부(tooLong): from=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa to=b", {{"깃헙", "깃허브"}}},
        {"too short", "a", "b", UserDictionary::VoiceEntryCheck::tooShort, "음성 치환 등록 거부(tooShort): from=a to=b",
         {{"깃헙", "깃허브"}}},
        {"empty target", "벨모라", std::nullopt, UserDictionary::VoiceEntryCheck::emptyTo,
         "음성 치환 등록 거부(emptyTo): from=벨모라 to=", {{"깃헙", "깃허브"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator.reset();
        dictFeedback.clear();
        saveSettings([](Settings& s) { s.userDictionary = {{"깃헙", "깃허브"}}; });
        makeCoordinator();
        Command command;
        command.category = "dict";
        command.action = "add";
        command.argument = c.from;
        command.replaceTo = c.to;
        const testing::LogCapture log;
        EXPECT_TRUE(CoordinatorTestPeer::handleVoiceDictAdd(*coordinator, command));
        pump();
        EXPECT_TRUE(log.containsLine(c.logLine));
        ASSERT_EQ(dictFeedback.size(), 1u);
        EXPECT_EQ(dictFeedback[0].check, c.check);
        EXPECT_EQ(Settings::load().userDictionary, c.dictionary);
    }
    Command other;
    other.category = "volume";
    other.action = "up";
    EXPECT_FALSE(CoordinatorTestPeer::handleVoiceDictAdd(*coordinator, other));
}

TEST_F(CoordinatorGateTest, ASpokenDictionaryCommandIsTakenOverInsteadOfReported) {
    saveSettings([](Settings& s) { s.realtimeTyping = false; });
    makeCoordinator();
    world->results.push_back(DetailedTranscript{"컴퓨터야 벨모라를 Velmora로 바꿔줘", std::nullopt});
    warmUp();
    feedBlocks(SignalSource::kSpeech, 20);
    feedBlocks(SignalSource::kRoom, 31);
    pump();
    ASSERT_EQ(dictFeedback.size(), 1u);
    EXPECT_EQ(dictFeedback[0].from, "벨모라");
    EXPECT_EQ(dictFeedback[0].to, "Velmora");
    EXPECT_TRUE(commands.empty()) << "a dictionary entry is not announced as a command";
    EXPECT_EQ(Settings::load().userDictionary.at("벨모라"), "Velmora");
}

class CoordinatorPolishTest : public CoordinatorTest {
protected:
    CoordinatorPolishTest() {
        CloudKeyStore::setStore(std::make_shared<MemorySecretStore>());
        EXPECT_TRUE(PolishKeyStore::setKey("sk-polish-1111"));
    }
    static std::string reply(const std::string& content) {
        return nlohmann::json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump();
    }
};

TEST_F(CoordinatorPolishTest, PolishRewritesBatchDictationAndFallsBackToTheTextWhenItCannot) {
    struct Case {
        const char* name;
        bool enabled;
        bool serverUp;
        bool realtime;
        const char* answer;
        const char* typed;  // nullptr: typed while spoken, not checked here
        bool logsPolish;
        std::size_t requests;
    };
    const Case cases[] = {
        {"rewritten", true, true, false, "안녕하세요. 반갑습니다.", "안녕하세요. 반갑습니다.", true, 1},
        {"the same text writes no line", true, true, false, "안녕하세요 반갑습니다", "안녕하세요 반갑습니다", false, 1},
        {"a server that is down gives the text back", true, false, false, "", "안녕하세요 반갑습니다", false, 0},
        {"off", false, true, false, "바뀌면 안 됨", "안녕하세요 반갑습니다", false, 0},
        {"a take typed while spoken is never polished", true, true, true, "바뀌면 안 됨", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LocalHttpServer server;
        server.post("/v1/chat/completions", [&](const httplib::Request&, httplib::Response& res) {
            res.set_content(reply(c.answer), "application/json");
        });
        std::string url = server.baseURL();
        if (c.serverUp) {
            server.start();
        } else {
            url = "http://127.0.0.1:1";
        }
        coordinator.reset();
        saveSettings([&](Settings& s) { s.realtimeTyping = c.realtime; });
        makeCoordinator();
        coordinator->setPolishConfig(c.enabled, "grammar", "", "gpt-4o-mini", url);
        const testing::LogCapture log;
        const std::string before = frontText();
        warmUp();
        feedBlocks(SignalSource::kSpeech, 20);
        feedBlocks(SignalSource::kRoom, 31);
        pump();
        advance(4.0);
        if (c.typed) {
            EXPECT_EQ(frontText().substr(before.size()), c.typed);
        }
        EXPECT_EQ(log.count("AI 다듬기 적용(grammar): "), c.logsPolish ? 1 : 0);
        EXPECT_EQ(server.requests().size(), c.requests);
        EXPECT_EQ(statuses.back(), AppStatus::idle);
        advance(4.0);
    }
}

}  // namespace
}  // namespace qor
