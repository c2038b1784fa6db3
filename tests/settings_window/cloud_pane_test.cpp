/*
 * Drives the settings window's key panes through their own fields and buttons, then checks that
 * the keychain, the saved settings, the engine the coordinator made and the text on the pane
 * agree. A test fills fields, clicks, and calls pump() before it looks at results of queued work;
 * assertions placed between the click and pump() pin what must hold at once. The window,
 * coordinator, keychain and recorded alerts come from the shared fixture, so tests that loop over
 * cases drop the old window before they open the next. The later tests check wording and clipped
 * text across languages, and put the UI language back to English because it outlives the window.
 */
#include "settings_window/cloud_pane.h"

#include "dictation/engines/engine_type.h"
#include "settings/host_texts.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_preview.h"
#include "server_pane_test_support.h"
#include "ui/png_render.h"
#include "ui/window.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::LocalHttpServer;
using testing::LogCapture;

class CloudPaneTest : public testing::ServerPaneTest {
protected:
    // Derives the expected popup row from the model's own engine order, so reordering the engines
    // does not break the checks on currentIndex().
    int engineIndex(EngineType engine) const {
        return SettingsPanelModel::indexOf(SettingsPanelModel::engineOrder(), engine, 0);
    }
    /// Types the three fields and presses Apply.
    void apply(const std::string& key, const std::string& url, const std::string& model) {
        // The pane is looked up on each call because a test that rebuilds the controller also gets
        // a new pane. There is no pump() after the click, so a caller can still see the state
        // while the switch is in flight.
        CloudPane& pane = cloud();
        setText(pane.keyField, key);
        setText(pane.urlField, url);
        setText(pane.models.field(), model);
        pane.applyButton->click();
    }
};

