/*
 * Checks the feedback for a recognised command: the emoji and display name looked up from its
 * category and action, and the notification that shows a text. The lookups run over tables, the
 * names under a fixed interface language because they are translated. The notification tests
 * install a simulated centre, call notify, then pump, since replies arrive only then, and compare
 * requests, deliveries and stderr. Language and installed centre are shared through static calls,
 * so a guard object and the fixture reset them when a test ends.
 */
#include "output/command_feedback.h"

#include "output/command.h"

#include "platform/notifications/simulated_notification_center.h"
#include "settings/ui_strings.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

namespace qor {
namespace {

/// Switches the interface language for one test and restores the previous one.
class ScopedUILanguage final {
public:
    // The current language is saved in the initialiser list, before the body switches it; read
    // afterwards, it would be the new code and the destructor would restore nothing. A refused
    // code fails the test but lets it run on.
    explicit ScopedUILanguage(std::string_view code) : previous(UIStrings::uiLanguage()) {
        EXPECT_TRUE(UIStrings::setUILanguage(code));
    }
    // Also runs on an early return from a failed ASSERT, so the language does not leak into the
    // next test.
    ~ScopedUILanguage() { (void)UIStrings::setUILanguage(previous); }
    ScopedUILanguage(const ScopedUILanguage&) = delete;
    ScopedUILanguage& operator=(const ScopedUILanguage&) = delete;

private:
    std::string previous;
};

TEST(CommandFeedbackTest, EmojiPerCommand) {
    struct Case {
        const char* category;
        const char* action;
        const char* expected;  // the exact scalar sequence
    };
    // Scissors, microphone and gear are two scalars, a base character plus the variation selector
    // U+FE0F, so a result without the selector fails its row. The typing rows, the wrongly cased
    // ones and the empty pair expect the gear, the answer for a pair with no emoji of its own.
    const Case cases[] = {
        {"volume", "up", "\U0001F50A"},
        {"volume", "down", "\U0001F509"},
        {"volume", "mute", "\U0001F507"},
        {"volume", "set", "\U0001F50A"},
        {"brightness", "up", "\U0001F506"},
        {"brightness", "down", "\U0001F505"},
        {"screenshot", "full", "\U0001F4F8"},
        {"screenshot", "region", "\u2702\uFE0F"},
        {"finder", "open", "\U0001F4C2"},
        {"finder", "new_folder", "\U0001F4C1"},
        {"system", "lock", "\U0001F512"},
        {"system", "dark_mode", "\U0001F319"},
        {"system", "siri", "\U0001F399\uFE0F"},
        {"shortcut", "run", "\u26A1"},
        {"nav", "register", "\U0001F9ED"},
        {"nav", "goto", "\U0001F9ED"},
        {"dict", "add", "\U0001F4D6"},
        {"kakao", "open", "\U0001F4AC"},
        {"app", "launchReady", "\u2728"},
        {"app", "launch", "\u2728"},
        {"app", "quit", "\u274C"},
        {"app", "switch", "\U0001F500"},
        {"typing", "start", "\u2699\uFE0F"},
        {"typing", "stop", "\u2699\uFE0F"},
        {"typing", "input", "\u2699\uFE0F"},
        {"Volume", "up", "\u2699\uFE0F"},  // matching is case-sensitive
        {"volume", "UP", "\u2699\uFE0F"},
        {"", "", "\u2699\uFE0F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "." + c.action);
        EXPECT_EQ(CommandFeedback::emoji(Command{c.category, c.action, "arg", std::nullopt, std::nullopt, "x"}),
                  c.expected);
    }
}

TEST(CommandFeedbackTest, DisplayNamePerCommandWithAndWithoutArgument) {
    const ScopedUILanguage english("en");
    struct Case {
        const char* category;
        const char* action;
        std::optional<std::string> argument;
        std::optional<std::string> replaceTo;
        const char* expected;
    };
    const std::optional<std::string> none;
    // An absent argument and an empty one are separate inputs: volume.set gives "Set Volume" for
    // both and "Volume 30" for "30", while volume.up ignores its "5". The nav, dict and kakao rows
    // have no general wording, so a missing part leaves a gap, as in "Registered " with its
    // trailing space.
    const Case cases[] = {
        {"volume", "up", none, none, "Volume Up"},
        {"volume", "up", "5", none, "Volume Up"},
        {"volume", "down", none, none, "Volume Down"},
        {"volume", "mute", none, none, "Mute"},
        {"volume", "set", none, none, "Set Volume"},
        {"volume", "set", std::string(), none, "Set Volume"},
        {"volume", "set", "30", none, "Volume 30"},
        {"brightness", "up", none, none, "Brightness Up"},
        {"brightness", "down", none, none, "Brightness Down"},
        {"screenshot", "full", none, none, "Screenshot"},
        {"screenshot", "region", none, none, "Region Screenshot"},
        {"finder", "open", none, none, "Open Finder"},
        {"finder", "new_folder", none, none, "New Folder"},
        {"system", "lock", none, none, "Lock Screen"},
        {"system", "dark_mode", none, none, "Toggle Dark Mode"},
        {"system", "siri", none, none, "Open Siri"},
        {"shortcut", "run", none, none, "Run Shortcut"},
        {"shortcut", "run", "Morning", none, "Shortcut: Morning"},
        {"nav", "register", "work", none, "Registered work"},
        {"nav", "register", none, none, "Registered "},
        {"nav", "goto", "work", none, "Go to work"},
        {"nav", "goto", std::string(), none, "Go to "},
        {"dict", "add", "gpt", "GPT", "📖 gpt → GPT"},
        {"dict", "add", "gpt", none, "📖 gpt → "},
        {"dict", "add", none, none, "📖  → "},
        {"kakao", "open", "Mom", none, "Mom — keep talking to type"},
        {"kakao", "open", none, none, " — keep talking to type"},
        {"app", "launchReady", none, none, "Open App"},
        {"app", "launchReady", "Safari", none, "Open Safari"},
        {"app", "launch", none, none, "Open App"},
        {"app", "launch", "Safari", none, "Open Safari"},
        {"app", "quit", none, none, "Quit App"},
        {"app", "quit", "Mail", none, "Quit Mail"},
        {"app", "switch", none, none, "Switch App"},
        {"app", "switch", "Notes", none, "Switch to Notes"},
        {"app", "launch", "100%@", none, "Open 100%@"},  // an argument is never read as a format
        {"typing", "start", none, none, "typing.start"},
        {"typing", "stop", "x", none, "typing.stop"},
        {"typing", "input", none, none, "typing.input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "." + c.action + " / " + c.argument.value_or("<none>"));
        // The rest stays unset and the raw text is a fixed word, so a name built from either would
        // not match the table.
        const Command command{c.category, c.action, c.argument, std::nullopt, c.replaceTo, "raw"};
        EXPECT_EQ(CommandFeedback::displayName(command), c.expected);
    }
}

TEST(CommandFeedbackTest, DisplayNameInTheInterfaceLanguage) {
    const ScopedUILanguage korean("ko");
    struct Case {
        const char* category;
        const char* action;
        std::optional<std::string> argument;
        const char* expected;
    };
    // The argument may come first, as in the nav.goto and app.switch rows, so a name cannot be
    // built by appending it to a prefix. typing.start reads as it does in English because it is
    // the untranslated fallback.
    const Case cases[] = {
        {"volume", "set", std::nullopt, "볼륨 설정"},
        {"volume", "set", "30", "볼륨 30"},
        {"shortcut", "run", "출근", "단축어: 출근"},
        {"nav", "goto", "작업", "작업(으)로 이동"},
        {"kakao", "open", "엄마", "엄마 — 이어서 말하면 입력돼요"},
        {"app", "switch", "메모", "메모 전환"},
        {"app", "quit", std::nullopt, "앱 종료"},
        {"typing", "start", std::nullopt, "typing.start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + "." + c.action);
        EXPECT_EQ(CommandFeedback::displayName(Command{c.category, c.action, c.argument, std::nullopt, std::nullopt, ""}),
                  c.expected);
    }
}

class CommandFeedbackNotifyTest : public testing::PlatformTest {
protected:
    // Members exist before the constructor body runs and outlive the destructor body, so the
    // address is valid both when it is installed and when it is withdrawn.
    CommandFeedbackNotifyTest() { platform::NotificationCenter::install(&center); }
    ~CommandFeedbackNotifyTest() override { platform::NotificationCenter::install(nullptr); }

    /// Runs `notify` and pumps the notification replies, returning what was logged meanwhile.
    std::string notifyAndPump(const std::string& text) {
        ::testing::internal::CaptureStderr();
        // The capture spans the pump as well, because errors are reported by the replies and not
        // by the notify call itself.
        CommandFeedback::notify(text);
        pump();
        return ::testing::internal::GetCapturedStderr();
    }

    platform::SimulatedNotificationCenter center;
};

TEST_F(CommandFeedbackNotifyTest, PostsSilentNotificationTitledWithTheText) {
    ::testing::internal::CaptureStderr();
    CommandFeedback::notify("🔊 Volume 30");
    EXPECT_TRUE(center.deliveredNotifications().empty()) << "replies arrive later, never inline";
    pump();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(center.authorizationRequests().size(), 1u);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(center.authorizationRequests()[0], (platform::NotificationAuthorizationOptions{true, false, false}));
    const auto delivered = center.deliveredNotifications();
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].content, (platform::NotificationContent{"🔊 Volume 30", "", false}));
    // regex_match must cover the whole identifier: an upper-case version 4 UUID, whose third group
    // starts with 4 and whose fourth starts with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(delivered[0].identifier,
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << delivered[0].identifier;

    CommandFeedback::notify("🔇 Mute");
    pump();
    ASSERT_EQ(center.deliveredNotifications().size(), 2u);
    EXPECT_NE(center.deliveredNotifications()[1].identifier, delivered[0].identifier);
}

// The rows stop the sequence at different steps. Without an identity nothing is asked; a refusal
// or an authorization error ends it after one question with nothing added; a delivery error comes
// after the request was added, so added is 1 while the delivered list stays empty.
TEST_F(CommandFeedbackNotifyTest, HandlesEveryAuthorizationOutcome) {
    struct Case {
        const char* name;
        platform::SimulatedNotificationCenter::Behaviour behaviour;
        std::size_t questions;
        std::size_t added;
        const char* logged;  // "" when nothing may be logged
    };
    using Behaviour = platform::SimulatedNotificationCenter::Behaviour;
    // The authorization error row also has permission granted, which shows that the error outranks
    // the grant.
    const Case cases[] = {
        {"no application identity: nothing is asked", Behaviour{std::nullopt, true, std::nullopt, std::nullopt},
         0, 0, ""},
        {"refused without error: silent", Behaviour{"com.velmora.qor", false, std::nullopt, std::nullopt}, 1, 0,
         ""},
        {"authorization error is logged and stops", Behaviour{"com.velmora.qor", true, "no service", std::nullopt},
         1, 0, "알림 권한 요청 오류(무시): no service"},
        {"delivery error is logged", Behaviour{"com.velmora.qor", true, std::nullopt, "disk full"}, 1, 1,
         "알림 표시 실패(무시): disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::SimulatedNotificationCenter local(c.behaviour);
        platform::NotificationCenter::install(&local);
        const std::string log = notifyAndPump("✨ Open Safari");
        EXPECT_EQ(local.authorizationRequests().size(), c.questions);
        EXPECT_EQ(local.addedRequests().size(), c.added);
        EXPECT_TRUE(local.deliveredNotifications().empty());
        if (*c.logged) {
            EXPECT_NE(log.find(std::string("[VelmoraQor] ") + c.logged + "\n"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
    // The last local centre is gone once the loop ends, so the fixture's centre goes back in
    // before anything can reach the old address.
    platform::NotificationCenter::install(&center);
}

TEST(NotificationCenterTest, DefaultCentreHasNoIdentityAndPostsNothing) {
    // A null pointer selects the default centre, so current() can still be called; it reports no
    // identity, the case in which notify asks for nothing.
    platform::NotificationCenter::install(nullptr);
    EXPECT_EQ(platform::NotificationCenter::current().applicationIdentifier(), std::nullopt);
    CommandFeedback::notify("nothing");  // must not crash or block
}

}  // namespace
}  // namespace qor
