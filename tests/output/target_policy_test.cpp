#include "output/target_policy.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(TargetPolicyTest, EffectiveDelayTruthTable) {
    using TargetPolicy::Reason;
    struct Case {
        const char* name;
        double global;
        std::optional<std::string> bundleID;
        std::map<std::string, bool> overrides;
        double delay;
        Reason reason;
    };
    const Case cases[] = {
        {"no front application", 1.0, std::nullopt, {}, 1.0, Reason::global},
        {"empty bundle id ignores overrides", 0.5, std::string(), {{"", false}}, 0.5, Reason::global},
        {"terminal uses the global delay", 1.0, "com.apple.Terminal", {}, 1.0, Reason::global},
        {"global off stays off", -1.0, "com.apple.Terminal", {}, -1.0, Reason::global},
        {"messenger", 1.0, "com.kakao.KakaoTalkMac", {}, -1.0, Reason::messaging},
        {"messenger's direct-download build", 1.0, "com.kakao.KakaoTalk", {}, -1.0, Reason::messaging},
        {"mail client counts as messaging", 1.0, "com.apple.mail", {}, -1.0, Reason::messaging},
        {"document editor", 1.0, "com.apple.TextEdit", {}, -1.0, Reason::document},
        {"override on beats the messenger list", 0.7, "com.apple.mail", {{"com.apple.mail", true}}, 0.7, Reason::userOn},
        {"override on with global off gives 1.0", -1.0, "com.apple.mail", {{"com.apple.mail", true}}, 1.0, Reason::userOn},
        {"override on with global 0 keeps 0", 0.0, "com.apple.Notes", {{"com.apple.Notes", true}}, 0.0, Reason::userOn},
        {"override off beats the global delay", 2.0, "com.apple.Terminal", {{"com.apple.Terminal", false}}, -1.0, Reason::userOff},
        {"overrides are case-sensitive", 1.0, "com.apple.terminal", {{"com.apple.Terminal", false}}, 1.0, Reason::global},
        {"macOS bundle ids are exact", 1.0, "com.apple.Mail", {}, 1.0, Reason::global},
        // Linux: desktop ids, WM_CLASS names, Flatpak and Snap ids, in any ASCII case.
        {"Slack by its WM_CLASS", 1.0, "Slack", {}, -1.0, Reason::messaging},
        {"Slack from Flatpak", 1.0, "com.slack.Slack", {}, -1.0, Reason::messaging},
        {"Slack from Snap", 1.0, "slack_slack", {}, -1.0, Reason::messaging},
        {"Discord", 1.0, "discord", {}, -1.0, Reason::messaging},
        {"Telegram's desktop id", 1.0, "org.telegram.desktop", {}, -1.0, Reason::messaging},
        {"Telegram's WM_CLASS", 1.0, "TelegramDesktop", {}, -1.0, Reason::messaging},
        {"Signal from Flatpak", 1.0, "org.signal.Signal", {}, -1.0, Reason::messaging},
        {"Element", 1.0, "Element", {}, -1.0, Reason::messaging},
        {"Thunderbird", 1.0, "thunderbird", {}, -1.0, Reason::messaging},
        {"Evolution's GTK application id", 1.0, "org.gnome.Evolution", {}, -1.0, Reason::messaging},
        {"LibreOffice Writer", 1.0, "libreoffice-writer", {}, -1.0, Reason::document},
        {"LibreOffice Writer from Flatpak", 1.0, "org.libreoffice.LibreOffice.writer", {}, -1.0, Reason::document},
        {"GNOME Text Editor", 1.0, "org.gnome.TextEditor", {}, -1.0, Reason::document},
        {"a Linux terminal keeps the global delay", 1.0, "debian-xterm", {}, 1.0, Reason::global},
        {"LibreOffice Calc is no document editor", 1.0, "libreoffice-calc", {}, 1.0, Reason::global},
        {"an override beats the Linux list", 0.4, "slack", {{"slack", true}}, 0.4, Reason::userOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = TargetPolicy::effectiveDelay(c.global, c.bundleID, c.overrides);
        EXPECT_EQ(result.delay, c.delay);
        EXPECT_EQ(result.reason, c.reason);
    }
}

TEST(TargetPolicyTest, ReasonsHaveTheirRawValues) {
    using TargetPolicy::Reason;
    EXPECT_EQ(TargetPolicy::rawValue(Reason::global), "global");
    EXPECT_EQ(TargetPolicy::rawValue(Reason::userOn), "userOn");
    EXPECT_EQ(TargetPolicy::rawValue(Reason::userOff), "userOff");
    EXPECT_EQ(TargetPolicy::rawValue(Reason::messaging), "messaging");
    EXPECT_EQ(TargetPolicy::rawValue(Reason::document), "document");
}

}  // namespace
}  // namespace qor