// Each row starts from a wiped store, presses Apply once and then takes one of two paths: a row
// with an alert must have changed nothing, a row without one must have switched the engine to the
// cloud.
TEST_F(CloudPaneTest, ApplyStoresTheKeyInTheKeychainAndTheServerInTheSettingsOrRefusesSayingWhy) {
    const std::string httpsOnly = "For security, only https is allowed (local servers excepted)";
    // The settings file is removed before each row, so a refused Apply must leave the default
    // server here, whatever address was typed.
    const std::string defaultURL = Settings().cloudBaseURL;
    struct Case {
        const char* name;
        // Put into the keychain before the window opens; nullopt leaves the keychain empty.
        std::optional<std::string> storedKey;
        bool keychainRefuses;
        std::string typedKey;
        std::string url;
        std::optional<Shown> alert;         // a refusal changes nothing
        // Nullopt means that no key may be stored afterwards. A row without an alert must set it,
        // because the loop dereferences it on that path.
        std::optional<std::string> keyAfter;
        // On success this is also the address the new engine must have been built with, not just
        // the saved one.
        std::string urlAfter;
        // The loop types the same model for every row, so "whisper-1" here means the default was
        // left untouched.
        std::string modelAfter;
    };
    const Case cases[] = {
        {"a typed key and an https server are stored, the URL normalised", std::nullopt, false, "  sk-live-abcd1234 \n",
         " https://API.example.com/v1/ ", std::nullopt, "sk-live-abcd1234", "https://API.example.com/v1", "gpt-4o-transcribe"},
        {"an empty key field keeps the stored key", "sk-old-9999", false, "", "https://api.example.com/v1", std::nullopt,
         "sk-old-9999", "https://api.example.com/v1", "gpt-4o-transcribe"},
        {"plain http to this machine is a local server", std::nullopt, false, "sk-local-0001", "http://localhost:8080/v1",
         std::nullopt, "sk-local-0001", "http://localhost:8080/v1", "gpt-4o-transcribe"},
        {"no key typed and none stored", std::nullopt, false, "", "https://api.example.com/v1",
         Shown{"Enter an API Key", "Cloud transcription needs a provider API key."}, std::nullopt, defaultURL, "whisper-1"},
        {"plain http to another host, before the key is looked at", std::nullopt, false, "sk-live-abcd1234",
         "http://api.example.com/v1", Shown{"Check the Server URL", httpsOnly}, std::nullopt, defaultURL, "whisper-1"},
        {"a key pasted into the URL", std::nullopt, false, "sk-live-abcd1234", "https://api.example.com/v1?key=sk-x",
         Shown{"Check the Server URL", "Enter only the address in the Server URL. Put the key in the API Key field."},
         std::nullopt, defaultURL, "whisper-1"},
        {"text that is no URL", std::nullopt, false, "sk-live-abcd1234", "api.example.com",
         Shown{"Check the Server URL", "The URL format is invalid"}, std::nullopt, defaultURL, "whisper-1"},
        {"a key with a tab inside", "sk-old-9999", false, "sk-live\tabcd", "https://api.example.com/v1",
         Shown{"Key Save Failed", "The key contains control characters (such as a line break or tab). Paste only the key."},
         "sk-old-9999", defaultURL, "whisper-1"},
        {"the keychain refuses the key", std::nullopt, true, "sk-live-abcd1234", "https://api.example.com/v1",
         Shown{"Key Save Failed", "Couldn’t save to the keyring. Please try again."}, std::nullopt, defaultURL, "whisper-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's window and coordinator go first, and pump() runs what they left
        // queued. Wiping the file and the key before that could let leftover work write into this
        // row's starting state.
        controller.reset();
        coordinator.reset();
        pump();
        // Removing a file that does not exist is no error for std::filesystem::remove, so the
        // first row needs no special case.
        std::filesystem::remove(Settings::settingsURL());
        CloudKeyStore::deleteKey();
        alerts.clear();
        if (c.storedKey) storeKey(CloudKeyStore::kAccount, *c.storedKey);
        // Armed after storeKey(), so that the set-up's own write cannot use up the one failure
        // meant for Apply.
        if (c.keychainRefuses) keychain.failNextAdd(platform::errSecNotAvailable);
        open();
        // Capturing starts just before Apply and lasts to the end of the row, so the checks on the
        // log cover both the storing and the engine switch.
        const LogCapture log;

        // The blanks around the model are deliberate: accepted rows expect "gpt-4o-transcribe"
        // without them, so trimming is checked there too.
        apply(c.typedKey, c.url, " gpt-4o-transcribe ");
        pump();

        CloudPane& pane = cloud();
        const Settings s = saved();
        EXPECT_EQ(storedKey(CloudKeyStore::kAccount), c.keyAfter);
        EXPECT_EQ(s.cloudBaseURL, c.urlAfter);
        EXPECT_EQ(s.cloudModel, c.modelAfter);
        // In the two "Key Save Failed" rows the URL is valid, yet the default server and model
        // must remain: a key that cannot be stored has to stop the settings from being written as
        // well.
        if (c.alert) {
            // Comparing the whole list also proves that the refusal raised one alert and not
            // several.
            EXPECT_EQ(alerts, std::vector<Shown>{*c.alert});
            EXPECT_FALSE(s.cloudEngineEnabled);
            EXPECT_EQ(s.engineType, Settings().engineType);
            EXPECT_FALSE(controller->cloudSwitchInFlight);
            EXPECT_EQ(changes, 0);
            continue;
        }
        EXPECT_TRUE(alerts.empty());
        EXPECT_TRUE(s.cloudEngineEnabled);
        // The saved mode must be batch as well; disabling the popup further down would not by
        // itself change what is stored.
        EXPECT_FALSE(s.realtimeTyping);
        EXPECT_EQ(s.engineType, "cloud") << "the core switched to the cloud engine";
        // An assertion rather than an expectation, because back() on an empty vector is undefined.
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made.back().type, EngineType::cloud);
        EXPECT_EQ(made.back().cloudBaseURL, c.urlAfter);
        // The key lives only in the keychain and is never written out or logged.
        const std::string key = *c.keyAfter;
        EXPECT_EQ(savedText().find(key), std::string::npos);
        EXPECT_FALSE(log.contains(key));
        // The pane may show the last four characters, so the log is also searched for the rest:
        // for "sk-live-abcd1234" that is "sk-live-abcd". This catches a log line that masks just
        // the tail.
        EXPECT_FALSE(log.contains(key.substr(0, key.size() - 4)));
        // The pane afterwards.
        EXPECT_EQ(text(pane.keyField), "");
        EXPECT_EQ(pane.keyField->echoMode(), QLineEdit::Password);
        EXPECT_EQ(placeholder(pane.keyField), "Saved key is kept — type a new one to replace it (sk-...)");
        // The hint is built from the last four characters, so "sk-live-abcd1234" gives "API Key
        // (sk-…1234)". The subtraction needs keys of at least four characters, which the accepted
        // rows have.
        EXPECT_EQ(text(pane.keyHintLabel), "API Key (sk-…" + key.substr(key.size() - 4) + ")");
        EXPECT_FALSE(pane.keyHintLabel->isHidden());
        EXPECT_EQ(text(pane.urlField), c.urlAfter);
        EXPECT_EQ(controller->controls.enginePopup->currentIndex(), engineIndex(EngineType::cloud));
        EXPECT_FALSE(controller->controls.inputModePopup->isEnabled()) << "batch only on the cloud";
        EXPECT_FALSE(controller->cloudSwitchInFlight) << "the finished switch cleared it";
        EXPECT_EQ(text(pane.statusLabel), "Cloud engine in use");
        EXPECT_EQ(colour(pane.statusLabel), "color: #28A745;");
        // Only a lower bound, so the test does not depend on how many change notices one Apply
        // sends.
        EXPECT_GE(changes, 1);
    }
}

