#include "preview/live_preview.h"

#include "platform/desktop/focus_geometry.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/speech/speech_transcriber.h"
#include "preview/apple_preview_source.h"
#include "preview/preview_overlay_surface.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

/// Records every overlay call as one line.
class RecordingOverlay final : public PreviewOverlaySurface {
public:
    explicit RecordingOverlay(std::vector<std::string>& calls) : calls(calls) {}
    void setConfig(const PreviewDisplayConfig&) override { calls.push_back("config"); }
    void setRouteChip(const std::optional<PreviewRouteChip>& chip) override {
        calls.push_back(chip ? "chip " + chip->name : "chip -");
    }
    void prepare(const std::optional<PreviewRect>& caret, const std::optional<PreviewRect>& window) override {
        calls.push_back(std::string("prepare ") + (caret ? "caret" : "-") + " " + (window ? "window" : "-"));
    }
    void update(const std::string& text, bool) override { calls.push_back("update " + text); }
    void dismiss() override { calls.push_back("dismiss"); }
    void hideNow() override { calls.push_back("hide"); }
    void showSample(const std::string& text, const std::optional<PreviewRect>&, double hold) override {
        calls.push_back("sample " + text + " " + std::to_string(hold).substr(0, 3));
    }

private:
    std::vector<std::string>& calls;
};

class LivePreviewTest : public testing::PlatformTest {
protected:
    std::shared_ptr<LivePreview> make(bool enabled = true, PreviewDisplayConfig display = {}) {
        auto preview = LivePreview::create(enabled, display, std::make_unique<RecordingOverlay>(calls));
        pump();
        calls.clear();
        return preview;
    }
    void TearDown() override {
        platform::SpeechTranscriberSystem::install(nullptr);
        platform::FocusGeometry::install(nullptr);
        platform::Desktop::install(nullptr);
        LivePreview::setOnRoutedPartial(nullptr);
    }
    std::vector<std::string> calls;
};

TEST_F(LivePreviewTest, ResolvesToHypothesesWithoutTheSystemRecogniser) {
    testing::LogCapture log;
    auto preview = make();
    preview->begin(1, "ko", std::nullopt);
    pump();
    EXPECT_EQ(preview->currentSourceName(), "hyp");
    EXPECT_EQ(preview->observer().kind, LivePreview::ObserverKind::inactive);
    preview->pushHypothesis("오늘 날씨", "");
    platform.advance(0.25);
    preview->pushHypothesis("오늘 날씨가 좋네요", "오늘");
    preview->pushHypothesis("오늘 날씨도", "오늘");  // a rewrite
    pump();
    preview->finish();
    pump();
    const std::vector<std::string> expected = {"chip -", "prepare - -", "update 오늘 날씨", "update 날씨가 좋네요",
                                               "update 날씨도", "dismiss"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(log.containsLine("METRIC preview id=1 source=hyp firstMs=0 updates=3 rewrites=1"));
    EXPECT_TRUE(log.containsLine("미리보기: 첫 파셜 0ms (hyp)"));
}

TEST_F(LivePreviewTest, SourcePerLanguageWithTheSystemRecogniser) {
    platform::ScriptedSpeechTranscriber speech;
    platform::SpeechTranscriberSystem::install(&speech);
    auto preview = make();
    struct Case { const char* language; const char* source; };
    const Case cases[] = {{"ko", "apple"}, {"ko", "apple"}, {"en", "apple"}, {"sv", "hyp"}, {"zh-Hant", "apple"}};
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        preview->begin(++id, c.language, std::nullopt);
        pump();
        EXPECT_EQ(preview->currentSourceName(), c.source);
        preview->finish();
        pump();
    }
    // One analysis per language that reached the recogniser: ko once (kept), en, zh.
    EXPECT_EQ(speech.analyses().size(), 3u);
    EXPECT_TRUE(speech.analyses()[0]->cancelled());  // ko was shut down when en came
}

