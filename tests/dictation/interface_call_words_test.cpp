// The call words of a settings file that holds none: those of the interface language.
#include "coordinator_test_support.h"
#include "dictation/coordinator.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <string>

namespace qor {
namespace {

// Starts a coordinator from a settings file written by the test and looks at the call words it
// ends up with.
class InterfaceCallWordsTest : public testing::CoordinatorTest {
protected:
    void TearDown() override {
        // The interface language is shared by the whole process; without this the German case
        // could leak into later tests.
        ASSERT_TRUE(UIStrings::setUILanguage("en"));
        testing::CoordinatorTest::TearDown();
    }
    // The file must exist before create, which gets no settings and so takes them from there. The
    // result is a copy, since the coordinator ends with this function.
    Settings startWith(const std::string& file, bool asTheApplication = true) {
        testing::writeText(Settings::settingsURL(), file);
        Coordinator::Services services = fakeServices();
        services.applyFirstStartDefaults = asTheApplication;
        auto made = Coordinator::create(std::nullopt, services);
        pump();
        return made->settings();
    }
};

TEST_F(InterfaceCallWordsTest, AFileWithoutCallWordsShowsThoseOfTheInterfaceLanguage) {
    struct Case {
        const char* name;
        const char* interface;
        const char* file;
        const char* start;
        const char* stop;
    };
    // Each word is filled in separately: the German file keeps its own "halt" and gains only
    // "Diktat beginnen". The file's "language" plays no part, as "ko" with an English interface
    // gives English words.
    const Case cases[] = {
        {"English, no call words", "en", R"({"language":"ko"})", "begin dictation", "end dictation"},
        {"German, only a stop word", "de", R"({"callStopWord":"halt"})", "Diktat beginnen", "halt"},
        {"English, the Korean words written out", "en", R"({"callWord":"입력 시작","callStopWord":"입력 끝"})",
         "입력 시작", "입력 끝"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before startWith, because the words are chosen during the start.
        ASSERT_TRUE(UIStrings::setUILanguage(c.interface));
        const Settings now = startWith(c.file);
        EXPECT_EQ(now.callWord, c.start);
        EXPECT_EQ(now.callStopWord, c.stop);
    }
}

TEST_F(InterfaceCallWordsTest, WithoutTheApplicationsAskingTheRecordsDefaultsStay) {
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    // With applyFirstStartDefaults off, the call word stays that of a default-constructed
    // Settings.
    const Settings now = startWith(R"({"language":"ko"})", false);
    EXPECT_EQ(now.callWord, Settings().callWord);
}

}  // namespace
}  // namespace qor