// The engine type stays cloud across the second Apply, so a switch that compares types alone would
// keep the old server and model. The test therefore counts the engines made and looks at their
// settings.
TEST_F(CloudPaneTest, ApplyWhileTheCloudEngineRunsMakesItAnewWithTheNewServerAndModel) {
    storeKey(CloudKeyStore::kAccount, "sk-live-abcd1234");
    open();
    // The first Apply just gets the cloud engine running; its empty key field relies on the key
    // stored above.
    apply("", "https://one.example.com/v1", "whisper-1");
    pump();
    ASSERT_TRUE(coordinator->isCloudActive());
    // Forgets the engines made so far, so that the count below belongs to the second Apply alone.
    made.clear();

    const LogCapture log;
    apply("sk-next-5678", "https://two.example.com/v1/", "gpt-4o-transcribe");
    EXPECT_TRUE(controller->cloudSwitchInFlight) << "locked to batch until the new engine is in";
    pump();
    ASSERT_EQ(made.size(), 1u) << "one new engine, built from what Apply stored";
    EXPECT_EQ(made[0].type, EngineType::cloud);
    EXPECT_EQ(made[0].cloudBaseURL, "https://two.example.com/v1");
    EXPECT_EQ(made[0].cloudModel, "gpt-4o-transcribe");
    // The log text is matched in Korean as it is written; it reports that the cloud engine was
    // made again, and rewording it breaks this check.
    EXPECT_TRUE(log.containsLine("클라우드 엔진 재생성 완료"));
    EXPECT_FALSE(controller->cloudSwitchInFlight);
    EXPECT_EQ(storedKey(CloudKeyStore::kAccount), "sk-next-5678");
    EXPECT_TRUE(coordinator->isCloudActive());
}