// The recogniser takes about a second to start: prepared when the microphone opens, the first
// take finds it ready and is fed at once, as later takes are. A preview that is off, or a
// language the recogniser lacks, starts nothing.
TEST_F(LivePreviewTest, PreparedRecogniserIsReadyForTheFirstTake) {
    platform::ScriptedSpeechTranscriber speech;
    platform::SpeechTranscriberSystem::install(&speech);
    testing::LogCapture log;
    auto off = make(false);
    off->prepare("en");
    auto swedish = make();
    swedish->prepare("sv");
    pump();
    EXPECT_TRUE(speech.analyses().empty()) << "a preview that is off or has no recogniser started one";

    auto preview = make();
    preview->prepare("en");
    pump();
    ASSERT_EQ(speech.analyses().size(), 1u) << "the recogniser was not started ahead of the first take";
    EXPECT_TRUE(log.containsLine("미리보기: Apple 분석기 준비 완료(en-US)"));
    preview->prepare("en");  // the microphone opened again (another device): nothing new
    pump();
    EXPECT_EQ(speech.analyses().size(), 1u);

    preview->begin(1, "en", std::nullopt);
    preview->feed(std::vector<float>(1024, 0.1f));
    pump();
    EXPECT_EQ(preview->currentSourceName(), "apple");
    EXPECT_EQ(speech.analyses()[0]->yieldedSamples(), 1024u) << "the first take's audio waited for a start";
    preview->finish();
    pump();
    const auto stages = log.linesStartingWith("METRIC preview-stage");
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_NE(stages[0].find("id=1 state=ready"), std::string::npos) << stages[0];
    EXPECT_NE(stages[0].find("readyMs=-1"), std::string::npos) << stages[0];
}

TEST_F(LivePreviewTest, DisabledPreviewIgnoresEverything) {
    testing::LogCapture log;
    auto preview = make(false);
    preview->begin(1, "ko", std::nullopt);
    preview->pushHypothesis("text", "");
    preview->finish();
    pump();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(log.contains("METRIC preview"));
    preview->setEnabled(true);
    preview->showSample("This is how it looks", std::nullopt);
    pump();
    EXPECT_EQ(calls.back(), "sample This is how it looks 1.5");
}

TEST_F(LivePreviewTest, UtteranceWithoutPartialsWritesNoMetricButDismisses) {
    testing::LogCapture log;
    auto preview = make();
    preview->begin(4, "ko", std::nullopt);
    preview->finish();
    preview->finish();  // the second does nothing
    pump();
    EXPECT_FALSE(log.contains("METRIC preview"));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "dismiss"), 1);
}

TEST_F(LivePreviewTest, BeginWhileOpenClosesTheOldUtterance) {
    testing::LogCapture log;
    auto preview = make();
    preview->begin(1, "ko", std::nullopt);
    preview->pushHypothesis("첫 발화", "");
    preview->begin(2, "ko", std::nullopt);
    preview->pushHypothesis("둘째", "");
    preview->finish();
    pump();
    EXPECT_TRUE(log.containsLine("METRIC preview id=1 source=hyp firstMs=0 updates=1 rewrites=0"));
    EXPECT_TRUE(log.containsLine("METRIC preview id=2 source=hyp firstMs=0 updates=1 rewrites=0"));
}

TEST_F(LivePreviewTest, RoutedUtteranceShowsTheChipAndForwardsTails) {
    std::vector<std::string> routed;
    LivePreview::setOnRoutedPartial([&](const std::string& text) { routed.push_back(text); });
    auto preview = make();
    preview->begin(1, "ko", std::string("→ velmora"));
    preview->pushHypothesis("hello world", "hello");
    preview->pushHypothesis("hello", "hello");  // empty tail: counted, not shown
    pump();
    EXPECT_EQ(calls.front(), "chip → velmora");
    EXPECT_EQ(routed, std::vector<std::string>{"world"});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "update world"), 1);
}

TEST_F(LivePreviewTest, SwitchingOffHidesAtOnceWithoutMetric) {
    testing::LogCapture log;
    auto preview = make();
    preview->begin(1, "ko", std::nullopt);
    preview->pushHypothesis("text", "");
    preview->setEnabled(false);
    preview->finish();
    pump();
    EXPECT_EQ(calls.back(), "hide");
    EXPECT_FALSE(log.contains("METRIC preview"));
}

