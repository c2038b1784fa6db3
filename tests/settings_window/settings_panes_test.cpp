/*
 * Drives the real settings panes inside the real window and checks what reaches the coordinator,
 * the settings file and the controls themselves. The usual path is: optionally write settings,
 * open the window, act on a control as a user would, then read the file back and count the change
 * notifications. Microphone, desktop and audio devices are simulated, and alerts are answered by a
 * callback, so nothing waits for a person. Whatever the coordinator should find at its start has
 * to be set up before the window is opened, because opening creates the coordinator when there is
 * none. The vocabulary editor and one row height are also tested on their own, without the window.
 */
#include "settings_window/audio_device_rows.h"
#include "settings/setting_texts.h"
#include "settings_window/excluded_apps_view.h"
#include "settings_window/excluded_pane.h"
#include "settings_window/general_pane.h"
#include "settings_window/input_pane.h"
#include "settings_window/permissions_pane.h"
#include "settings_window/preview_rows.h"
#include "settings_window/vocab_editor_view.h"
#include "settings_window/vocab_pane.h"

#include "audio/system_output.h"
#include "platform/permissions/microphone_authorization.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_preview.h"
#include "settings_window/settings_theme.h"
#include "settings_window_test_support.h"
#include "support/comma_locale.h"
#include "support/scoped_env.h"
#include "ui/png_render.h"
#include "ui/alert.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace qor {
namespace {

/// The real panes on the real coordinator; screens come from `screens`, alerts are answered
/// (and counted) in place of the user.
class SettingsPanesTest : public testing::SettingsWindowTest {
protected:
    // Both hooks are set outside this object and refer back to it, so the destructor has to take
    // them out again.
    SettingsPanesTest() {
        platform::MicrophoneAuthorization::install(&mic);
        ui::Alert::setModalResponder([this](ui::Alert& alert) {
            alerts.push_back(alert.messageText);
            // An alert would otherwise wait for a click and hang the test. The answer is 0 for
            // each alert, and its message is kept so that a test can check which one appeared.
            return 0;
        });
    }
    // The order matters. The alert hook captures this object, so it goes first; then the window is
    // destroyed while the coordinator and the simulated microphone still exist, and pending events
    // are handled. The microphone is taken out last, as it is a member that dies right after this
    // body.
    ~SettingsPanesTest() override {
        ui::Alert::setModalResponder(nullptr);
        controller.reset();
        pump();
        platform::MicrophoneAuthorization::install(nullptr);
    }

    void open() {
        // A test that needs special start conditions makes its own coordinator before this call,
        // and it is kept. Otherwise the window gets the fixture's usual one.
        if (!coordinator) coordinator = makeCoordinator();
        SettingsWindowController::Options options = windowOptions();
        options.makePane = [this](SettingsSection section, SettingsWindowController& owner) -> std::unique_ptr<SettingsPane> {
            if (section == SettingsSection::general) {
                // The version lookup reads the fixture's two members at each call and not a copy
                // from now, so a test can change them and reload the window. A key other than the
                // short version is answered with the build.
                return std::make_unique<GeneralPane>(owner, [this](std::string_view key) -> std::optional<std::string> {
                    if (key == kBundleShortVersionKey) return shortVersion;
                    return build;
                });
            }
            // The list of screens is returned by value whenever the pane asks, so a test that
            // edits the member has to make the rows rebuild before the pop-up shows it.
            if (section == SettingsSection::input) return std::make_unique<InputPane>(owner, [this] { return screens; });
            return makeSettingsPane(section, owner);
        };
        controller = std::make_unique<SettingsWindowController>(coordinator, std::move(options));
        controller->onChanged = [this] { ++changes; };
        controller->show();
        pump();
        // Building and showing the window may already have notified; starting from zero here makes
        // the counter cover the test's own actions and nothing else.
        changes = 0;
    }

    template <typename P>
    P& paneOf(SettingsSection section) {
        // The window hands out panes by their base class. The cast checks that the factory made
        // the expected type for this section, so a wrong pairing of type and section shows up as a
        // failed expectation.
        auto* typed = dynamic_cast<P*>(controller->pane(section));
        EXPECT_NE(typed, nullptr);
        return *typed;
    }
    InputPane& input() { return paneOf<InputPane>(SettingsSection::input); }

    /// What the user does with a pop-up: select an item (the pop-up reports `activated`).
    static void choose(QComboBox* popup, int index) {
        ASSERT_NE(popup, nullptr);
        ASSERT_LT(index, popup->count());
        // Setting the index from code does not make Qt emit the activated signal, which it keeps
        // for user actions. Both steps are needed: the first so that the pop-up shows the item,
        // the second so that the pane reacts.
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }
    /// Typing into a field and leaving it.
    static void type(QLineEdit* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        // Setting the text alone does not emit the signal that editing has finished, so it is
        // emitted by hand; the panes store a field on that signal and not at each letter.
        field->setText(QString::fromStdString(text));
        Q_EMIT field->editingFinished();
    }
    static std::vector<std::string> items(const QComboBox* popup) {
        std::vector<std::string> titles;
        for (int i = 0; i < popup->count(); ++i) titles.push_back(popup->itemText(i).toStdString());
        return titles;
    }
    /// The settings file as it is on disk now.
    Settings saved() {
        // Work still queued in the event loop gets its turn before the file is read, so a test
        // sees the result of its last action.
        pump();
        return Settings::load();
    }