TEST_F(CloudPaneTest, DeleteRemovesTheKeyAndTurnsTheCloudOffKeepingTheServer) {
    storeKey(CloudKeyStore::kAccount, "sk-live-abcd1234");
    open();
    apply("", "https://api.example.com/v1", "gpt-4o-transcribe");
    pump();
    ASSERT_TRUE(coordinator->isCloudActive());
    CloudPane& pane = cloud();
    // Text typed but never applied must vanish along with the stored key; the empty field is
    // checked after the deletion.
    setText(pane.keyField, "sk-typed-but-not-applied");

    pane.deleteButton->click();
    // Checked before pump(): the popup moves to Whisper in the click itself and does not wait for
    // an engine to load.
    EXPECT_EQ(controller->controls.enginePopup->currentIndex(), engineIndex(EngineType::whisper)) << "at once";
    pump();
    EXPECT_EQ(storedKey(CloudKeyStore::kAccount), std::nullopt);
    const Settings s = saved();
    EXPECT_FALSE(s.cloudEngineEnabled);
    EXPECT_EQ(s.cloudBaseURL, "https://api.example.com/v1");
    EXPECT_EQ(s.cloudModel, "gpt-4o-transcribe");
    // This shows which engine was last asked for, not which one is in use: the Whisper engine was
    // requested here, while the cloud engine is still active below.
    EXPECT_EQ(made.back().type, EngineType::whisper);
    // Whisper has no model in the test's home, so the cloud engine stays in use, without its
    // key now: every take would fail, and the pane says so.
    ASSERT_TRUE(coordinator->isCloudActive());
    EXPECT_EQ(text(pane.statusLabel), "Engine not ready: No API key is set");
    EXPECT_EQ(colour(pane.statusLabel), "color: #FF9500;");
    EXPECT_EQ(text(pane.keyField), "");
    EXPECT_TRUE(pane.keyHintLabel->isHidden());
    EXPECT_EQ(placeholder(pane.keyField), "sk-...");

    // Without any key it still turns the cloud off.
    pane.deleteButton->click();
    pump();
    EXPECT_FALSE(saved().cloudEngineEnabled);
    EXPECT_TRUE(alerts.empty());
}

// The key is stored behind the pane's back, so the hint can change only through a reload. The test
// also separates the two kinds of reload by what they do to typed text.
TEST_F(CloudPaneTest, StatusAndKeyHintFollowTheStoreAtEachReload) {
    open();
    CloudPane& pane = cloud();
    EXPECT_EQ(text(pane.statusLabel), "Not in use");
    EXPECT_TRUE(pane.keyHintLabel->isHidden());
    EXPECT_TRUE(pane.models.note->isHidden());
    EXPECT_EQ(placeholder(pane.keyField), "sk-...");
    EXPECT_EQ(placeholder(pane.urlField), Settings().cloudBaseURL);

    storeKey(CloudKeyStore::kAccount, "sk-proj-ab12");
    // Even an unforced reload must refresh the key hint and placeholder, because these reflect the
    // store and hold nothing the user typed.
    controller->reloadFromSettings(false);
    EXPECT_EQ(text(pane.keyHintLabel), "API Key (sk-…ab12)");
    EXPECT_EQ(placeholder(pane.keyField), "Saved key is kept — type a new one to replace it (sk-...)");

    // Typing survives an unforced reload; a forced one rewrites the field.
    setText(pane.urlField, "https://typing.example.com");
    controller->reloadFromSettings(false);
    EXPECT_EQ(text(pane.urlField), "https://typing.example.com");
    controller->reloadFromSettings(true);
    // Nothing was applied, so the forced reload brings back the default address.
    EXPECT_EQ(text(pane.urlField), Settings().cloudBaseURL);
}

