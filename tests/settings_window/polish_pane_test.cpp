/*
 * Drives the polish settings pane through its own widgets and checks what ends up in the settings,
 * in the two key stores, in the alerts and on screen. The fixture supplies the settings,
 * controller and coordinator. A test prepares the stored state, calls open(), takes the pane from
 * polish(), changes fields or clicks, and then reads the results. The order matters in the
 * table-driven tests: each row begins with reopen(), and its settings and keys are written before
 * open(). Model loading runs against a local HTTP server, so the key that was sent can be read
 * from the recorded request.
 */
#include "settings_window/polish_pane.h"

#include "dictation/engines/polish_preset.h"
#include "platform/text/text.h"
#include "server_pane_test_support.h"
#include "settings_window/settings_views.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::LocalHttpServer;
using testing::LogCapture;

class PolishPaneTest : public testing::ServerPaneTest {
protected:
    /// Fills the pane's fields as the user would, then flips the switch (`flip`) or presses Apply.
    struct Typed {
        PolishPreset preset = PolishPreset::grammar;
        std::string prompt;
        std::string model = "gpt-4o-mini";
        std::string url;
        std::string key;
    };
    // Only puts values into widgets; nothing is applied until the caller clicks Apply or the
    // switch. The preset's numeric value is used as the index into presetRadios, so the enum and
    // the radio buttons have to keep the same order.
    void fill(const Typed& typed) {
        PolishPane& pane = polish();
        pane.presetRadios[static_cast<std::size_t>(typed.preset)]->click();
        setText(pane.customField, typed.prompt);
        setText(pane.models.field(), typed.model);
        setText(pane.urlField, typed.url);
        setText(pane.keyField, typed.key);
    }
    /// A fresh window on no settings file and no keys.
    void reopen() {
        // Tears down the old objects before deleting the file and keys, so whatever they might
        // write on the way out is deleted too. Despite its name this does not show a window: the
        // caller first stores the row's settings and keys, then calls open().
        controller.reset();
        coordinator.reset();
        pump();
        std::filesystem::remove(Settings::settingsURL());
        CloudKeyStore::deleteKey();
        PolishKeyStore::deleteKey();
        alerts.clear();
    }
};