TEST_F(LivePreviewTest, CaretPositionProbesOnceWithItsLogLine) {
    testing::LogCapture log;
    platform::SimulatedDesktop desktop;
    desktop.setTrusted(true);
    desktop.launch("com.example.editor");
    platform::Desktop::install(&desktop);
    platform::SimulatedFocusGeometry geometry;
    geometry.setFocusedElement(true);
    geometry.setSelectedTextBounds(platform::AXRect{200, 300, 2, 18});
    geometry.setFocusedWindowFrame(platform::AXRect{100, 100, 1, 600});  // too narrow: absent
    platform::FocusGeometry::install(&geometry);
    PreviewDisplayConfig display;
    display.position = PreviewPosition::caret;
    auto preview = make(true, display);
    preview->begin(1, "ko", std::nullopt);
    pump();
    EXPECT_EQ(calls.back(), "prepare caret -");
    EXPECT_EQ(log.count("미리보기 위치 조회"), 1);
    EXPECT_TRUE(log.contains("(캐럿 있음, 창 없음)"));
    EXPECT_DOUBLE_EQ(geometry.lastTimeout(), 0.25);
}

class ApplePreviewSourceTest : public testing::PlatformTest {
protected:
    void SetUp() override { platform::SpeechTranscriberSystem::install(&speech); }
    void TearDown() override { platform::SpeechTranscriberSystem::install(nullptr); }
    std::shared_ptr<ApplePreviewSource> make(const std::string& language) {
        auto source = ApplePreviewSource::create(language);
        source->onPartial = [this](const std::string& text) { partials.push_back(text); };
        source->onUnavailable = [this](const std::string& reason) { reasons.push_back(reason); };
        return source;
    }
    static std::vector<float> block(std::size_t n = 1024) { return std::vector<float>(n, 0.1f); }
    platform::ScriptedSpeechTranscriber speech;
    std::vector<std::string> partials;
    std::vector<std::string> reasons;
};

TEST_F(ApplePreviewSourceTest, NoLocaleNoSource) { EXPECT_EQ(ApplePreviewSource::create("sv"), nullptr); }

TEST_F(ApplePreviewSourceTest, ColdStartHoldsBlocksThenTracesReadiness) {
    testing::LogCapture log;
    auto source = make("ko");
    source->setUtteranceTag(7);
    source->start("ko");
    source->notePrerollSeconds(2.0);
    for (int i = 0; i < 10; ++i) source->feed(block());  // 0.64 s, held while the engine starts
    pump();
    auto analysis = speech.lastAnalysis();
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->yieldedSamples(), 10240u);
    analysis->emit({"안녕", false, 0, 0.5});
    analysis->emit({"안녕하세요", true, 0, 0.9});
    analysis->emit({"오늘", false, 1.0, 1.2});
    pump();
    EXPECT_EQ(partials, (std::vector<std::string>{"안녕", "안녕하세요", "안녕하세요 오늘"}));
    source->stop();
    pump();
    EXPECT_EQ(analysis->finalizeCount(), 1);
    const auto lines = log.linesStartingWith("METRIC preview-stage");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("id=7 state=cold"), std::string::npos);
    EXPECT_NE(lines[0].find("readyMs=0"), std::string::npos);
    EXPECT_NE(lines[0].find("prerollSec=2.00"), std::string::npos);
    EXPECT_TRUE(log.containsLine("미리보기: Apple 분석기 준비 완료(ko-KR)"));

    // The next utterance starts on a ready engine; a late result of the first one is dropped.
    source->start("ko");
    source->feed(block());
    pump();
    analysis->emit({"늦은 결과", true, 0.0, 0.1});
    analysis->emit({"가까운 결과", false, 0.5, 0.7});  // within 0.2 s before the floor at 0.64
    pump();
    EXPECT_EQ(partials.back(), "가까운 결과");
    source->stop();
    pump();
    const auto second = log.linesStartingWith("METRIC preview-stage");
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(second[1].find("state=ready"), std::string::npos);
    EXPECT_NE(second[1].find("readyMs=-1"), std::string::npos);
    EXPECT_NE(second[1].find("floorDrops=1"), std::string::npos);
}