TEST_F(CloudPaneTest, TheCloudInTheSettingsWithItsKeyGoneIsShownNotReadyAndWhyUntilAKeyIsApplied) {
    // The last run used the cloud with a key kept in memory only; this host cannot fetch the
    // default Whisper model either, so no engine loads.
    saveSettings([](Settings& s) {
        s.engineType = "cloud";
        s.cloudEngineEnabled = true;
    });
    const char* previousHub = std::getenv("HF_HUB_CACHE");
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv changes the same variable.
    const std::optional<std::string> restoreHub = previousHub ? std::optional<std::string>(previousHub) : std::nullopt;
    ::setenv("HF_HUB_CACHE", (home() / "hub").c_str(), 1);
    open();
    coordinator->start();
    // Failure to load arrives over several rounds of queued work and advanced time. The loop stops
    // as soon as a problem is reported and gives up after 20 steps of 0.5; the assertion below
    // then tells the two apart.
    for (int i = 0; i < 20 && !coordinator->engineProblem(); ++i) {
        pump();
        advance(0.5);
    }
    // Restored before the first assertion, since a failing ASSERT leaves the test at once and
    // would leave the changed variable to later tests.
    if (restoreHub) ::setenv("HF_HUB_CACHE", restoreHub->c_str(), 1);
    else ::unsetenv("HF_HUB_CACHE");
    ASSERT_TRUE(coordinator->engineProblem().has_value());
    EXPECT_EQ(*coordinator->engineProblem(), "No API key is set");
    ASSERT_TRUE(coordinator->isCloudActive());

    struct Case {
        const char* lang;
    };
    const Case cases[] = {{"en"}, {"de"}, {"ja"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ASSERT_TRUE(UIStrings::setUILanguage(c.lang));
        controller->reloadFromSettings(false);
        CloudPane& pane = cloud();
        // The cause is the text the engine gave in the language of its failure.
        EXPECT_EQ(text(pane.statusLabel), UIStrings::t(LKey::statusEngineNotReadyFmt, *coordinator->engineProblem()));
        EXPECT_EQ(colour(pane.statusLabel), "color: #FF9500;") << "orange, not the green of an engine in use";
        // The section is shown and laid out again before it is measured, so that clippedTexts()
        // judges the text in the language just set.
        controller->showSection(SettingsSection::cloud);
        SettingsPreview::redisplay(*controller);
        std::string found;
        // Clipped texts are joined rather than counted, so a failure names each one.
        for (const std::string& clipped : SettingsPreview::clippedTexts(*controller)) found += clipped + "\n";
        EXPECT_TRUE(found.empty()) << found;
        const auto picture = SettingsPreview::render(*controller);
        ASSERT_TRUE(picture);
        EXPECT_TRUE(ui::PNGRender::write(*picture, testing::picturePath(std::string("settings-cloud-not-ready-") + c.lang + ".png")));
    }
    ASSERT_TRUE(UIStrings::setUILanguage("en"));

    apply("sk-live-abcd1234", "https://api.example.com/v1", "whisper-1");
    // Waits for the switch to finish, again with a bound, so an engine that never arrives fails
    // the checks below instead of hanging the test.
    for (int i = 0; i < 20 && controller->cloudSwitchInFlight; ++i) {
        pump();
        advance(0.5);
    }
    // Applying a key must also clear the old problem, or the pane would go on showing orange with
    // a working engine.
    EXPECT_EQ(coordinator->engineProblem(), std::nullopt);
    EXPECT_EQ(text(cloud().statusLabel), "Cloud engine in use");
    EXPECT_EQ(colour(cloud().statusLabel), "color: #28A745;");
}

TEST_F(CloudPaneTest, LoadModelsAsksTheServerOffTheMainQueueAndKeepsTheChosenModel) {
    LocalHttpServer server;
    serveModels(server, 200, R"({"data": [{"id": "whisper-1"}, {"id": "gpt-4o"}, {"id": "gpt-4o-transcribe"}]})");
    storeKey(CloudKeyStore::kAccount, "sk-stored-0042");
    open();
    CloudPane& pane = cloud();
    setText(pane.urlField, " " + server.baseURL() + "/v1 ");
    // This name is not in the server's answer, so keeping it proves that filling the list does not
    // overwrite a chosen model.
    setText(pane.models.field(), "my-model");

    pane.models.loadButton->click();
    EXPECT_FALSE(pane.models.loadButton->isEnabled());
    EXPECT_FALSE(pane.models.spinner->isHidden());
    EXPECT_EQ(text(pane.models.note), "Loading…");
    // The click may only update the controls. A request already seen here would mean that the
    // network was used before the queue ran.
    EXPECT_TRUE(server.requests().empty()) << "nothing is asked on the main queue";
    pump();

    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer sk-stored-0042") << "the stored key";
    // The list does not follow the server's order: "gpt-4o-transcribe" moves from last to first
    // and "gpt-4o" from second to last. The typed "my-model" is not added to it.
    EXPECT_EQ(items(pane.models.comboBox), (std::vector<std::string>{"gpt-4o-transcribe", "whisper-1", "gpt-4o"}));
    // Refilling a combo box can replace the text in its edit field, so the typed model is checked
    // separately from the list.
    EXPECT_EQ(pane.models.text(), "my-model");
    EXPECT_EQ(text(pane.models.note), "Loaded 3 models");
    EXPECT_EQ(colour(pane.models.note), "");
    EXPECT_FALSE(pane.models.note->isHidden());
    EXPECT_TRUE(pane.models.loadButton->isEnabled());
    EXPECT_TRUE(pane.models.spinner->isHidden());
    // The saved model is still the default, neither the typed "my-model" nor the first entry of
    // the list.
    EXPECT_EQ(saved().cloudModel, "whisper-1") << "a load stores nothing";

    // A typed key is used in place of the stored one.
    setText(pane.keyField, "sk-typed-7777");
    pane.models.loadButton->click();
    pump();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].header("Authorization"), "Bearer sk-typed-7777");
    // Loading with a typed key only borrows it; storing it takes Apply.
    EXPECT_EQ(storedKey(CloudKeyStore::kAccount), "sk-stored-0042");
}

