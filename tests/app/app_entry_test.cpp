/*
 * Checks the web engine's sandbox and renderer switches, and the version and title the application
 * reports. The two engine tests walk a table of cases: each case sets real environment variables
 * through a scoped guard, calls the function under test and reads the environment back. The
 * environment belongs to the whole process, so each guard must put the old value back before the
 * next case begins.
 */
#include "app/app_identity.h"
#include "app/web_engine_root.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

/// Sets or clears one environment variable for a test and restores it afterwards.
class EnvironmentValue final {
public:
    // The old value is copied into a string before set() runs, because the pointer from getenv may
    // not survive a later setenv or unsetenv. A variable that was absent leaves `saved` empty, and
    // the destructor then removes it again instead of leaving an empty value.
    EnvironmentValue(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name)) saved = old;
        set(value);
    }
    ~EnvironmentValue() { set(saved); }

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Used again in the destructor, so the text must outlive the guard; the tests pass string
    // literals.
    const char* name;
    std::optional<std::string> saved;
};

TEST(WebEngineRootTest, RootGetsTheSandboxSwitchOnceAndAGivenSwitchIsKept) {
    struct Case {
        const char* name;
        // Handed to the function as an argument, so the root and ordinary-user rows do not depend
        // on who runs the tests.
        uid_t user;
        std::optional<std::string> disabled, flags;
        bool switched;
    };
    const Case cases[] = {
        {"root without a switch", 0, std::nullopt, std::nullopt, true},
        {"root with other engine flags", 0, std::nullopt, "--disable-gpu", true},
        {"root that already disabled it", 0, "1", std::nullopt, false},
        {"root that passed the engine's own flag", 0, std::nullopt, "--disable-gpu --no-sandbox", false},
        {"an ordinary user keeps the sandbox", 1000, std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentValue disabled("QTWEBENGINE_DISABLE_SANDBOX", c.disabled);
        EnvironmentValue flags("QTWEBENGINE_CHROMIUM_FLAGS", c.flags);
        // Has to exist before the call below, or the line that call logs would be missed.
        testing::LogCapture log;
        EXPECT_EQ(allowWebEngineAsRoot(c.user), c.switched);
        const char* now = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
        // After a switch the variable reads "1"; otherwise it still holds what the case put there,
        // so for user 1000 it must stay absent.
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.switched ? "1" : c.disabled);
        EXPECT_EQ(log.linesStartingWith("웹 엔진: root로 실행 중").size(), c.switched ? 1u : 0u);
    }
}

// The cards' one renderer is asked for where the engine reads its switches: after the
// process's own arguments, or ahead of the user's engine flags, which the engine reads instead
// of the arguments and whose own value wins.
TEST(WebEngineRootTest, TheCardsShareOneRendererUnlessTheUsersEngineFlagsSayOtherwise) {
    struct Case {
        const char* name;
        std::optional<std::string> flags;
        std::vector<std::string> addedArguments;
        std::optional<std::string> flagsAfter;
    };
    const Case cases[] = {
        {"no engine flags", std::nullopt, {"--webEngineArgs", "--renderer-process-limit=1"}, std::nullopt},
        {"the user's engine flags", "--disable-gpu --renderer-process-limit=4", {},
         "--renderer-process-limit=1 --disable-gpu --renderer-process-limit=4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvironmentValue flags("QTWEBENGINE_CHROMIUM_FLAGS", c.flags);
        char program[] = "velmora-qor-app";
        char option[] = "--lang";
        char value[] = "ko";
        char* argv[] = {program, option, value, nullptr};
        const std::vector<char*> arguments = withCardEngineSwitches(3, argv);
        // The three given, the added ones and the closing null: 3 + 2 + 1 = 6 without engine
        // flags, 3 + 0 + 1 = 4 with them.
        ASSERT_EQ(arguments.size(), 3 + c.addedArguments.size() + 1);
        // These compare pointers, not text: the result must carry the caller's own argv strings.
        EXPECT_EQ(arguments[0], program);
        EXPECT_EQ(arguments[1], option);
        EXPECT_EQ(arguments[2], value);
        for (std::size_t i = 0; i < c.addedArguments.size(); ++i) EXPECT_STREQ(arguments[3 + i], c.addedArguments[i].c_str());
        EXPECT_EQ(arguments.back(), nullptr);
        const char* now = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.flagsAfter);
    }
}

TEST(AppIdentityTest, TheBuildsVersionReachesQtAndTheAboutBox) {
    applyApplicationIdentity();
    // The settings window's Version row reads it from Qt.
    EXPECT_EQ(QCoreApplication::applicationVersion().toStdString(), QOR_PROJECT_VERSION);
    EXPECT_EQ(aboutTitle(), std::string("Velmora (벨모라) v") + QOR_PROJECT_VERSION);
}

}  // namespace
}  // namespace qor