TEST_F(ApplePreviewSourceTest, LanguagesWithoutBlanksJoinFinalsDirectly) {
    auto source = make("ja");
    source->start("ja");
    pump();
    auto analysis = speech.lastAnalysis();
    analysis->emit({"今日は", true, 0, 0.5});
    analysis->emit({"いい天気", true, 0.5, 1});
    pump();
    EXPECT_EQ(partials.back(), "今日はいい天気");
}

TEST_F(ApplePreviewSourceTest, EngineFailuresReportUnavailableOnce) {
    struct Case { const char* name; platform::ScriptedSpeechTranscriber::Script script; const char* reason; };
    platform::ScriptedSpeechTranscriber::Script unavailable;
    unavailable.available = false;
    platform::ScriptedSpeechTranscriber::Script noLocale;
    noLocale.supportedLocales.clear();
    platform::ScriptedSpeechTranscriber::Script download;
    download.assetsInstalled = false;
    download.downloadError = "network down";
    platform::ScriptedSpeechTranscriber::Script noFormat;
    noFormat.format.reset();
    platform::ScriptedSpeechTranscriber::Script startFails;
    startFails.startError = "busy";
    const Case cases[] = {
        {"unavailable", unavailable, "SpeechTranscriber 사용 불가"},
        {"no locale", noLocale, "미지원 로케일 ko-KR"},
        {"download", download, "자산 준비 실패: network down"},
        {"no format", noFormat, "bestAvailableAudioFormat 없음"},
        {"start", startFails, "analyzer.start 실패: busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reasons.clear();
        speech.setScript(c.script);
        auto source = make("ko");
        source->start("ko");
        source->feed(block());
        pump();
        EXPECT_EQ(reasons, std::vector<std::string>{c.reason});
        EXPECT_EQ(source->engineState(), ApplePreviewSource::EngineState::failed);
    }
}

TEST_F(LivePreviewTest, FailingResultStreamFallsBackToHypotheses) {
    testing::LogCapture log;
    platform::ScriptedSpeechTranscriber speech;
    platform::SpeechTranscriberSystem::install(&speech);
    auto preview = make();
    preview->begin(1, "ko", std::nullopt);
    pump();
    EXPECT_EQ(preview->observer().kind, LivePreview::ObserverKind::waiting);
    speech.lastAnalysis()->emit({"안녕", false, 0, 0.3});
    pump();
    EXPECT_EQ(preview->observer().kind, LivePreview::ObserverKind::partial);
    EXPECT_EQ(preview->latestPartial()->text, "안녕");
    speech.lastAnalysis()->failResults("decoder crashed");
    pump();
    EXPECT_EQ(preview->currentSourceName(), "hyp");
    EXPECT_TRUE(preview->isSystemSourceBlocked());
    preview->pushHypothesis("안녕하세요", "");
    preview->finish();
    pump();
    EXPECT_TRUE(log.containsLine("미리보기: 결과 스트림 오류 — decoder crashed"));
    EXPECT_TRUE(log.containsLine("METRIC preview id=1 source=hyp firstMs=0 updates=2 rewrites=0"));
    preview->begin(2, "ko", std::nullopt);
    pump();
    EXPECT_EQ(preview->currentSourceName(), "hyp");
}

TEST(ApplePreviewSourceFormatTest, ConvertsOnlyWhenTheFormatsDiffer) {
    const platform::SpeechAudioFormat source;
    platform::SpeechAudioFormat wide = source;
    wide.sampleRate = 48000;
    EXPECT_TRUE(ApplePreviewSource::formatsMatch(source, source));
    EXPECT_FALSE(ApplePreviewSource::formatsMatch(source, wide));
    const std::vector<float> samples(1024, 0.25f);
    EXPECT_EQ(ApplePreviewSource::makeBuffer(samples, source, source, nullptr)->size(), 1024u);
    EXPECT_FALSE(ApplePreviewSource::makeBuffer({}, source, source, nullptr));
}

}  // namespace
}  // namespace qor