TEST_F(CloudPaneTest, LoadModelsReportsFailuresInOrangeAndLeavesTheListAlone) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        // When false, the status and body are unused and the route is set up never to reply.
        bool answers;
        const char* note;
    };
    const Case cases[] = {
        {"an empty list", 200, R"({"data": []})", true, "No models found"},
        {"a refused key", 401, R"({"error": "bad key"})", true, "Failed to load models: The key is not valid"},
        {"another status", 500, "{}", true, "Failed to load models: HTTP 500"},
        {"a server that never answers times out", 0, "", false, "Failed to load models: Network error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller.reset();
        coordinator.reset();
        pump();
        // Declared inside the loop, so each case has its own server and no reply can carry over to
        // the next.
        LocalHttpServer server;
        if (c.answers) {
            serveModels(server, c.status, c.body);
        } else {
            server.get("/v1/models", server.neverAnswers());
            server.start();
        }
        // The silent server can end only by timing out, so that case opens the window with a
        // timeout of its own.
        open(c.answers ? kCatalogTimeoutSec : kNoAnswerTimeoutSec);
        CloudPane& pane = cloud();
        // Taken after opening and before the load, as the list to compare with once the load has
        // failed.
        const std::vector<std::string> before = items(pane.models.comboBox);
        setText(pane.urlField, server.baseURL());
        setText(pane.keyField, "sk-typed-7777");
        pane.models.loadButton->click();
        pump();
        EXPECT_EQ(text(pane.models.note), c.note);
        EXPECT_EQ(colour(pane.models.note), "color: #FF9500;");
        EXPECT_EQ(items(pane.models.comboBox), before);
        EXPECT_TRUE(pane.models.loadButton->isEnabled());
        EXPECT_TRUE(alerts.empty()) << "a failed load never raises an alert";
        server.release();
    }
}