    // Installed by address in the constructor, so it has to live as long as the window that asks
    // it.
    platform::SimulatedMicrophoneAuthorization mic;
    std::vector<PreviewScreenInfo> screens;
    // An empty value plays a bundle key that is missing, which differs from a key with blank text.
    std::optional<std::string> shortVersion = std::string("1.4.2");
    std::optional<std::string> build = std::string("87");
    std::vector<std::string> alerts;
};

// ---- A first start ---------------------------------------------------------------------------

// An English desktop's first start, as the application makes its core: the Input pane shows the
// English call words and command word, not the Korean ones of the record's plain defaults.
TEST_F(SettingsPanesTest, TheInputPaneOfAnEnglishFirstStartShowsEnglishWords) {
    // The language and the environment are set before the coordinator is created, because
    // first-start defaults are applied at that point. Switching afterwards would test a running
    // application and not a first start.
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
    const testing::ScopedEnv language("LANGUAGE", "en_US");
    Coordinator::Services services;
    services.warmCommandIndexes = false;
    services.ghostRingURL = home() / "ghost-ring-test.json";
    // This is the setting that matters here: it asks for the defaults of a first start. The
    // coordinator is made by hand for its sake, and the open step below then leaves it in place.
    services.applyFirstStartDefaults = true;
    coordinator = Coordinator::create(std::nullopt, services);
    pump();
    ASSERT_TRUE(coordinator->isFirstStart());
    open();
    const SettingsControls& c = controller->controls;
    EXPECT_EQ(c.callWordField->text().toStdString(), "begin dictation");
    EXPECT_EQ(c.stopWordField->text().toStdString(), "end dictation");
    EXPECT_EQ(c.wakeWordField->text().toStdString(), "hey computer");
    EXPECT_EQ(c.languagePopup->currentText().toStdString(), "English");
    controller->showSection(SettingsSection::input);
    SettingsPreview::redisplay(*controller);
    // Both the text and the placeholder are searched, since a placeholder in the wrong language
    // would show as soon as the user empties the field.
    for (const std::string_view korean : {"입력 시작", "입력 끝", "헤이 컴퓨터"}) {
        for (const QLineEdit* field : {c.callWordField, c.stopWordField, c.wakeWordField}) {
            EXPECT_EQ(field->text().toStdString().find(korean), std::string::npos) << korean;
            EXPECT_EQ(field->placeholderText().toStdString().find(korean), std::string::npos) << korean;
        }
    }
    // The render is saved as a picture to look at; the test asks that a picture comes out and can
    // be written, and does not compare its contents.
    const auto picture = SettingsPreview::render(*controller);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(ui::PNGRender::write(*picture, testing::picturePath("settings-input-first-start-en.png")));
}

// ---- General ---------------------------------------------------------------------------------

TEST_F(SettingsPanesTest, GeneralControlsWriteThroughTheCore) {
    open();
    SettingsControls& c = controller->controls;
    std::vector<std::string> languages;
    std::vector<EngineType> engines;
    // Language and engine choices leave the window through callbacks. Replacing them records what
    // the window asks for, so these two checks look at the request and not at the settings file.
    controller->onSelectLanguage = [&](const std::string& code) { languages.push_back(code); };
    controller->onSelectEngine = [&](EngineType engine) { engines.push_back(engine); };

    c.voiceArchiveSwitch->click();
    EXPECT_TRUE(saved().voiceArchiveEnabled);
    EXPECT_TRUE(c.voiceArchiveSwitch->isChecked());
    EXPECT_EQ(changes, 1);

    // The current state is read first and its opposite expected, so the check does not depend on
    // which way the switch starts.
    const bool launch = c.launchSwitch->isChecked();
    c.launchSwitch->click();
    EXPECT_EQ(saved().launchAtLogin, !launch);

    choose(c.languagePopup, 1);
    EXPECT_EQ(languages, (std::vector<std::string>{"en"}));
    // Index 3 is the fourth entry of the engine table, velmoraV1; index 1 of the language table
    // above is "en".
    choose(c.enginePopup, 3);
    EXPECT_EQ(engines, (std::vector<EngineType>{EngineType::velmoraV1}));

    EXPECT_EQ(c.versionValueLabel->text().toStdString(), "1.4.2 (87)");
    EXPECT_EQ(c.appLangValueLabel->text().toStdString(),
              UIStrings::t(LKey::settingsFollowsSystemFmt, std::string(UIStrings::uiLanguage())));
}

TEST_F(SettingsPanesTest, CloudEngineItemShowsTheCloudPaneAndKeepsTheEngineInUse) {
    // Written before the window opens, so the coordinator finds the unknown name when it starts.
    saveSettings([](Settings& s) { s.engineType = "no-such-engine"; });
    open();
    QComboBox* engine = controller->controls.enginePopup;
    EXPECT_EQ(engine->currentIndex(), 0);  // an unknown engine reads as Whisper
    int switches = 0;
    controller->onSelectEngine = [&](EngineType) { ++switches; };
    // Index 5 is the cloud entry, which leads to another pane instead of choosing an engine. The
    // pop-up has to jump back to the engine in use, and neither the engine callback nor the change
    // notification may run; otherwise a look at the cloud settings would count as a switch.
    choose(engine, 5);
    EXPECT_EQ(controller->currentSection(), SettingsSection::cloud);
    EXPECT_EQ(engine->currentIndex(), 0);
    EXPECT_EQ(switches, 0);
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsPanesTest, VersionLabelFallsBackWhenKeysAreMissing) {
    shortVersion = std::string("1.0");
    build = std::string("1.0");
    open();
    EXPECT_EQ(controller->controls.versionValueLabel->text().toStdString(), "1.0");
    shortVersion.reset();
    build.reset();
    // Both keys are now missing. The forced reload asks the lookup again, which shows that the
    // label is not fixed when the pane is built.
    controller->reloadFromSettings(true);
    EXPECT_EQ(controller->controls.versionValueLabel->text().toStdString(), "—");
}

// ---- Input -----------------------------------------------------------------------------------

TEST_F(SettingsPanesTest, InputControlsStoreTheirSettingsField) {
    // Each case names one user action, the check on the stored settings and the number of change
    // notifications it may cause. The count is part of the contract: one action gives one
    // notification, even if it touches several controls.
    struct Case {
        const char* name;
        std::function<void(SettingsControls&)> act;
        std::function<void(const Settings&)> expect;
        int changes;
    };
    const Case cases[] = {
        {"trigger push-to-talk", [](SettingsControls& c) { c.triggerRadios[1]->click(); },
         [](const Settings& s) { EXPECT_EQ(s.inputTrigger, "button"); }, 1},
        {"trigger call word", [](SettingsControls& c) { c.triggerRadios[2]->click(); },
         [](const Settings& s) { EXPECT_EQ(s.inputTrigger, "callword"); }, 1},
        {"typing all at once", [](SettingsControls& c) { choose(c.inputModePopup, 0); },
         [](const Settings& s) { EXPECT_FALSE(s.realtimeTyping); }, 1},
        {"response speed fast", [](SettingsControls& c) { choose(c.speedPopup, 0); },
         [](const Settings& s) { EXPECT_EQ(s.vadSilence, 1.0); }, 1},
        {"auto return off", [](SettingsControls& c) { choose(c.enterPopup, 0); },
         [](const Settings& s) { EXPECT_EQ(s.autoEnterDelay, -1.0); }, 1},
        {"auto return 0.5 s", [](SettingsControls& c) { choose(c.enterPopup, 2); },
         [](const Settings& s) { EXPECT_EQ(s.autoEnterDelay, 0.5); }, 1},
        {"auto return custom 1,5",
         [](SettingsControls& c) {
             // Two steps, yet one notification is expected: choosing the custom entry stores
             // nothing by itself, and the value 1.5 goes in when the field is left.
             choose(c.enterPopup, 6);
             type(c.enterCustomField, " 1,5 ");
         },
         [](const Settings& s) { EXPECT_EQ(s.autoEnterDelay, 1.5); }, 1},
        {"speed preset fastest", [](SettingsControls& c) { choose(c.speedPresetPopup, 2); },
         [](const Settings& s) { EXPECT_EQ(s.speedPreset, "max"); }, 1},
        {"sensitivity high", [](SettingsControls& c) { choose(c.sensPopup, 3); },
         [](const Settings& s) { EXPECT_EQ(s.micSensitivity, "high"); }, 1},
        {"call words and time-out 300,0",
         [](SettingsControls& c) {
             // The first two fields are filled without the signal for leaving them; the third one
             // is left properly. All three values have to be stored by that single step, with one
             // notification. The blanks around the call word are cut off.
             c.callWordField->setText(QStringLiteral("  시작  "));
             c.stopWordField->setText(QStringLiteral("그만"));
             type(c.callTimeoutField, "300,0");
         },
         [](const Settings& s) {
             EXPECT_EQ(s.callWord, "시작");
             EXPECT_EQ(s.callStopWord, "그만");
             EXPECT_EQ(s.callSilenceTimeout, 300.0);
         },
         1},
        {"time-out 3", [](SettingsControls& c) { type(c.callTimeoutField, "3"); },
         [](const Settings& s) { EXPECT_EQ(s.callSilenceTimeout, 3.0); }, 1},
        {"time-out 2 keeps the stored one", [](SettingsControls& c) { type(c.callTimeoutField, "2"); },
         [](const Settings& s) { EXPECT_EQ(s.callSilenceTimeout, 15.0); }, 1},
        {"command word", [](SettingsControls& c) { type(c.wakeWordField, " 자비스 "); },
         [](const Settings& s) { EXPECT_EQ(s.wakeWord, "자비스"); }, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case starts from plain defaults. The window goes before the coordinator it works
        // on, leftover events are handled, and the file is removed last, so that nothing from the
        // previous case is read again. The time-out case that expects 15 relies on this.
        controller.reset();
        coordinator.reset();
        pump();
        std::filesystem::remove(Settings::settingsURL());
        open();
        test.act(controller->controls);
        test.expect(saved());
        EXPECT_EQ(changes, test.changes);
        EXPECT_TRUE(alerts.empty());
    }
}

TEST_F(SettingsPanesTest, TypedFractionsReadTheSameUnderACommaLocale) {
    const testing::CommaLocale comma;
    QOR_REQUIRE_COMMA_LOCALE(comma);
    open();
    SettingsControls& c = controller->controls;
    struct Case {
        const char* typed;
        double stored;
    };
    // std::stod stopped at the point here, so a point was refused and "12,5" became 12.
    const Case timeouts[] = {{"12.5", 12.5}, {"20,25", 20.25}, {"300", 300.0}};
    // Point and comma both have to work as the decimal separator while the system locale uses the
    // comma, and a whole number has to pass unchanged.
    for (const Case& t : timeouts) {
        SCOPED_TRACE(t.typed);
        type(c.callTimeoutField, t.typed);
        EXPECT_EQ(saved().callSilenceTimeout, t.stored);
    }
    // The custom entry has to be selected before the field is used, since a preset ignores the
    // typed text.
    choose(c.enterPopup, 6);
    type(c.enterCustomField, "1.25");
    EXPECT_EQ(saved().autoEnterDelay, 1.25);
    EXPECT_TRUE(alerts.empty());
    // The raw text is put through the decoder as well, so the writing side is covered: a fraction
    // saved in the style of the locale must not spoil the file.
    EXPECT_TRUE(Settings::decode(testing::readText(Settings::settingsURL())).has_value());
}

TEST_F(SettingsPanesTest, RefusedInputKeepsTheStoredValueAndRestoresTheField) {
    open();
    SettingsControls& c = controller->controls;
    const Settings before = saved();

    // Blanks are trimmed away, which leaves an empty command word. That is refused with an alert,
    // nothing is stored, and the field goes back to the word the coordinator shows.
    type(c.wakeWordField, "   ");
    ASSERT_EQ(alerts, (std::vector<std::string>{UIStrings::t(LKey::wakeCantSave)}));
    EXPECT_EQ(c.wakeWordField->text().toStdString(), coordinator->displayWakeWord());
    EXPECT_EQ(changes, 0);

    choose(c.enterPopup, 6);
    EXPECT_FALSE(c.enterCustomField->isHidden());
    EXPECT_EQ(saved().autoEnterDelay, before.autoEnterDelay);  // nothing stored before a number
    // The upper limit is 10, so 10.5 is refused with the range message. The field returns to the
    // stored delay, so it never shows a value that is not in effect.
    type(c.enterCustomField, "10.5");
    EXPECT_EQ(alerts.back(), UIStrings::t(LKey::errEnterRange));
    EXPECT_EQ(c.enterCustomField->text().toStdString(), formatEnterNum(before.autoEnterDelay));
    EXPECT_EQ(saved().autoEnterDelay, before.autoEnterDelay);

    // Text that is no number keeps the stored time-out, and the field returns to "15", written
    // without decimals.
    type(c.callTimeoutField, "abc");
    EXPECT_EQ(c.callTimeoutField->text().toStdString(), "15");
    EXPECT_EQ(saved().callSilenceTimeout, 15.0);
}

TEST_F(SettingsPanesTest, CustomAutoReturnSurvivesAReloadAndOffHidesTheField) {
    open();
    SettingsControls& c = controller->controls;
    choose(c.enterPopup, 6);
    type(c.enterCustomField, "1,5");
    // A delay of 1.5 is not among the presets, so the reload has to find its way back to the
    // custom entry by the value alone. The comma that was typed comes back as a point, because the
    // text is written anew from the stored number.
    controller->reloadFromSettings(true);
    EXPECT_EQ(c.enterPopup->currentIndex(), 6);
    EXPECT_EQ(c.enterCustomField->text().toStdString(), "1.5");
    choose(c.enterPopup, 0);
    EXPECT_TRUE(c.enterCustomField->isHidden());
    EXPECT_EQ(saved().autoEnterDelay, -1.0);
}

TEST_F(SettingsPanesTest, InputModeIsRefusedWhileTheCloudSwitchIsUnderWay) {
    open();
    // The flag is set by hand to play a cloud switch that has not finished. Real-time typing is
    // turned off next, so a wrongly accepted choice would show up as a stored true.
    controller->cloudSwitchInFlight = true;
    coordinator->setRealtimeTyping(false);
    // Index 1 asks for real-time typing. The pop-up has already moved by the time the pane hears
    // of it, so a refusal includes putting it back to 0.
    choose(controller->controls.inputModePopup, 1);
    EXPECT_EQ(controller->controls.inputModePopup->currentIndex(), 0);
    EXPECT_FALSE(saved().realtimeTyping);
    EXPECT_EQ(changes, 0);
}

TEST_F(SettingsPanesTest, RecordKeyAndMicTestCallTheApplication) {
    open();
    int recorded = 0;
    int tested = 0;
    controller->onRecordPTT = [&] { ++recorded; };
    controller->onTestMic = [&] { ++tested; };
    // The pane is searched for its buttons by their caption in the current language.
    auto buttons = testing::childrenOfType<QPushButton>(controller->sectionViews().at(SettingsSection::input));
    for (QPushButton* button : buttons) {
        if (button->text().toStdString() == UIStrings::t(LKey::settingsRecordKey)) button->click();
        if (button->text().toStdString() == UIStrings::t(LKey::menuMicTest)) button->click();
    }
    EXPECT_EQ(recorded, 1);
    EXPECT_EQ(tested, 1);
    // The key in the interface's language, with no trailing "…" that would read as cut text.
    EXPECT_EQ(controller->controls.pttKeyLabel->text().toStdString(),
              UIStrings::t(LKey::pttKeyLabelFmt, coordinator->pttHotkey().localizedDisplayString()));
    // The literal text on the next line is right for the default key alone, so the test stops here
    // if the key is another one. The check above builds its text from the key and holds for any.
    ASSERT_EQ(coordinator->pttHotkey(), PTTHotkey{});  // the right Command key alone: Super here
    EXPECT_EQ(controller->controls.pttKeyLabel->text().toStdString(), "Push-to-Talk Key: Right Super");
    EXPECT_EQ(saved().micSensitivity, Settings().micSensitivity);  // the test changes nothing
}

// ---- Audio device rows -------------------------------------------------------------------------

class AudioDeviceRowsTest : public SettingsPanesTest {
protected:
    // An input stream and no output channels make this device a microphone. The identifier is what
    // gets stored; the name is for display and may occur twice.
    platform::AudioDeviceID microphone(const std::string& uid, const std::string& name) {
        platform::SimulatedDeviceSpec spec;
        spec.uid = uid;
        spec.name = name;
        spec.inputStreams = {{platform::makePCMFormat(48000, 1, 32, true)}};
        return hal.addDevice(spec);
    }
    // Two output channels and no input stream: the device belongs in the output lists and not
    // among the microphones.
    platform::AudioDeviceID speaker(const std::string& uid, const std::string& name) {
        platform::SimulatedDeviceSpec spec;
        spec.uid = uid;
        spec.name = name;
        spec.outputChannels = 2;
        return hal.addDevice(spec);
    }
    AudioDeviceRows& rows() { return input().devices; }
};

TEST_F(AudioDeviceRowsTest, RowsFollowDevicesAcrossAddRemoveAndDefaultChange) {
    // Two microphones share a name on purpose. The pop-up has to number the second one, and the
    // stored identifier has to tell them apart.
    microphone("mic-a", "USB Mic");
    microphone("mic-b", "USB Mic");
    const auto desk = speaker("spk-desk", "Desk Speakers");
    const auto phones = speaker("spk-phones", "Headphones");
    hal.setDefaultOutput(desk);
    open();
    const std::string systemDefault = UIStrings::t(LKey::micSystemDefault);
    EXPECT_EQ(items(rows().inputDevicePopup), (std::vector<std::string>{systemDefault, "USB Mic", "USB Mic (2)"}));
    // A backup makes sense only for a chosen microphone, so its pop-up is disabled as long as the
    // system default is the first choice.
    EXPECT_FALSE(rows().inputFallbackPopup->isEnabled());
    EXPECT_EQ(items(rows().systemOutputPopup), (std::vector<std::string>{"Desk Speakers", "Headphones"}));
    EXPECT_EQ(rows().systemOutputPopup->currentIndex(), 0);

    choose(rows().inputDevicePopup, 2);  // the second microphone of the same name
    EXPECT_EQ(saved().inputDeviceUID, std::optional<std::string>("mic-b"));
    EXPECT_TRUE(rows().inputFallbackPopup->isEnabled());
    EXPECT_EQ(changes, 1);
    // Entry 0 is the system default in these lists, so index 1 is the first microphone, "mic-a",
    // and index 2 among the outputs is the headphones.
    choose(rows().inputFallbackPopup, 1);
    choose(rows().outputDevicePopup, 2);
    EXPECT_EQ(saved().inputDeviceFallbackUID, std::optional<std::string>("mic-a"));
    EXPECT_EQ(saved().outputDeviceUID, std::optional<std::string>("spk-phones"));
    EXPECT_EQ(changes, 1);  // backup and sound output do not refresh the menu

    // A device appears while the window stays key: listed at once, the selection kept.
    microphone("mic-c", "Studio Mic");
    pump();
    EXPECT_EQ(items(rows().inputDevicePopup).back(), "Studio Mic");
    // The list was rebuilt with a new last entry, and the selection still points at "mic-b". A
    // rebuild that reset the index would silently show another device.
    EXPECT_EQ(rows().inputDevicePopup->currentIndex(), 2);

    // The saved sound output is unplugged: "System Default" shows, the saved UID stays.
    hal.removeDevice(phones);
    pump();
    EXPECT_EQ(rows().outputDevicePopup->currentIndex(), 0);
    EXPECT_EQ(items(rows().outputDevicePopup), (std::vector<std::string>{systemDefault, "Desk Speakers"}));
    // A device that is unplugged is not a choice by the user, so the stored identifier has to
    // outlive it even though the pop-up shows the default.
    EXPECT_EQ(saved().outputDeviceUID, std::optional<std::string>("spk-phones"));

    // The system's default output changes elsewhere, then from the pop-up.
    const auto monitor = speaker("spk-monitor", "Monitor");
    hal.setDefaultOutput(monitor);
    pump();
    EXPECT_EQ(rows().systemOutputPopup->currentText().toStdString(), "Monitor");
    // This pop-up changes the system's own default output, unlike the one for the application's
    // sound output. The checks below therefore look at the system value and confirm that the
    // stored identifier has not moved.
    choose(rows().systemOutputPopup, 0);
    EXPECT_EQ(SystemOutput::currentDefault(), std::optional<platform::AudioDeviceID>(desk));
    EXPECT_EQ(rows().systemOutputPopup->currentText().toStdString(), "Desk Speakers");
    EXPECT_EQ(saved().outputDeviceUID, std::optional<std::string>("spk-phones"));

    // The menu's rule: the system default as first choice clears the second, and so does the
    // second choice made first.
    choose(rows().inputDevicePopup, 0);
    EXPECT_EQ(saved().inputDeviceUID, std::nullopt);
    EXPECT_FALSE(rows().inputFallbackPopup->isEnabled());
    EXPECT_EQ(saved().inputDeviceFallbackUID, std::nullopt);
    EXPECT_EQ(rows().inputFallbackPopup->currentIndex(), 0);
    // Sets up the second rule: "mic-b" first and "mic-a" as backup. Making "mic-a" the first
    // choice would leave the same device in both places, so the backup is cleared. Its pop-up
    // stays enabled, because a real microphone is still chosen.
    choose(rows().inputDevicePopup, 2);
    choose(rows().inputFallbackPopup, 1);
    EXPECT_EQ(saved().inputDeviceFallbackUID, std::optional<std::string>("mic-a"));
    choose(rows().inputDevicePopup, 1);
    EXPECT_EQ(saved().inputDeviceUID, std::optional<std::string>("mic-a"));
    EXPECT_EQ(saved().inputDeviceFallbackUID, std::nullopt);
    EXPECT_EQ(rows().inputFallbackPopup->currentIndex(), 0);
    EXPECT_TRUE(rows().inputFallbackPopup->isEnabled());
}

// ---- Live-preview rows -------------------------------------------------------------------------

TEST_F(SettingsPanesTest, PreviewRowsEnablement) {
    // Two states are tracked separately: the four display pop-ups depend on the live preview
    // alone, while the screen pop-up also needs a position at a screen edge.
    struct Case {
        const char* name;
        bool livePreview;
        PreviewPosition position;
        bool displayPopupsEnabled;
        bool screenPopupEnabled;
    };
    const Case cases[] = {
        {"off, bottom of screen", false, PreviewPosition::screenBottom, false, false},
        {"on, bottom of screen", true, PreviewPosition::screenBottom, true, true},
        {"on, top of screen", true, PreviewPosition::screenTop, true, true},
        {"on, bottom of window", true, PreviewPosition::windowBottom, true, false},
        {"on, below cursor", true, PreviewPosition::caret, true, false},
    };
    open();
    PreviewRows& rows = input().preview;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        coordinator->setLivePreview(test.livePreview);
        coordinator->setPreviewDisplay(test.position, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
        // The settings were changed behind the window's back, so a forced reload is needed before
        // the controls can be compared.
        controller->reloadFromSettings(true);
        ASSERT_EQ(rows.previewDisplayPopups().size(), 4u);
        for (QComboBox* popup : rows.previewDisplayPopups()) EXPECT_EQ(popup->isEnabled(), test.displayPopupsEnabled);
        EXPECT_EQ(rows.previewScreenPopup->isEnabled(), test.screenPopupEnabled);
    }
    // The user's own moves: the switch and the position pop-up.
    coordinator->setLivePreview(false);
    controller->reloadFromSettings(true);
    rows.livePreviewSwitch->click();
    EXPECT_TRUE(saved().livePreview);
    EXPECT_TRUE(rows.previewScreenPopup->isEnabled() == false);  // still "below cursor"
    choose(rows.previewPositionPopup, 1);
    EXPECT_TRUE(rows.previewScreenPopup->isEnabled());
    EXPECT_EQ(saved().previewPosition, PreviewPosition::screenTop);
}

TEST_F(SettingsPanesTest, PreviewPopupChangesOnlyTheirOwnField) {
    open();
    PreviewRows& rows = input().preview;
    const Settings before = saved();
    // The earlier settings are kept for comparison, so a handler that writes its neighbours'
    // fields along with its own is caught here.
    choose(rows.previewOpacityPopup, 3);
    Settings after = saved();
    EXPECT_EQ(after.previewOpacity, PreviewOpacity::strong);
    EXPECT_EQ(after.previewPosition, before.previewPosition);
    EXPECT_EQ(after.previewScreen, before.previewScreen);
    EXPECT_EQ(after.previewFontSize, before.previewFontSize);
    EXPECT_EQ(after.previewTextContrast, before.previewTextContrast);
    choose(rows.previewFontSizePopup, 3);
    choose(rows.previewContrastPopup, 1);
    after = saved();
    EXPECT_EQ(after.previewFontSize, PreviewFontSize::xlarge);
    EXPECT_EQ(after.previewTextContrast, PreviewTextContrastMode::band);
    // Three pop-ups were changed, one notification each.
    EXPECT_EQ(changes, 3);
}

TEST_F(SettingsPanesTest, DisplayPopupFollowsScreensWithoutStoring) {
    // The right-hand screen is listed first on purpose: the pop-up has to order by position, so
    // "Built-in" at x = 0 comes before "Studio Display" at x = 1920. After the two fixed entries
    // that puts the latter at index 3.
    screens = {{"uuid-right", "Studio Display", {1920, 0, 2560, 1440}, {}, false},
               {"uuid-main", "Built-in", {0, 0, 1920, 1080}, {}, true}};
    open();
    PreviewRows& rows = input().preview;
    EXPECT_EQ(items(rows.previewScreenPopup),
              (std::vector<std::string>{UIStrings::t(LKey::previewScreenAuto), UIStrings::t(LKey::previewScreenPrimary),
                                        "Built-in", "Studio Display"}));
    choose(rows.previewScreenPopup, 3);
    EXPECT_EQ(saved().previewScreen, PreviewScreenChoice::makeDisplay("uuid-right"));

    screens.erase(screens.begin());  // the saved display is disconnected
    // The rebuild has to fall back to a valid entry for display without writing it to the
    // settings. The user's screen stays on record even though it is not connected.
    rows.rebuildPreviewScreenItems(std::nullopt);
    EXPECT_EQ(rows.previewScreenPopup->currentIndex(), 1);  // "Main Display"
    EXPECT_EQ(saved().previewScreen, PreviewScreenChoice::makeDisplay("uuid-right"));

    screens.push_back({"uuid-left", "Side", {-1280, 0, 1280, 1024}, {}, false});
    // The new screen starts at x = -1280, left of the other, so it takes the first place after the
    // two fixed entries.
    rows.rebuildPreviewScreenItems(std::nullopt);
    EXPECT_EQ(items(rows.previewScreenPopup)[2], "Side");  // left to right
}

// ---- Vocabulary editor and pane ----------------------------------------------------------------

TEST(VocabEditorView, ParsesWhatTheUserTyped) {
    testing::ensureQtApplication();
    struct Case {
        const char* name;
        std::string words;
        std::string rules;
        std::vector<std::string> expectWords;
        UserDictionary::Map expectDict;
    };
    const Case cases[] = {
        {"comments, blanks and repeats", "# note\n  Velmora \n\n\tKubernetes\nVelmora\n", "",
         {"Velmora", "Kubernetes"}, {}},
        {"two arrows split at the first", "", "a -> b -> c", {}, {{"a", "b -> c"}}},
        {"arrow wins over equals", "", "x=y -> z", {}, {{"x=y", "z"}}},
        {"equals only", "", "gpt = GPT = 4", {}, {{"gpt", "GPT = 4"}}},
        {"empty sides and no separator", "", " -> right\nwrong -> \nplain line", {}, {}},
        {"the later line wins", "", "vel mo ra -> Velmora\nvel mo ra -> VELMORA", {}, {{"vel mo ra", "VELMORA"}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new editor for each case, so no text or loaded state carries over.
        VocabEditorView editor;
        editor.vocabTextView()->setPlainText(QString::fromStdString(test.words));
        editor.replTextView()->setPlainText(QString::fromStdString(test.rules));
        const VocabEditorView::Values values = editor.currentValues();
        EXPECT_EQ(values.words, test.expectWords);
        EXPECT_EQ(values.dict, test.expectDict);
        EXPECT_FALSE(editor.isDirty());  // never loaded
    }
}

TEST(VocabEditorView, ExamplesWarningAndDirtyState) {
    testing::ensureQtApplication();
    VocabEditorView editor;
    // Empty lists show an example text in both fields. The examples must parse to nothing and not
    // count as an edit, or closing an untouched window would store them.
    editor.load({}, {});
    EXPECT_EQ(editor.vocabTextView()->toPlainText().toStdString(), UIStrings::t(LKey::vocabExample));
    EXPECT_EQ(editor.replTextView()->toPlainText().toStdString(), UIStrings::t(LKey::replExample));
    EXPECT_TRUE(editor.currentValues().words.empty());
    EXPECT_TRUE(editor.currentValues().dict.empty());
    EXPECT_FALSE(editor.isDirty());

    std::string thirty;
    for (int i = 1; i <= 30; ++i) thirty += "word" + std::to_string(i) + "\n";
    // Thirty different words are still within the limit. The repeated word, the comment and the
    // blank lines are added to show that they do not count; the next step adds a 31st word and the
    // warning appears.
    editor.vocabTextView()->setPlainText(QString::fromStdString(thirty + "word1\n# comment\n\n"));
    EXPECT_TRUE(editor.warningLabel()->isHidden());
    editor.vocabTextView()->setPlainText(QString::fromStdString(thirty + "word31"));
    EXPECT_FALSE(editor.warningLabel()->isHidden());
    EXPECT_TRUE(editor.isDirty());

    // Loading again resets both the warning and the dirty state. The rules come out sorted by
    // their left side, so the expected text does not depend on the order in which they were given.
    editor.load({}, {{"zeta", "Z"}, {"alpha", "A"}});
    EXPECT_EQ(editor.replTextView()->toPlainText().toStdString(), "alpha -> A\nzeta -> Z");
    EXPECT_TRUE(editor.warningLabel()->isHidden());
    editor.replTextView()->setPlainText(QStringLiteral("changed"));
    EXPECT_TRUE(editor.isDirty());
    // Typing the loaded text back makes the editor clean again, so the state comes from comparing
    // contents and not from a flag that any edit sets for good.
    editor.replTextView()->setPlainText(QStringLiteral("alpha -> A\nzeta -> Z"));
    EXPECT_FALSE(editor.isDirty());
}

TEST_F(SettingsPanesTest, VocabularySaveKeepsTheUsersTextUntilTheWindowIsShownAgain) {
    saveSettings([](Settings& s) { s.vocabulary = {"Old"}; });
    open();
    VocabPane& pane = paneOf<VocabPane>(SettingsSection::vocab);
    VocabEditorView& editor = *pane.vocabEditor;
    const std::string typed = "# mine\nVelmora\nKubernetes";
    editor.vocabTextView()->setPlainText(QString::fromStdString(typed));
    // The second line has no separator, so it is left out of what is stored. It still has to stay
    // in the field after Save, where the user can complete it.
    editor.replTextView()->setPlainText(QStringLiteral("q1 -> Qwen\nnot a rule"));
    for (QPushButton* button : testing::childrenOfType<QPushButton>(controller->sectionViews().at(SettingsSection::vocab))) {
        if (button->text().toStdString() == UIStrings::t(LKey::btnSave)) button->click();
    }
    Settings s = saved();
    EXPECT_EQ(s.vocabulary, (std::vector<std::string>{"Velmora", "Kubernetes"}));
    EXPECT_EQ(s.userDictionary, (UserDictionary::Map{{"q1", "Qwen"}}));
    // The vocabulary does not affect the menu, so saving it sends no change notification.
    EXPECT_EQ(changes, 0);

    controller->windowDidBecomeKey();  // the editor is still dirty: the text stays as typed
    EXPECT_EQ(editor.vocabTextView()->toPlainText().toStdString(), typed);
    controller->show();  // a forced reload shows the normalised lists
    pump();
    EXPECT_EQ(editor.vocabTextView()->toPlainText().toStdString(), "Velmora\nKubernetes");
}

TEST_F(SettingsPanesTest, ClosingTheWindowStoresTheEditorsValues) {
    saveSettings([](Settings& s) {
        s.vocabulary = {"Old"};
        s.userDictionary = {{"x", "y"}};
    });
    open();
    // Just the words are edited. The close has to store them without a click on Save and leave the
    // replacement rules as they were.
    paneOf<VocabPane>(SettingsSection::vocab).vocabEditor->vocabTextView()->setPlainText(QStringLiteral("New"));
    controller->windowWillClose();
    EXPECT_EQ(saved().vocabulary, (std::vector<std::string>{"New"}));
    EXPECT_EQ(saved().userDictionary, (UserDictionary::Map{{"x", "y"}}));
}

// The editor works on a copy of the lists as they were loaded, while other parts of the
// application may add to them. Saving therefore applies the difference between the loaded and the
// edited text to the current lists, and does not overwrite them.
TEST_F(SettingsPanesTest, OnlyTheUsersEditsAreStoredAndRulesAddedMeanwhileSurvive) {
    saveSettings([](Settings& s) {
        s.vocabulary = {"Old", "Kept"};
        s.userDictionary = {{"x", "y"}, {"gone", "G"}, {"same", "S"}};
    });
    open();
    VocabEditorView& editor = *paneOf<VocabPane>(SettingsSection::vocab).vocabEditor;
    // A rule from the menu's "Add Rule…" and one by voice reach the core while the window is open:
    // both take the core's current dictionary and add to it.
    auto addElsewhere = [this](const std::string& wrong, const std::string& right) {
        UserDictionary::Map rules = coordinator->settings().userDictionary;
        rules[wrong] = right;
        coordinator->setUserDictionary(std::move(rules));
    };
    addElsewhere("menu", "M");
    auto extra = coordinator->settings().vocabulary;
    extra.push_back("Spoken");
    coordinator->setVocabulary(extra);

    // Compared with the loaded rules, "x" is changed, "gone" is removed and "new" is added. The
    // rule "menu" was never in the editor, so its absence here is no deletion.
    editor.replTextView()->setPlainText(QStringLiteral("x -> Y2\nsame -> S\nnew -> N"));
    editor.vocabTextView()->setPlainText(QStringLiteral("Kept\nFresh"));
    for (QPushButton* button : testing::childrenOfType<QPushButton>(controller->sectionViews().at(SettingsSection::vocab))) {
        if (button->text().toStdString() == UIStrings::t(LKey::btnSave)) button->click();
    }
    EXPECT_EQ(saved().userDictionary, (UserDictionary::Map{{"x", "Y2"}, {"same", "S"}, {"new", "N"}, {"menu", "M"}}));
    // The same merge for the words: "Old" is deleted, "Fresh" added, and "Spoken" survives because
    // it arrived after loading. It ends up after the editor's own words.
    EXPECT_EQ(saved().vocabulary, (std::vector<std::string>{"Kept", "Fresh", "Spoken"}));

    // After Save, a voice rule arrives and the window closes with no further edit: it stays.
    addElsewhere("voice", "V");
    // The editor still lacks the rule that came in after Save. Closing has to see that the user
    // changed nothing since then, or it would remove that rule.
    controller->windowWillClose();
    EXPECT_EQ(saved().userDictionary.count("voice"), 1u);
    EXPECT_EQ(saved().userDictionary.at("x"), "Y2");

    // A later edit removes one rule; the others, from wherever, stay.
    editor.replTextView()->setPlainText(QStringLiteral("same -> S\nnew -> N"));
    controller->windowWillClose();
    // Measured against the last Save, the one difference is the missing "x". The two rules from
    // elsewhere remain although the editor's text does not list them.
    EXPECT_EQ(saved().userDictionary, (UserDictionary::Map{{"same", "S"}, {"new", "N"}, {"menu", "M"}, {"voice", "V"}}));
}

TEST_F(SettingsPanesTest, HintNoticeShowsOnlyForEnginesWithoutVocabulary) {
    struct Case {
        const char* engine;
        bool shown;
    };
    const Case cases[] = {{"velmoraFast", true}, {"velmoraV1", true}, {"qwen3", false}, {"whisper", false}, {"nonsense", false}};
    // Opened once ahead of the loop, so there is a coordinator whose settings can be copied and
    // saved with another engine.
    open();
    QWidget* notice = paneOf<VocabPane>(SettingsSection::vocab).vocabEditor->hintStatusLabel();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.engine);
        Settings s = coordinator->settings();
        s.engineType = test.engine;
        // The engine is written to the file first; then the window and the coordinator are
        // destroyed and made again, so the new engine is picked up the way it is at a start. The
        // label from the earlier pane is gone by then, so it has to be fetched again. The unknown
        // name counts as an engine with vocabulary and shows no notice.
        ASSERT_TRUE(s.save());
        controller.reset();
        coordinator.reset();
        pump();
        open();
        notice = paneOf<VocabPane>(SettingsSection::vocab).vocabEditor->hintStatusLabel();
        EXPECT_EQ(!notice->isHidden(), test.shown);
    }
}

// ---- Permissions -------------------------------------------------------------------------------

TEST_F(SettingsPanesTest, PermissionLabelsFollowTheSystemAtEachReloadAndAfterTheButton) {
    mic.setStatus(platform::MicAuthorizationStatus::notDetermined);
    desktop.setTrusted(true);
    open();
    PermissionsPane& pane = paneOf<PermissionsPane>(SettingsSection::permissions);
    EXPECT_EQ(pane.micStatusLabel->text().toStdString(), SettingsPanelModel::permStatusText(false));
    EXPECT_EQ(pane.axStatusLabel->text().toStdString(), SettingsPanelModel::permStatusText(true));

    mic.setStatus(platform::MicAuthorizationStatus::authorized);
    // Permissions are granted outside the application, so the labels are read again when the
    // window becomes active, as happens when the user comes back from the system settings.
    controller->windowDidBecomeKey();
    EXPECT_EQ(pane.micStatusLabel->text().toStdString(), SettingsPanelModel::permStatusText(true));

    int opened = 0;
    controller->onOpenPermissions = [&] {
        ++opened;
        // The state changes inside the callback. The label can only be right afterwards if the
        // pane asks the system again once the callback has returned.
        desktop.setTrusted(false);
    };
    pane.openPermissionsClicked();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(pane.axStatusLabel->text().toStdString(), SettingsPanelModel::permStatusText(false));
}

// ---- Excluded apps -----------------------------------------------------------------------------

TEST_F(SettingsPanesTest, ExcludedAppsAddAndRemoveWithTheCatalog) {
    desktop.installApplication("com.apple.Safari", "Safari");
    desktop.installApplication("com.example.notes", "Notes");
    desktop.launch("com.apple.Safari");
    desktop.launch("com.example.notes");
    saveSettings([](Settings& s) { s.excludedApps = {"com.gone.app"}; });
    open();
    ExcludedAppsView& view = *paneOf<ExcludedPane>(SettingsSection::excluded).excludedView;
    ASSERT_EQ(view.tableView()->count(), 1);
    // With no application found for the identifier, the identifier itself is shown, so the entry
    // stays visible and can be removed.
    EXPECT_EQ(view.tableView()->item(0)->text().toStdString(), "com.gone.app");  // quit, not installed
    EXPECT_TRUE(view.emptyLabel()->isHidden());
    EXPECT_FALSE(view.removeButton()->isEnabled());

    auto titles = [](QMenu& menu) {
        std::vector<std::string> found;
        for (QAction* action : menu.actions()) found.push_back(action->text().toStdString());
        return found;
    };
    auto menu = view.makeAddMenu();
    // The menu offers running applications that are not excluded yet, ordered by name: "Notes"
    // comes first although Safari was launched first. Index 1 below is therefore Safari.
    EXPECT_EQ(titles(*menu), (std::vector<std::string>{"Notes", "Safari"}));
    menu->actions()[1]->trigger();
    EXPECT_EQ(saved().excludedApps, (std::vector<std::string>{"com.gone.app", "com.apple.Safari"}));
    EXPECT_EQ(changes, 1);
    // The application is already on the list, so picking it again must not add a second entry.
    view.pickApp("com.apple.Safari");  // from a second menu opened earlier
    EXPECT_EQ(saved().excludedApps.size(), 2u);

    menu = view.makeAddMenu();
    menu->actions()[0]->trigger();
    // Both running applications are excluded now. The menu shows a single disabled line instead of
    // opening empty, so there is nothing to trigger by mistake.
    menu = view.makeAddMenu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(titles(*menu), (std::vector<std::string>{UIStrings::t(LKey::excludedEmpty)}));
    EXPECT_FALSE(menu->actions()[0]->isEnabled());

    view.removeClicked();  // no selection
    EXPECT_EQ(saved().excludedApps.size(), 3u);
    // Three entries are removed one at a time from the top. The row is selected anew in each
    // round, since removing works on the current selection and does nothing without one.
    for (int i = 0; i < 3; ++i) {
        view.tableView()->setCurrentRow(0);
        EXPECT_TRUE(view.removeButton()->isEnabled());
        view.removeButton()->click();
    }
    EXPECT_TRUE(saved().excludedApps.empty());
    EXPECT_FALSE(view.emptyLabel()->isHidden());
    EXPECT_FALSE(view.removeButton()->isEnabled());

    // Changed through the core and not through the view. The list has to pick it up when the
    // window becomes active, and it shows the name again because this application is installed.
    coordinator->setExcludedApps({"com.example.notes"});
    controller->windowDidBecomeKey();
    EXPECT_EQ(view.bundleIDs(), (std::vector<std::string>{"com.example.notes"}));
    EXPECT_EQ(view.tableView()->item(0)->text().toStdString(), "Notes");
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

// A label's preferred height for the full column can be too small when the label wraps at a
// narrower cap. This checks that the row reserves the height needed at the cap, with a text long
// enough to wrap.
TEST(SettingsRowSubtitle, RowIsTallEnoughForASubtitleWrappedAtItsCap) {
    testing::ensureQtApplication();
    auto* control = new QComboBox;
    control->addItem(QStringLiteral("시스템 기본"));
    // The row has no parent, so the pointer owns it together with the control inside.
    std::unique_ptr<QWidget> row(SettingsForm::settingsRow(
        "출력 장치", std::string("벨모라 효과음에만 적용돼요. 시스템 출력은 바뀌지 않아요."), nullptr,
        false, control));
    auto labels = testing::childrenOfType<QLabel>(row.get());
    QLabel* subtitle = nullptr;
    for (QLabel* label : labels) {
        if (label->wordWrap()) subtitle = label;
    }
    ASSERT_NE(subtitle, nullptr);
    const int width = 440;  // the column is far wider than the subtitle's cap
    // A separate label with the same text and font gives the height needed at the cap, independent
    // of how the row arranges its own label.
    QLabel probe(subtitle->text());
    probe.setWordWrap(true);
    probe.setFont(subtitle->font());
    const int needed = probe.heightForWidth(SettingsForm::kSubtitleMaxWidth);
    const int title = QFontMetrics(SettingsTheme::rowTitleFont()).height();
    // From top to bottom the row needs one margin, the title, a gap of 2, the wrapped subtitle and
    // the second margin. The check is a lower bound, since a taller control may add to it.
    EXPECT_GE(row->heightForWidth(width), title + 2 + needed + 2 * SettingsForm::kRowColumnMargin);
}

}  // namespace
}  // namespace qor
