#include "settings/host_texts.h"

#include "settings/ui_strings.h"

#include <gtest/gtest.h>

#include <string>

namespace qor {
namespace {

class HostTextsTest : public ::testing::Test {
protected:
    void TearDown() override { ASSERT_TRUE(UIStrings::setUILanguage("en")); }
};

TEST_F(HostTextsTest, OnLinuxEveryLanguageNamesTheKeyringAndTheDesktopsKeys) {
    if (!HostTexts::kLinuxDesktop) GTEST_SKIP() << "macOS keeps its own wording";
    struct Case {
        const char* name;
        LKey key;
        const char* mustHold;  // "" when nothing in particular
    };
    const Case cases[] = {
        {"the Cloud pane's note", LKey::cloudConsentBody, "(Secret Service)"},
        {"the Polish pane's note", LKey::polishConsentBody, "(Secret Service)"},
        {"the key-save failure", LKey::cloudKeySaveFailBody, ""},
        {"the push-to-talk recorder", LKey::pttBodyFmt, "Super"},
    };
    // What only a Mac has: its name, its Keychain, its key symbols and its Fn key. (Where a
    // language's word for the Keychain is the desktop's word for a keyring too, the two texts
    // may be the same.)
    const char* macFacts[] = {"Mac", "Keychain", "⌘", "⌥", "⌃", "Fn"};
    for (const std::string_view lang : UIStrings::supported) {
        ASSERT_TRUE(UIStrings::setUILanguage(std::string(lang)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(lang) + ": " + c.name);
            const LKey linuxKey = HostTexts::forHost(c.key);
            EXPECT_NE(linuxKey, c.key);
            const std::string text = UIStrings::t(linuxKey);
            EXPECT_NE(text.find(c.mustHold), std::string::npos) << text;
            for (const char* fact : macFacts) EXPECT_EQ(text.find(fact), std::string::npos) << fact << " in " << text;
        }
        SCOPED_TRACE(lang);
        EXPECT_EQ(HostTexts::modifierName(HostTexts::Modifier::command), "Super");
        EXPECT_EQ(HostTexts::modifierName(HostTexts::Modifier::option), "Alt");
    }
    ASSERT_TRUE(UIStrings::setUILanguage("de"));
    EXPECT_EQ(HostTexts::modifierName(HostTexts::Modifier::control), "Strg");
    EXPECT_EQ(HostTexts::modifierName(HostTexts::Modifier::shift), "Umschalt");
}

TEST_F(HostTextsTest, TheGeneralPanesVoiceArchiveSwitchNamesNoMacInAnyLanguage) {
    for (const std::string_view lang : UIStrings::supported) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(UIStrings::setUILanguage(std::string(lang)));
        const std::string text = HostTexts::t(LKey::settingsVoiceArchive);
        EXPECT_EQ(text.find("Mac"), std::string::npos) << text;
    }
}

TEST_F(HostTextsTest, TextsWithoutADesktopFactAreTheirOwn) {
    for (const LKey key : {LKey::cloudKeyLabel, LKey::keysMemoryOnly, LKey::settingsCloudActive})
        EXPECT_EQ(HostTexts::forHost(key), key);
}

}  // namespace
}  // namespace qor