TEST_F(CloudPaneTest, ReturnInAFieldIsApplyAndALoadFinishesIntoAClosedWindow) {
    LocalHttpServer server;
    serveModels(server, 200, R"({"data": [{"id": "whisper-1"}]})");
    open();
    CloudPane& pane = cloud();
    setText(pane.keyField, "sk-live-abcd1234");
    setText(pane.urlField, server.baseURL());
    // Emitting the signal directly needs no focus or key event. The two checks below come without
    // pump(), so the key and the server must be stored within the handler itself; only the engine
    // switch may wait.
    Q_EMIT pane.urlField->returnPressed();
    EXPECT_EQ(storedKey(CloudKeyStore::kAccount), "sk-live-abcd1234");
    EXPECT_EQ(saved().cloudBaseURL, server.baseURL());

    pane.models.loadButton->click();
    controller->window()->close();  // the controller and its panes live on
    pump();
    // One model takes the singular text, where three gave "Loaded 3 models".
    EXPECT_EQ(text(pane.models.note), "Loaded 1 model");
    // Showing the window again must not wipe the result that arrived while it was closed.
    controller->show();
    pump();
    EXPECT_EQ(text(pane.models.note), "Loaded 1 model");
    EXPECT_FALSE(pane.models.note->isHidden());
}

