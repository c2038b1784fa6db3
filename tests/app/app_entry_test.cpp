#include "app/app_identity.h"
#include "app/web_engine_root.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <optional>
#include <string>

namespace qor {
namespace {

/// Sets or clears one environment variable for a test and restores it afterwards.
class EnvironmentValue final {
public:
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
    const char* name;
    std::optional<std::string> saved;
};

TEST(WebEngineRootTest, RootGetsTheSandboxSwitchOnceAndAGivenSwitchIsKept) {
    struct Case {
        const char* name;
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
        testing::LogCapture log;
        EXPECT_EQ(allowWebEngineAsRoot(c.user), c.switched);
        const char* now = std::getenv("QTWEBENGINE_DISABLE_SANDBOX");
        EXPECT_EQ(now ? std::optional<std::string>(now) : std::nullopt, c.switched ? "1" : c.disabled);
        EXPECT_EQ(log.linesStartingWith("웹 엔진: root로 실행 중").size(), c.switched ? 1u : 0u);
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