TEST_F(PolishPaneTest, SwitchAndApplyStoreThePaneOrRefuseSayingWhy) {
    const Shown keyNeeded{"Enter an API Key", "Cloud transcription needs a provider API key."};
    const Shown httpsOnly{"Check the Server URL", "For security, only https is allowed (local servers excepted)"};
    // Read from a default-constructed Settings, so the rows follow the default server if it ever
    // changes.
    const std::string defaultURL = Settings().polishBaseURL;
    enum class Action { switchOn, switchOff, apply };
    struct Case {
        const char* name;
        std::optional<std::string> cloudKey;
        std::string cloudURL;
        Typed typed;
        Action action;
        std::vector<Shown> shown;
        bool storesFields;  // preset, prompt and model reach the settings
        bool enabledAfter;
        std::string urlAfter;
        // nullopt means that no polish key may be stored afterwards, which is different from an
        // empty one.
        std::optional<std::string> polishKeyAfter;
        std::string hintAfter;
        bool switchAfter;  // a refused server while turning on turns it back off; a refused key leaves it
    };
    const Case cases[] = {
        {"switching on with its own key stores everything", std::nullopt, defaultURL,
         {PolishPreset::custom, "  Rewrite politely ", " gpt-4o ", "https://chat.example.com/v1/", " sk-polish-4321 "},
         Action::switchOn, {}, true, true, "https://chat.example.com/v1", "sk-polish-4321", "API Key (sk-…4321)", true},
        {"an empty URL field stores the default server", std::nullopt, defaultURL,
         {PolishPreset::format, "", "gpt-4o-mini", "", "sk-polish-4321"}, Action::apply, {}, true, false, defaultURL,
         "sk-polish-4321", "API Key (sk-…4321)", false},
        {"the cloud key serves the cloud's own server", "sk-cloud-0007", "https://api.example.com/v1",
         {PolishPreset::translate, "", "gpt-4o-mini", "https://api.example.com/v1", ""}, Action::switchOn, {}, true, true,
         "https://api.example.com/v1", std::nullopt, "Using the transcription cloud key", true},
        {"the cloud key never goes to another server", "sk-cloud-0007", "https://api.example.com/v1",
         {PolishPreset::translate, "", "gpt-4o-mini", "https://chat.other.com/v1", ""}, Action::switchOn, {keyNeeded},
         true, false, "https://chat.other.com/v1", std::nullopt, "", false},
        {"no key at all: stored, but off", std::nullopt, defaultURL,
         {PolishPreset::format, "note", "gpt-4o", "https://chat.example.com", ""}, Action::switchOn, {keyNeeded}, true,
         false, "https://chat.example.com", std::nullopt, "", false},
        {"turning on with a remote http server stores nothing", std::nullopt, defaultURL,
         {PolishPreset::format, "note", "gpt-4o", "http://chat.example.com", "sk-polish-4321"}, Action::switchOn,
         {httpsOnly}, false, false, defaultURL, std::nullopt, "", false},
        {"off, a refused server is reported and the rest stored", std::nullopt, defaultURL,
         {PolishPreset::format, "note", "gpt-4o", "http://chat.example.com", "sk-polish-4321"}, Action::apply,
         {httpsOnly}, true, false, defaultURL, "sk-polish-4321", "API Key (sk-…4321)", false},
        {"a key with a line break inside stores nothing", std::nullopt, defaultURL,
         {PolishPreset::format, "note", "gpt-4o", "https://chat.example.com", "sk-a\nAuthorization: x"},
         Action::switchOn,
         {{"Key Save Failed", "The key contains control characters (such as a line break or tab). Paste only the key."}},
         false, false, defaultURL, std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        // The cloud URL decides whether the cloud key may stand in for a missing polish key, so it
        // has to be stored before the pane opens.
        saveSettings([&](Settings& s) { s.cloudBaseURL = c.cloudURL; });
        if (c.cloudKey) storeKey(CloudKeyStore::kAccount, *c.cloudKey);
        open();
        PolishPane& pane = polish();
        // Created before the fields are filled, and anew for each row, so it covers both the
        // typing and the click.
        const LogCapture log;
        fill(c.typed);
        if (c.action == Action::apply) pane.applyButton->click();
        else pane.enableSwitch->click();
        pump();

        const Settings s = saved();
        // Compares the whole list, so a second alert fails the row just as a missing one does.
        EXPECT_EQ(alerts, c.shown);
        EXPECT_EQ(s.polishEnabled, c.enabledAfter);
        EXPECT_EQ(s.polishBaseURL, c.urlAfter);
        EXPECT_EQ(storedKey(PolishKeyStore::kAccount), c.polishKeyAfter);
        EXPECT_EQ(storedKey(CloudKeyStore::kAccount), c.cloudKey) << "the cloud key is never touched here";
        if (c.storesFields) {
            EXPECT_EQ(s.polishPreset, rawValue(c.typed.preset));
            EXPECT_EQ(s.polishCustomPrompt, platform::Text::trim(c.typed.prompt));
            EXPECT_EQ(s.polishModel, platform::Text::trim(c.typed.model));
            // In the Apply row with the refused server, the typed http address must give way to
            // the default URL that is still stored.
            EXPECT_EQ(text(pane.urlField), c.urlAfter) << "a forced refresh shows what was stored";
            EXPECT_EQ(text(pane.keyField), "");
            EXPECT_GE(changes, 1);
        } else {
            // The refused rows type the format preset, so finding grammar here shows that the
            // typed choice did not get through.
            EXPECT_EQ(s.polishPreset, "grammar");
            EXPECT_EQ(s.polishModel, Settings().polishModel);
            EXPECT_EQ(changes, 0);
        }
        EXPECT_EQ(pane.enableSwitch->isChecked(), c.switchAfter);
        EXPECT_EQ(text(pane.keyHintLabel), c.hintAfter);
        // isHidden() tells whether the label itself was hidden, whatever the state of its parents,
        // so the check does not depend on the pane being on screen.
        EXPECT_EQ(pane.keyHintLabel->isHidden(), c.hintAfter.empty());
        if (c.polishKeyAfter) {
            EXPECT_FALSE(log.contains(*c.polishKeyAfter));
        }
        // The polish keys that get stored here all start with this prefix, so even a shortened
        // copy in the saved settings would be found.
        EXPECT_EQ(savedText().find("sk-polish"), std::string::npos);
    }
}

TEST_F(PolishPaneTest, PresetRadiosOnlyEnableThePromptUntilApplied) {
    saveSettings([](Settings& s) {
        s.polishPreset = "translate";
        s.polishCustomPrompt = "Keep it short";
    });
    open();
    PolishPane& pane = polish();
    // An ASSERT, because the indices up to 3 used below would run past the end of a shorter list.
    ASSERT_EQ(pane.presetRadios.size(), 4u);
    std::vector<std::string> titles;
    for (QRadioButton* radio : pane.presetRadios) titles.push_back(radio->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Grammar", "Format", "Translate to English", "Custom"}));
    EXPECT_TRUE(pane.presetRadios[2]->isChecked());
    EXPECT_FALSE(pane.customField->isEnabled());
    EXPECT_EQ(text(pane.customField), "Keep it short");
    EXPECT_EQ(placeholder(pane.customField), "e.g. Rewrite as a polite business email");

    pane.presetRadios[3]->click();
    EXPECT_TRUE(pane.customField->isEnabled());
    pane.presetRadios[0]->click();
    EXPECT_FALSE(pane.customField->isEnabled());
    EXPECT_EQ(text(pane.customField), "Keep it short") << "greyed, the text stays";
    EXPECT_EQ(saved().polishPreset, "translate") << "choosing a preset stores nothing";
    EXPECT_EQ(changes, 0);

    // With no radio on, Apply stores grammar.
    for (QRadioButton* radio : pane.presetRadios) {
        // Qt refuses to uncheck the checked button of an auto-exclusive group, so exclusivity is
        // lifted for the moment. It is put back so that checking one radio clears the others
        // again.
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    // setChecked() does not emit clicked(), so the rule for the prompt field is run directly on
    // the state with no radio on.
    pane.updateCustomEnabled();
    EXPECT_FALSE(pane.customField->isEnabled());
    pane.applyButton->click();
    EXPECT_EQ(saved().polishPreset, "grammar");
    EXPECT_TRUE(pane.presetRadios[0]->isChecked()) << "a refresh always turns one on";

    // A stored preset that no radio names falls back to grammar on reload.
    coordinator->setPolishConfig(false, "poetry", "", "", "");
    controller->reloadFromSettings(true);
    EXPECT_TRUE(pane.presetRadios[0]->isChecked());
}

TEST_F(PolishPaneTest, RealtimeNoticeShowsOnlyWhileTypingLive) {
    open();
    PolishPane& pane = polish();
    // States the premise of the next check: the notice is expected because real-time typing is on
    // by default. If that default changes, this line points to the cause.
    EXPECT_TRUE(Settings().realtimeTyping);
    EXPECT_FALSE(pane.realtimeNoticeLabel->isHidden());
    EXPECT_EQ(text(pane.realtimeNoticeLabel), "Off during real-time input (already typed live)");
    coordinator->setRealtimeTyping(false);
    controller->reloadFromSettings(false);
    EXPECT_TRUE(pane.realtimeNoticeLabel->isHidden());
}

TEST_F(PolishPaneTest, LoadModelsListsChatModelsFirstAndSendsOnlyAKeyThatMayGoThere) {
    LocalHttpServer server;
    serveModels(server, 200, R"({"data": [{"id": "whisper-1"}, {"id": "gpt-4o"}]})");
    struct Case {
        const char* name;
        std::optional<std::string> polishKey;
        std::optional<std::string> cloudKey;
        std::string cloudURL;
        std::string typedKey;
        std::string sent;  // "" when no key goes to the server
    };
    // The rows go down the order of preference: typed key, stored polish key, cloud key. In the
    // third row the cloud URL ends in /v1 and the typed one does not, yet the key is sent, so the
    // differing path does not count as another server. In the last row the request still goes out,
    // only without a key.
    const Case cases[] = {
        {"a typed key", "sk-polish-1111", "sk-cloud-2222", server.baseURL(), "sk-typed-3333", "Bearer sk-typed-3333"},
        {"the polish key", "sk-polish-1111", "sk-cloud-2222", server.baseURL(), "", "Bearer sk-polish-1111"},
        {"the cloud key of the same server", std::nullopt, "sk-cloud-2222", server.baseURL() + "/v1", "",
         "Bearer sk-cloud-2222"},
        {"the cloud key of another server is withheld", std::nullopt, "sk-cloud-2222", "https://api.example.com", "", ""},
    };
    // The server outlives the rows and its request list keeps growing, so the expected size goes
    // 1, 2, 3, 4: exactly one request for each click.
    std::size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        saveSettings([&](Settings& s) { s.cloudBaseURL = c.cloudURL; });
        if (c.polishKey) storeKey(PolishKeyStore::kAccount, *c.polishKey);
        if (c.cloudKey) storeKey(CloudKeyStore::kAccount, *c.cloudKey);
        open();
        PolishPane& pane = polish();
        setText(pane.urlField, server.baseURL());
        setText(pane.keyField, c.typedKey);
        setText(pane.models.field(), "my-chat-model");
        pane.models.loadButton->click();
        pump();
        ASSERT_EQ(server.requests().size(), ++asked);
        const testing::RecordedRequest request = server.requests().back();
        EXPECT_EQ(request.header("Authorization"), c.sent);
        // Tells a header that is absent from one that is present but empty, which the comparison
        // of values alone might not show.
        EXPECT_EQ(request.hasHeader("Authorization"), !c.sent.empty());
        // The server lists whisper-1 first; the pane must move gpt-4o ahead of it but still offer
        // both.
        EXPECT_EQ(items(pane.models.comboBox), (std::vector<std::string>{"gpt-4o", "whisper-1"}));
        // The typed model is not in the loaded list and must survive the refill.
        EXPECT_EQ(pane.models.text(), "my-chat-model");
        EXPECT_EQ(text(pane.models.note), "Loaded 2 models");
    }
}

TEST_F(PolishPaneTest, AnEmptyURLFieldAsksTheDefaultServer) {
    open();
    PolishPane& pane = polish();
    // Blanks only, so the field has to count as empty after trimming.
    setText(pane.urlField, "  ");
    setText(pane.keyField, "");
    pane.models.loadButton->click();
    pump();
    // The default server is remote and no key is stored: the catalog refuses before asking.
    EXPECT_EQ(text(pane.models.note), "Failed to load models: No API key is set");
    EXPECT_EQ(colour(pane.models.note), "color: #FF9500;");
}

}  // namespace
}  // namespace qor
