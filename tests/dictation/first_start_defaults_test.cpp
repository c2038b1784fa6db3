/*
 * Tests what a first start picks: a recognition language from the desktop's preferences, the call
 * words that go with it, and an engine the build can run. The first two tests use
 * FirstStartDefaults directly on plain Settings. The fixture's tests go through
 * Coordinator::create, which applies the defaults when a service flag asks for them and no
 * settings file exists, then saves them. That saved file makes the next start an ordinary one.
 */
#include "dictation/first_start_defaults.h"

#include "coordinator_test_support.h"
#include "dictation/coordinator.h"
#include "settings/language_options.h"
#include "settings/settings.h"
#include "support/scoped_env.h"

#include "support/scoped_whisper_runtime.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>

namespace qor {
namespace {

TEST(FirstStartDefaultsTest, TakesTheFirstPreferredLanguageThatIsOfferedElseEnglish) {
    struct Case {
        const char* name;
        std::vector<std::string> preferred;
        const char* language;
        const char* callWord;
        const char* stopWord;
    };
    // The list is walked in order of preference and the region is dropped, whether it follows an
    // underscore or a hyphen: fi_FI is not offered, so de-AT is next and gives "de". An empty list
    // ends in English just as one without a match does.
    const Case cases[] = {
        {"an English desktop", {"en_US"}, "en", "begin dictation", "end dictation"},
        {"a language not offered comes after one that is", {"fi_FI", "de-AT"}, "de", "Diktat beginnen", "Diktat Ende"},
        {"Brazilian Portuguese", {"pt_BR"}, "pt", "iniciar ditado", "terminar ditado"},
        {"Cantonese by its own code", {"yue"}, "yue", "開始輸入", "結束輸入"},
        {"Korean keeps the record's words", {"ko_KR"}, "ko", "입력 시작", "입력 끝"},
        {"nothing offered", {"fi_FI", "et"}, "en", "begin dictation", "end dictation"},
        {"no preferred language at all", {}, "en", "begin dictation", "end dictation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        FirstStartDefaults::apply(settings, c.preferred, FirstStartDefaults::OnDeviceRecogniser::qwen3);
        EXPECT_EQ(settings.language, c.language);
        EXPECT_EQ(settings.callWord, c.callWord);
        EXPECT_EQ(settings.callStopWord, c.stopWord);
        EXPECT_EQ(settings.engineType, Settings().engineType) << "a build that hears with Qwen3-ASR keeps its engine";
        Settings onWhisper;
        // Starts from a model and repository that differ from the expected result, to show that
        // the Whisper path resets both and doesn't merely leave fresh values alone.
        onWhisper.whisperModel = "medium";
        onWhisper.whisperModelRepo = "Velmora/whisper-hi";
        FirstStartDefaults::apply(onWhisper, c.preferred, FirstStartDefaults::OnDeviceRecogniser::whisper);
        EXPECT_EQ(onWhisper.engineType, "whisper");
        EXPECT_EQ(onWhisper.whisperModel, "large-v3_turbo");
        EXPECT_EQ(onWhisper.whisperModelRepo, std::nullopt);
    }
}

TEST(FirstStartDefaultsTest, EveryRecognitionLanguageHasItsOwnTwoCallWords) {
    // Walks the offered languages themselves, so one added to kLanguageOptions without its call
    // words fails here.
    for (const LanguageOption& option : kLanguageOptions) {
        SCOPED_TRACE(std::string(option.code));
        const auto words = FirstStartDefaults::callWords(option.code);
        ASSERT_TRUE(words.has_value());
        EXPECT_FALSE(words->start.empty());
        EXPECT_FALSE(words->stop.empty());
        EXPECT_NE(words->start, words->stop);
    }
    // The lookup has no fallback of its own. The English words that "fi_FI" ends up with in the
    // table above come from apply().
    EXPECT_EQ(FirstStartDefaults::callWords("fi"), std::nullopt);
}

class FirstStartCoordinatorTest : public testing::CoordinatorTest {
protected:
    std::shared_ptr<Coordinator> create(bool firstStartDefaults) {
        Coordinator::Services services = fakeServices();
        services.applyFirstStartDefaults = firstStartDefaults;
        auto made = Coordinator::create(std::nullopt, services);
        // Lets work queued during creation finish before a test looks at the settings or the file.
        pump();
        return made;
    }
};

// A first start takes the host's language and the engine that can hear in this build: the
// on-device Whisper engine on whisper.cpp, or, in a build without it, the cloud.
TEST_F(FirstStartCoordinatorTest, AStartWithoutASettingsFileTakesTheHostsLanguageAndAnEngineThatCanHearAndSavesThem) {
    struct Case {
        const char* name;
        bool onDevice;
        const char* engine;
        const char* logLine;
    };
    const Case cases[] = {
        {"a build with whisper.cpp", true, "whisper", "첫 실행: 인식 언어 fr(시스템 언어), 엔진 whisper"},
        {"a build without an on-device recogniser", false, "cloud",
         "첫 실행: 인식 언어 fr(시스템 언어), 엔진 cloud(이 빌드에는 온디바이스 인식기 없음)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round before saved a settings file in the same home folder, which would make this
        // start an ordinary one.
        std::filesystem::remove(Settings::settingsURL());
        // The optional keeps the override alive to the end of the round and leaves the whisper.cpp
        // case without one. It has to be in place before create(), where the engine is picked.
        std::optional<testing::ScopedWhisperRuntime> noWhisper;
        if (!c.onDevice) noWhisper.emplace(testing::ScopedWhisperRuntime::withoutInference());
        // LANGUAGE is a colon-separated list in order of preference. fr_CA becomes "fr", which is
        // offered and so wins over "en".
        const testing::ScopedEnv language("LANGUAGE", "fr_CA:en");
        ASSERT_FALSE(std::filesystem::exists(Settings::settingsURL()));
        {
            // The log capture and the test's hold on the first coordinator both end with this
            // block, before the second start.
            const testing::LogCapture log;
            auto first = create(true);
            EXPECT_TRUE(first->isFirstStart());
            const Settings now = first->settings();
            EXPECT_EQ(now.language, "fr");
            EXPECT_EQ(now.callWord, "commencer la dictée");
            EXPECT_EQ(now.callStopWord, "terminer la dictée");
            EXPECT_EQ(now.engineType, c.engine);
            // The cloud engine is switched on only where it is the one that was picked.
            EXPECT_EQ(now.cloudEngineEnabled, !c.onDevice);
            EXPECT_EQ(now.whisperModel, "large-v3_turbo");
            EXPECT_TRUE(log.containsLine(c.logLine)) << log.text();
            // Read back from disk and not from the coordinator: a choice that lived only in memory
            // would be gone at the next start.
            const Settings saved = Settings::load();
            EXPECT_EQ(saved.language, "fr");
            EXPECT_EQ(saved.engineType, c.engine);
        }
        // The file is there now: a later start is no first start and keeps what is saved.
        const testing::ScopedEnv other("LANGUAGE", "de_DE");
        // The flag is set again and the host now prefers German, so only the existing file can
        // keep "fr". The flag permits the defaults; the missing file triggers them.
        auto second = create(true);
        EXPECT_FALSE(second->isFirstStart());
        EXPECT_EQ(second->settings().language, "fr");
    }
}

TEST_F(FirstStartCoordinatorTest, WithoutTheApplicationsAskingTheRecordsPlainDefaultsStay) {
    // There is a usable host language and no settings file, so the false flag alone must hold the
    // defaults back: no first start, plain Settings(), nothing written.
    const testing::ScopedEnv language("LANGUAGE", "en_US");
    auto made = create(false);
    EXPECT_FALSE(made->isFirstStart());
    EXPECT_EQ(made->settings(), Settings());
    EXPECT_FALSE(std::filesystem::exists(Settings::settingsURL()));
}

}  // namespace
}  // namespace qor