TEST_F(CloudPaneTest, AReplyAfterThePaneIsGoneIsDropped) {
    LocalHttpServer server;
    serveModels(server, 200, R"({"data": [{"id": "whisper-1"}]})");
    open();
    // No reference to the pane is kept in this test, because it would dangle after the reset
    // below.
    setText(cloud().urlField, server.baseURL());
    cloud().models.loadButton->click();
    controller.reset();  // the pane and its controls go first
    pump();              // the reply arrives and finds nobody
    // Proves that the request really went out after the pane was gone; without this check the test
    // would also pass if nothing had been sent.
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

/// Both key panes, over the run's memory keychain (no Secret Service) and over one that keeps
/// its items across runs.
class KeyPanesTest : public testing::ServerPaneTest {
protected:
    /// The labels of a pane's view that show `text`.
    std::size_t labelsShowing(SettingsSection section, const std::string& text) {
        // isHidden() is true only for labels hidden explicitly, so the count also works for a
        // section that is not the one on display.
        std::size_t count = 0;
        for (QLabel* label : testing::childrenOfType<QLabel>(controller->sectionViews().at(section))) {
            if (label->text().toStdString() == text && !label->isHidden()) ++count;
        }
        return count;
    }
};

TEST_F(KeyPanesTest, TheCloudAndPolishPanesSayWhenKeysLastThisRunOnly) {
    for (const bool keptAcrossRuns : {false, true}) {
        SCOPED_TRACE(keptAcrossRuns ? "a keyring that keeps keys" : "memory only");
        // Set before the window opens, so that the panes are built with this keychain's answer.
        keychain.setKeptAcrossRuns(keptAcrossRuns);
        controller.reset();
        pump();
        open();
        // An exact count: the note must appear once in each pane, not merely somewhere, and must
        // be gone when keys are kept.
        const std::size_t expected = keptAcrossRuns ? 0 : 1;
        EXPECT_EQ(labelsShowing(SettingsSection::cloud, UIStrings::t(LKey::keysMemoryOnly)), expected);
        EXPECT_EQ(labelsShowing(SettingsSection::polish, UIStrings::t(LKey::keysMemoryOnly)), expected);
    }
}

TEST_F(KeyPanesTest, TheCloudPolishAndInputPanesNameTheKeyringAndTheKeysAsTheDesktopDoes) {
    if (!HostTexts::kLinuxDesktop) GTEST_SKIP() << "macOS keeps its own wording";
    struct Case {
        const char* lang;
    };
    const Case cases[] = {{"en"}, {"de"}, {"ja"}, {"ar"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ASSERT_TRUE(UIStrings::setUILanguage(c.lang));
        // The window is built anew after the language change, so the labels are created in that
        // language.
        controller.reset();
        pump();
        open();
        EXPECT_EQ(labelsShowing(SettingsSection::cloud, UIStrings::t(LKey::cloudConsentBodyLinux)), 1u);
        EXPECT_EQ(labelsShowing(SettingsSection::cloud, UIStrings::t(LKey::cloudConsentBody)), 0u);
        EXPECT_EQ(labelsShowing(SettingsSection::polish, UIStrings::t(LKey::polishConsentBodyLinux)), 1u);
        const std::string keyLabel = controller->controls.pttKeyLabel->text().toStdString();
        // The expected label is nested: "Super" goes into the right-hand key text, and that result
        // into the label's format.
        EXPECT_EQ(keyLabel, UIStrings::t(LKey::pttKeyLabelFmt, UIStrings::t(LKey::keyRightFmt, std::string("Super"))));
        // Needed besides the comparison above: both sides come from the same translations, so a ⌘
        // left inside a translated format would pass as equal.
        EXPECT_EQ(keyLabel.find("⌘"), std::string::npos) << keyLabel;
        for (const SettingsSection section : {SettingsSection::cloud, SettingsSection::polish, SettingsSection::input}) {
            controller->showSection(section);
            SettingsPreview::redisplay(*controller);
            std::string found;
            for (const std::string& clipped : SettingsPreview::clippedTexts(*controller)) found += clipped + "\n";
            EXPECT_TRUE(found.empty()) << found;
            const auto picture = SettingsPreview::render(*controller);
            ASSERT_TRUE(picture);
            // Section and language are both in the name, so the pictures of this loop do not
            // overwrite one another.
            const std::string name = std::string(SettingsSections::caseName(section)) + "-linux-" + c.lang;
            EXPECT_TRUE(ui::PNGRender::write(*picture, testing::picturePath("settings-" + name + ".png")));
        }
    }
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
}

TEST_F(KeyPanesTest, TheCloudPaneInUseWithAKeyAndOneModelAndTheKeyLabelFitInEveryLanguage) {
    LocalHttpServer server;
    // A single model makes the pane show the singular note, which is the text measured below.
    serveModels(server, 200, R"({"data": [{"id": "whisper-1"}]})");
    // The cloud is already chosen and its key stored before any window opens, so every language
    // starts with the engine in use and no Apply is needed.
    saveSettings([&](Settings& s) {
        s.engineType = "cloud";
        s.cloudEngineEnabled = true;
        s.cloudBaseURL = server.baseURL();
    });
    storeKey(CloudKeyStore::kAccount, "sk-proj-ab12");
    for (const std::string_view code : UIStrings::supported) {
        const std::string lang(code);
        SCOPED_TRACE(lang);
        ASSERT_TRUE(UIStrings::setUILanguage(lang));
        controller.reset();
        pump();
        open();
        CloudPane& pane = cloud();
        pane.models.loadButton->click();
        pump();
        // An assertion, because the layout checks that follow mean little unless the note is
        // really on the pane.
        ASSERT_EQ(text(pane.models.note), UIStrings::t(LKey::loadModelsDoneOne));
        EXPECT_EQ(text(pane.statusLabel), UIStrings::t(LKey::settingsCloudActive));
        // The kept-key text shows whole in the field where it fits, else in its tool tip.
        EXPECT_EQ(pane.keyField->toolTip().toStdString(), UIStrings::t(LKey::cloudKeyKeep));
        // The whole placeholder is expected only in English; a longer translation may be shortened
        // in the field, and the tool tip is then what must hold the full text.
        if (lang == "en") {
            EXPECT_EQ(placeholder(pane.keyField), UIStrings::t(LKey::cloudKeyKeep));
        }
        for (const SettingsSection section : {SettingsSection::cloud, SettingsSection::input}) {
            controller->showSection(section);
            SettingsPreview::redisplay(*controller);
            std::string found;
            for (const std::string& clipped : SettingsPreview::clippedTexts(*controller)) found += clipped + "\n";
            EXPECT_TRUE(found.empty()) << found;
            // Every language is checked for clipped text, but pictures are written for these three
            // alone.
            if (lang == "en" || lang == "de" || lang == "ja") {
                const auto picture = SettingsPreview::render(*controller);
                ASSERT_TRUE(picture);
                const std::string name = std::string(SettingsSections::caseName(section)) + "-in-use-" + lang;
                EXPECT_TRUE(ui::PNGRender::write(*picture, testing::picturePath("settings-" + name + ".png")));
            }
        }
    }
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
}

}  // namespace
}  // namespace qor
