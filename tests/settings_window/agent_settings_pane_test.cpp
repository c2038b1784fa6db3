/*
 * Operates the widgets of the real Agent pane and reads the effect from "agent.json" on disk, from
 * the bridge or from the simulated services of the fixture. open() writes the file, creates the
 * bridge over it and shows the window; reset() swaps the settings without a new window; saved()
 * runs pending work and then parses the file. Speech, sound, model runtimes and alert answers are
 * process-wide hooks, installed before the window exists and removed after window and bridge are
 * gone. Work that is started by a click often ends only in pump(), so several tests look at the
 * state both before and after it.
 */
#include "settings_window/agent_settings_pane.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge.h"
#include "agent/agent_claude_link.h"
#include "agent/agent_phrase.h"
#include "agent/agent_voice_gate.h"
#include "agent/card_reply_hub.h"
#include "cards/answer_card_center.h"
#include "cards/card_scrap_store.h"
#include "cards/fake_card_screens.h"
#include "platform/sound/simulated_sound_system.h"
#include "platform/text/text.h"
#include "platform/speech/espeak_speech_synthesizer.h"
#include "platform/speech/simulated_speech_synthesizer.h"
#include "settings/host_texts.h"
#include "settings/ui_strings.h"
#include "settings/ui_strings/ui_texts.h"
#include "settings_window/agent_settings_model.h"
#include "settings_window/settings_preview.h"
#include "settings_window/voice_summary_controls.h"
#include "settings_window_test_support.h"
#include "support/log_capture.h"
#include "tts/file_size_text.h"
#include "tts/tts_model_store.h"
#include "tts/tts_test_support.h"
#include "tts/voice_summary.h"
#include "ui/alert.h"
#include "ui/png_render.h"

#include <QApplication>
#include <QPushButton>
#include <QFocusEvent>
#include <QSlider>
#include <QStandardItemModel>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace qor {
namespace {

using testing::readText;
using testing::writeText;
using nlohmann::json;

/// The real Agent pane in the real window over a bridge on a temporary "agent.json", its own
/// plug-in link (the CLI a script in the temporary home, or missing), its own model store on
/// scripted speech runtimes, the simulated speech synthesiser as the voice source and the
/// simulated sound system as the sound layer's sink. Alerts are answered by `alertAnswer`.
class AgentSettingsPaneTest : public testing::SettingsWindowTest {
protected:
    // Sets up the process-wide hooks first, because the pane that open() builds later works
    // through them. The destructor has to undo each one, or the next test in the process would
    // inherit it.
    AgentSettingsPaneTest() {
        (void)UIStrings::setUILanguage("en");
        // The old value is copied because setenv may invalidate the pointer from getenv. Pointing
        // the cache into the temporary home keeps the tests from reading or deleting models of the
        // user.
        if (const char* previous = std::getenv("HF_HUB_CACHE")) previousHub = previous;
        ::setenv("HF_HUB_CACHE", (home() / "hub").c_str(), 1);
        platform::SpeechRuntimes::install(supertonicRuntime, qwen3Runtime);
        // Two voices share "en-US", so a test can pick one that is not the first of its language.
        synthesizer.setVoices({{"en-us", "English (America)", "en-US", 1},
                               {"en-us-nyc", "English (New York)", "en-US", 1},
                               {"ko", "Korean", "ko-KR", 1}});
        platform::SpeechSynthesizer::install(&synthesizer);
        platform::SoundSystem::install(&sound);
        platform::SimulatedDeviceSpec speaker;
        speaker.uid = "spk";
        speaker.name = "Speaker";
        speaker.outputChannels = 2;
        hal.setDefaultOutput(hal.addDevice(speaker));
        AgentClaudeInstall::setSearchPath((home() / "bin").string());
        link.marketplaceLocator = [] { return std::nullopt; };
        // A scan finds nothing of its own, so the voice list does not depend on what is installed
        // on the machine.
        models.scanner = [] { return TTSDiscoveryResult{}; };
        // Alerts are recorded and answered without opening. alertAnswer is read when the alert
        // comes up, so a test can change the answer between two choices.
        ui::Alert::setModalResponder([this](ui::Alert& alert) {
            alerts.push_back(alert.messageText);
            return alertAnswer;
        });
    }
    ~AgentSettingsPaneTest() override {
        // The window goes first because its pane holds plain pointers to the bridge, the link and
        // the model store. The bridge follows, and each pump() lets queued work finish while the
        // hooks are still installed.
        controller.reset();
        pump();
        bridge.reset();
        pump();
        ui::Alert::setModalResponder(nullptr);
        AgentClaudeInstall::setSearchPath(std::nullopt);
        platform::SoundSystem::install(nullptr);
        platform::SpeechSynthesizer::install(nullptr);
        platform::SpeechRuntimes::install(nullptr, nullptr);
        // Puts back the value from before the test, or removes the variable if there was none; an
        // empty string would not be the same as unset.
        if (previousHub) ::setenv("HF_HUB_CACHE", previousHub->c_str(), 1);
        else ::unsetenv("HF_HUB_CACHE");
        (void)UIStrings::setUILanguage("en");
    }

    std::filesystem::path agentFile() const { return home() / ".config/velmora-qor/agent.json"; }

    /// Writes "agent.json", then opens the window on the Agent pane.
    void open(const json& file = json::object()) {
        // The file has to be there before the bridge is created, so that the bridge starts from
        // these settings.
        writeText(agentFile(), file.dump(2));
        bridge = AgentBridge::create(agentFile(), std::make_unique<AgentAnnouncer>(nullptr, &gate), &gate);
        // Kept across calls, because the language test opens the window several times in one test.
        if (!coordinator) coordinator = makeCoordinator();
        SettingsWindowController::Options options = windowOptions();
        // Just the Agent section gets a pane made here, with the services of the fixture; for the
        // others the function returns null.
        options.makePane = [this](SettingsSection section, SettingsWindowController& owner) -> std::unique_ptr<SettingsPane> {
            if (section != SettingsSection::agent) return nullptr;
            AgentPaneServices services;
            services.bridge = bridge.get();
            services.link = &link;
            services.models = &models;
            // Counts its calls and returns the error the test has set, with nullopt meaning that
            // the disconnect succeeded.
            services.disconnect = [this]() -> std::optional<InstallError> {
                ++disconnects;
                return disconnectError;
            };
            services.fontFamilies = [] { return std::vector<std::string>{"Alpha Sans", "Beta Serif"}; };
            services.chooseFolder = [this](const std::string& start) {
                folderStarts.push_back(start);
                // A chosenFolder of nullopt plays the part of a chooser that was cancelled.
                return chosenFolder;
            };
            services.applyCardStyle = [this] { ++restyles; };
            auto made = std::make_unique<AgentSettingsPane>(owner, std::move(services));
            // The window takes ownership on return, so the plain pointer is taken beforehand. It
            // must not be used after controller.reset() until open() has set it again.
            pane = made.get();
            return made;
        };
        controller = std::make_unique<SettingsWindowController>(coordinator, std::move(options));
        controller->show();
        controller->showSection(SettingsSection::agent);
        pump();
    }

    /// "agent.json" as it is on disk now.
    json saved() {
        // Pending work runs first so that a delayed write is seen. With exceptions off, broken
        // JSON gives a discarded value instead of a throw, which is why some tests assert
        // is_object() first.
        pump();
        return json::parse(readText(agentFile()), nullptr, false);
    }
    /// Replaces the settings in force (and on disk) and shows them.
    void reset(const AgentSettings& settings) {
        // apply() goes to the bridge and not through the pane, so the pane has to be told to read
        // the settings again.
        bridge->apply(settings);
        pane->reload();
    }
    // Switches on the bridge and spoken permissions and leaves the rest at its defaults, so
    // settings that are off by default, such as Codex, stay off.
    static AgentSettings allOn() {
        AgentSettings s;
        s.enabled = true;
        s.voicePermission = true;
        return s;
    }
    // Picks a row as a user would. setCurrentIndex does not send activated(), which Qt keeps for
    // user choices, so the signal is emitted by hand. A failed assertion here leaves this helper
    // but not the calling test.
    static void choose(QComboBox* popup, int index) {
        ASSERT_NE(popup, nullptr);
        ASSERT_LT(index, popup->count());
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }
    static std::vector<std::string> items(const QComboBox* popup) {
        std::vector<std::string> titles;
        for (int i = 0; i < popup->count(); ++i) titles.push_back(popup->itemText(i).toStdString());
        return titles;
    }
    // Finds a row by the value it would store; the empty string finds the automatic voice. The
    // position is also the menu position, since the menu has one row per entry. Gives -1 when
    // there is no such row.
    int itemIndex(const std::string& saved) const {
        for (std::size_t i = 0; i < pane->voiceEntries.size(); ++i) {
            if (pane->voiceEntries[i].saved == saved) return static_cast<int>(i);
        }
        return -1;
    }
    /// A stand-in for the agent CLI that lists the plug-in in `version`.
    void installFakeClaude(const std::string& version) {
        // The script prints the same list whatever arguments it gets. It must be executable, and
        // it lies in the one folder that the constructor set as the search path.
        const auto script = home() / "bin/claude";
        writeText(script, "#!/bin/sh\necho '[{\"id\":\"velmora@velmora\",\"version\":\"" + version + "\"}]'\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    std::shared_ptr<platform::ScriptedSupertonicRuntime> supertonicRuntime =
        std::make_shared<platform::ScriptedSupertonicRuntime>();
    std::shared_ptr<platform::ScriptedQwen3TTSRuntime> qwen3Runtime = std::make_shared<platform::ScriptedQwen3TTSRuntime>();
    platform::SimulatedSpeechSynthesizer synthesizer;
    platform::SimulatedSoundSystem sound;
    AgentVoiceGate gate;
    AgentClaudeLink link;
    TTSModelStore models;
    std::shared_ptr<AgentBridge> bridge;
    // Not owned here: the window owns the pane.
    AgentSettingsPane* pane = nullptr;
    // The answer handed back for an alert; in the download question 0 is Download and 1 is Cancel.
    int alertAnswer = 1;
    std::vector<std::string> alerts;
    int disconnects = 0;
    std::optional<InstallError> disconnectError;
    std::optional<std::string> chosenFolder;
    // The folders the pane passed to the chooser as its starting point, in order.
    std::vector<std::string> folderStarts;
    // Counts how often the pane asked for the card style to be applied again.
    int restyles = 0;

private:
    // Stays empty when the variable was not set before the test.
    std::optional<std::string> previousHub;
};

TEST_F(AgentSettingsPaneTest, EachControlWritesItsFieldToAgentJSON) {
    open();
    // The key is a JSON pointer, so one table can reach top-level settings as well as fields
    // inside answerCardStyle and voiceSummary.
    struct Case {
        const char* name;
        std::function<void(AgentSettingsPane&)> act;
        json::json_pointer key;
        json expected;
    };
    // A click flips a switch, so most rows expect false after the all-on start, while Codex and
    // the terminal card start off and expect true. Menu rows give a position and expect its value:
    // position 2 of auto close stores 120. The slider value 87 is stored as 0.85.
    const Case cases[] = {
        {"agent remote", [](AgentSettingsPane& p) { p.enableSwitch->click(); }, json::json_pointer("/enabled"), false},
        {"read out", [](AgentSettingsPane& p) { p.announceSwitch->click(); }, json::json_pointer("/announce"), false},
        {"voice permission", [](AgentSettingsPane& p) { p.permSwitch->click(); }, json::json_pointer("/voicePermission"), false},
        {"codex", [](AgentSettingsPane& p) { p.codexSwitch->click(); }, json::json_pointer("/codexEnabled"), true},
        {"answer cards", [](AgentSettingsPane& p) { p.cardSwitch->click(); }, json::json_pointer("/answerCard"), false},
        {"card reply", [](AgentSettingsPane& p) { p.replySwitch->click(); }, json::json_pointer("/cardReply"), false},
        {"hover", [](AgentSettingsPane& p) { p.hoverSwitch->click(); }, json::json_pointer("/cardHoverListen"), false},
        {"quick reply", [](AgentSettingsPane& p) { p.quickSwitch->click(); }, json::json_pointer("/quickReply"), false},
        {"terminal card", [](AgentSettingsPane& p) { p.terminalSwitch->click(); }, json::json_pointer("/terminalOpensCard"), true},
        {"scraps", [](AgentSettingsPane& p) { p.scrapSwitch->click(); }, json::json_pointer("/scrapRemember"), false},
        {"auto close 2 min", [](AgentSettingsPane& p) { choose(p.autoClosePopup, 2); }, json::json_pointer("/answerCardAutoClose"), 120.0},
        {"reply wait 30 min", [](AgentSettingsPane& p) { choose(p.replyWaitPopup, 2); }, json::json_pointer("/cardReplyWait"), 1800.0},
        {"answer wait 10 s", [](AgentSettingsPane& p) { choose(p.timeoutPopup, 0); }, json::json_pointer("/permissionTimeout"), 10.0},
        {"text size 11pt", [](AgentSettingsPane& p) { choose(p.sizePopup, 0); }, json::json_pointer("/answerCardStyle/fontSize"), 11.0},
        {"line 2", [](AgentSettingsPane& p) { choose(p.linePopup, 4); }, json::json_pointer("/answerCardStyle/lineHeight"), 2.0},
        {"theme terminal", [](AgentSettingsPane& p) { choose(p.themePopup, 3); }, json::json_pointer("/answerCardStyle/theme"), "terminal"},
        {"font family", [](AgentSettingsPane& p) { choose(p.fontPopup, 4); }, json::json_pointer("/answerCardStyle/fontFamily"), "Beta Serif"},
        {"font mono", [](AgentSettingsPane& p) { choose(p.fontPopup, 1); }, json::json_pointer("/answerCardStyle/fontFamily"), "mono"},
        {"opacity", [](AgentSettingsPane& p) { p.opacitySlider->setValue(87); }, json::json_pointer("/answerCardStyle/opacity"), 0.85},
        {"summary style", [](AgentSettingsPane& p) { choose(p.summary->stylePopup, 2); }, json::json_pointer("/voiceSummary/style"), "brief"},
        {"summary length", [](AgentSettingsPane& p) { choose(p.summary->lengthPopup, 2); }, json::json_pointer("/voiceSummary/length"), "long"},
        {"project first", [](AgentSettingsPane& p) { p.summary->projectSwitch->click(); }, json::json_pointer("/voiceSummary/projectFirst"), false},
        {"attention phrase trimmed",
         [](AgentSettingsPane& p) {
             // setText alone does not send editingFinished(), and the phrase is saved when editing
             // ends, so the signal is emitted by hand. The blanks and the newline around it must
             // be gone in the file.
             p.needsField->setText(" {project} is waiting \n");
             Q_EMIT p.needsField->editingFinished();
         },
         json::json_pointer("/needsInputTemplate"), "{project} is waiting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgentSettings base = allOn();
        // Starts from a family that is neither "mono" nor "Beta Serif", so both font rows make a
        // real change.
        base.answerCardStyle.fontFamily = "Alpha Sans";
        // Each row starts again from the same settings, so a change from an earlier row cannot
        // hide or cause a difference.
        reset(base);
        const json before = saved();
        c.act(*pane);
        json after = saved();
        ASSERT_TRUE(after.is_object());
        EXPECT_EQ(after.at(c.key), c.expected);
        // Nothing else moved.
        json rest = after;
        // With the old value put back at the one key, the document must equal the old one; a stray
        // write to another field would show up here. at() throws when the key is missing, so the
        // field must already be in the file before the change.
        rest[c.key] = before.at(c.key);
        EXPECT_EQ(rest, before);
    }
}

TEST_F(AgentSettingsPaneTest, OneChangeKeepsValuesShownOnlyThroughTheirFallbackItems) {
    // None of the times, sizes, line height or family here has a menu item of its own, and
    // "futureKey" is unknown to the settings. A save that took its values from what the menus show
    // would turn 45 into 30 and 17 into 16.
    open({{"enabled", true},
          {"announce", true},
          {"voicePermission", true},
          {"answerCardAutoClose", 60},
          {"cardReplyWait", 900},
          {"permissionTimeout", 45},
          {"answerCardStyle", {{"fontSize", 17}, {"fontFamily", "Not Installed"}, {"lineHeight", 1.5}, {"opacity", 0.83}}},
          {"voiceSummary", {{"style", "brief"}, {"custom", "keep my wording"}, {"length", "short"}}},
          {"futureKey", {{"written", "by a later version"}}}});
    // The menus show their fallback items.
    EXPECT_EQ(pane->autoClosePopup->currentText().toStdString(), "Off");
    EXPECT_EQ(pane->replyWaitPopup->currentText().toStdString(), "10 min");
    EXPECT_EQ(pane->timeoutPopup->currentText().toStdString(), "30 s");
    EXPECT_EQ(pane->sizePopup->currentText().toStdString(), "16pt");
    EXPECT_EQ(pane->linePopup->currentText().toStdString(), "Line 1.45");
    EXPECT_EQ(pane->fontPopup->currentText().toStdString(), "System");
    // The slider can show 83 exactly; only a move is rounded to steps of five.
    EXPECT_EQ(pane->opacitySlider->value(), 83);

    // One change in each group, top level, card style and voice summary, so that the untouched
    // neighbours inside each group are checked too.
    pane->announceSwitch->click();
    choose(pane->sizePopup, 3);
    choose(pane->summary->lengthPopup, 1);
    json file = saved();
    EXPECT_EQ(file["announce"], false);
    EXPECT_EQ(file["answerCardAutoClose"], 60);
    EXPECT_EQ(file["cardReplyWait"], 900);
    EXPECT_EQ(file["permissionTimeout"], 45);
    EXPECT_EQ(file["answerCardStyle"]["fontSize"], 14);
    EXPECT_EQ(file["answerCardStyle"]["fontFamily"], "Not Installed");
    EXPECT_EQ(file["answerCardStyle"]["lineHeight"], 1.5);
    EXPECT_EQ(file["answerCardStyle"]["opacity"], 0.83);
    EXPECT_EQ(file["voiceSummary"]["length"], "normal");
    EXPECT_EQ(file["voiceSummary"]["custom"], "keep my wording");
    EXPECT_EQ(file["voiceSummary"]["style"], "brief");
    EXPECT_EQ(file["futureKey"], (json{{"written", "by a later version"}}));
    // Three settings changed, but only the text size belongs to the card style, so the cards are
    // restyled once.
    EXPECT_EQ(restyles, 1);
    // Written atomically: nothing but the file itself is left in its folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(agentFile().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "agent.json"), 1);
    // The trailing dot matches names such as "agent.json.tmp" but not the file itself, so a
    // left-over temporary file is caught.
    for (const std::string& name : names) EXPECT_EQ(name.find("agent.json."), std::string::npos) << name;

    // Picking the fallback item itself stores it.
    choose(pane->autoClosePopup, 0);
    EXPECT_EQ(saved()["answerCardAutoClose"], 0);
    // A slider move saves to the nearest 5 %; one that rounds to the stored opacity neither
    // saves nor restyles.
    pane->opacitySlider->setValue(84);
    // 84 is 16.8 steps of five and rounds to 17, which is 0.85. The move to 86 further down is
    // 17.2 steps and gives 0.85 again, so it must change nothing.
    EXPECT_EQ(saved()["answerCardStyle"]["opacity"], 0.85);
    EXPECT_EQ(restyles, 2);
    const std::string before = readText(agentFile());
    pane->opacitySlider->setValue(86);
    EXPECT_EQ(readText(agentFile()), before);
    EXPECT_EQ(restyles, 2);
}

TEST_F(AgentSettingsPaneTest, EnablementFollowsTheBridgeCardsRepliesAndPermissions) {
    open();
    // The first row of flags holds the settings to apply, the second the expected state of each
    // group of controls.
    struct Case {
        const char* name;
        bool enabled, answerCard, cardReply, voicePermission, announce;
        bool switches, cardControls, replyControls, timeout, voice;
    };
    // The groups nest: card controls need the bridge and answer cards, and reply controls need
    // card replies on top, so turning cards off disables both. The answer wait needs the bridge
    // and spoken permissions, the voice controls need the bridge and notices.
    const Case cases[] = {
        {"all on", true, true, true, true, true, true, true, true, true, true},
        {"bridge off", false, true, true, true, true, false, false, false, false, false},
        {"cards off", true, false, true, true, true, true, false, false, true, true},
        {"card replies off", true, true, false, true, true, true, true, false, true, true},
        {"spoken permissions off", true, true, true, false, true, true, true, true, false, true},
        {"notices off", true, true, true, true, false, true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgentSettings s;
        s.enabled = c.enabled;
        s.answerCard = c.answerCard;
        s.cardReply = c.cardReply;
        s.voicePermission = c.voicePermission;
        s.announce = c.announce;
        reset(s);
        AgentSettingsPane& p = *pane;
        // The bridge switch stays usable in every row, or the bridge could not be turned on again
        // from here.
        EXPECT_TRUE(p.enableSwitch->isEnabled());
        // The casts give the list one element type; without them the differing widget classes
        // would leave the type of the braced list undeduced.
        for (QWidget* view : {static_cast<QWidget*>(p.announceSwitch), static_cast<QWidget*>(p.permSwitch),
                              static_cast<QWidget*>(p.codexSwitch), static_cast<QWidget*>(p.cardSwitch)}) {
            EXPECT_EQ(view->isEnabled(), c.switches);
        }
        for (QWidget* view : {static_cast<QWidget*>(p.terminalSwitch), static_cast<QWidget*>(p.scrapSwitch),
                              static_cast<QWidget*>(p.scrapClearButton), static_cast<QWidget*>(p.autoClosePopup),
                              static_cast<QWidget*>(p.replySwitch), static_cast<QWidget*>(p.fontPopup),
                              static_cast<QWidget*>(p.sizePopup), static_cast<QWidget*>(p.linePopup),
                              static_cast<QWidget*>(p.themePopup), static_cast<QWidget*>(p.opacitySlider)}) {
            EXPECT_EQ(view->isEnabled(), c.cardControls);
        }
        for (QWidget* view : {static_cast<QWidget*>(p.replyWaitPopup), static_cast<QWidget*>(p.hoverSwitch),
                              static_cast<QWidget*>(p.quickSwitch)}) {
            EXPECT_EQ(view->isEnabled(), c.replyControls);
        }
        EXPECT_EQ(p.timeoutPopup->isEnabled(), c.timeout);
        for (QWidget* view : {static_cast<QWidget*>(p.voicePopup), static_cast<QWidget*>(p.previewButton),
                              static_cast<QWidget*>(p.needsField), static_cast<QWidget*>(p.phraseResetButton),
                              static_cast<QWidget*>(p.summary->stylePopup), static_cast<QWidget*>(p.summary->lengthPopup),
                              static_cast<QWidget*>(p.summary->projectSwitch)}) {
            EXPECT_EQ(view->isEnabled(), c.voice);
        }
        // The search button, the link buttons and the folder chooser do not depend on them.
        EXPECT_TRUE(p.rescanButton->isEnabled());
        // Still usable with the bridge off, as the second row of the table shows.
        EXPECT_TRUE(p.chooseFolderButton->isEnabled());
        // The instruction preview follows the settings whatever is enabled.
        EXPECT_EQ(p.summary->previewLabel->toolTip().toStdString(), VoiceSummary::instruction(s.voiceSummary));
    }
}

TEST_F(AgentSettingsPaneTest, VoiceMenuListsTheVoiceSourceAndASystemVoicePlaysTheSampleThroughTheSoundLayer) {
    AgentSettings s = allOn();
    open(s.toJSON());
    // The expected rows come from the same builder and the same inputs the pane should use, so
    // this checks that the pane passes on the right voices, model states and scan result, not the
    // rules of the list.
    const auto expected = TTSVoiceList::build("en", synthesizer.voices(),
                                              [this](TTSEngineKind kind) { return models.state(kind); }, models.discovery());
    EXPECT_EQ(pane->voiceEntries, expected);
    std::vector<std::string> titles;
    for (const TTSListEntry& entry : expected) titles.push_back(entry.title);
    EXPECT_EQ(items(pane->voicePopup), titles);
    // Whether a single row can be chosen is kept in the item model, not in the combo box, so the
    // test has to go through the model.
    auto* model = qobject_cast<QStandardItemModel*>(pane->voicePopup->model());
    ASSERT_NE(model, nullptr);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].title);
        // Only real voices can be chosen; headers and other rows are disabled.
        EXPECT_EQ(model->item(static_cast<int>(i))->isEnabled(), expected[i].kind == TTSListEntry::Kind::item);
    }
    // No enhanced voice for English among these: the hint, in the desktop's own terms.
    EXPECT_EQ(pane->voicePopup->toolTip().toStdString(), HostTexts::t(LKey::agentVoiceGetHint));
    if (HostTexts::kLinuxDesktop) {
        EXPECT_EQ(pane->voicePopup->toolTip().toStdString().find("System Settings"), std::string::npos);
    }
    // No voice is stored yet, so the automatic row is selected.
    EXPECT_EQ(pane->voicePopup->currentIndex(), itemIndex(""));

    const int nyc = itemIndex("en-us-nyc");  // the second voice of the language
    ASSERT_GE(nyc, 0);
    // Picking a voice does two things at once: it stores the voice and speaks the sample, so one
    // synthesiser call and one playback are expected.
    choose(pane->voicePopup, nyc);
    EXPECT_EQ(saved()["voiceID"], "en-us-nyc");
    EXPECT_EQ(pane->voicePopup->currentIndex(), nyc);
    ASSERT_EQ(synthesizer.calls().size(), 1u);
    EXPECT_EQ(synthesizer.calls()[0].voiceId, "en-us-nyc");
    EXPECT_EQ(synthesizer.calls()[0].text, pane->previewSentence());
    // The sample puts a name in front of the sentence, and the sentence itself is in the interface
    // language.
    EXPECT_EQ(pane->previewSentence(), "Velmora. " + UIStrings::t(LKey::agentVoiceSample));
    ASSERT_EQ(sound.playbacks().size(), 1u);
    EXPECT_TRUE(alerts.empty());

    // The preview button speaks the same sample again, cutting off the one still playing.
    pane->previewButton->click();
    pump();
    EXPECT_EQ(synthesizer.calls().size(), 2u);
    ASSERT_EQ(sound.playbacks().size(), 2u);
    // The first playback must be stopped, not mixed with the second.
    EXPECT_TRUE(sound.playbacks()[0].stopped);

    // A header row cannot be chosen: the menu returns to the stored voice.
    const auto header = std::find_if(expected.begin(), expected.end(),
                                     [](const TTSListEntry& e) { return e.kind == TTSListEntry::Kind::header; });
    ASSERT_NE(header, expected.end());
    // choose() emits the signal directly, so it gets past the disabled row and the pane itself has
    // to refuse the header.
    choose(pane->voicePopup, static_cast<int>(header - expected.begin()));
    EXPECT_EQ(pane->voicePopup->currentIndex(), nyc);
    EXPECT_EQ(saved()["voiceID"], "en-us-nyc");
}

TEST_F(AgentSettingsPaneTest, VoiceMenuListsTheHostsEspeakVoices) {
    platform::EspeakSpeechSynthesizer* espeak = platform::EspeakSpeechSynthesizer::shared();
    ASSERT_NE(espeak, nullptr) << "espeak-ng did not start";
    // Replaces the simulated synthesiser of the fixture. This must come before open(), since the
    // pane lists the voices of the synthesiser that is installed.
    platform::SpeechSynthesizer::install(espeak);
    open(allOn().toJSON());
    const std::vector<platform::SpeechVoice> english = AgentVoicePick::voices("en-US", espeak->voices());
    ASSERT_FALSE(english.empty());
    // One known voice is enough here, because the full list depends on the espeak-ng data of the
    // machine.
    EXPECT_GE(itemIndex(english.front().id), 0);
}

TEST_F(AgentSettingsPaneTest, ModelVoiceAsksBeforeDownloadingAndTheModelButtonFollowsTheStore) {
    // A build whose runtime can fetch models (the download itself fails: no network here).
    supertonicRuntime->setDownload(
        [](const std::string&, const std::filesystem::path&) { return std::optional(platform::SpeechRuntimeError{"offline"}); });
    open(allOn().toJSON());
    // A model voice is stored as the engine name and the voice name with a colon between them.
    const int model = itemIndex("supertonic:F1");
    ASSERT_GE(model, 0);
    // The question and the button label both show this size, so it is formatted once from the
    // catalogue entry.
    const std::string size = FileSizeText::megabytesOrGigabytes(TTSCatalog::supertonic().approxBytes);
    EXPECT_TRUE(pane->modelButton->isHidden());  // automatic: nothing to download

    alertAnswer = 1;  // Cancel
    choose(pane->voicePopup, model);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], UIStrings::t(LKey::ttsConfirmFmt, TTSCatalog::supertonic().title, size));
    // A cancelled question stores nothing, and the menu goes back to the automatic row instead of
    // staying on the refused voice.
    EXPECT_EQ(saved()["voiceID"], "");
    EXPECT_EQ(pane->voicePopup->currentIndex(), itemIndex(""));

    alertAnswer = 0;  // Download
    choose(pane->voicePopup, model);
    // Read from the bridge and not through saved(), because saved() pumps, and that could let the
    // scripted download fail before its running phase has been checked.
    EXPECT_EQ(bridge->settings().voiceID, "supertonic:F1");
    EXPECT_EQ(models.state(TTSEngineKind::supertonic).phase, TTSModelState::Phase::downloading);
    // Called directly for the same reason: waiting for an update through pump() could end the
    // download.
    pane->reloadVoices();
    EXPECT_EQ(pane->modelButton->text().toStdString(), "Cancel");
    // The stored voice has no model yet, so there is nothing to preview with.
    EXPECT_FALSE(pane->previewButton->isEnabled());
    // While a download runs the same button cancels it. The state must change within the click,
    // without a pump().
    pane->modelButton->click();
    EXPECT_EQ(models.state(TTSEngineKind::supertonic).phase, TTSModelState::Phase::notOnDisk);
    EXPECT_EQ(pane->modelButton->text().toStdString(), UIStrings::t(LKey::ttsDownloadFmt, size));
    pump();
    EXPECT_TRUE(synthesizer.calls().empty());  // no sample before the model is there

    // Files on disk: the button deletes them without a question.
    const auto dir = TTSModelStore::cacheDir(TTSCatalog::supertonic().modelId);
    ASSERT_TRUE(dir);
    testing::TTSFixtures::writeSupertonic(*dir);
    // The files were written behind the back of the store, so the pane has to look again before
    // its button changes from download to delete.
    pane->reloadVoices();
    ASSERT_TRUE(pane->modelAction);
    EXPECT_EQ(pane->modelAction->second.kind, TTSVoiceList::Action::Kind::deleteFiles);
    EXPECT_TRUE(pane->previewButton->isEnabled());
    // Remembered so that the check after the click shows that deleting raised no further alert.
    const std::size_t asked = alerts.size();
    pane->modelButton->click();
    EXPECT_EQ(alerts.size(), asked);
    // Looks at the disk itself, not just at the state the store reports.
    EXPECT_FALSE(std::filesystem::exists(*dir / "tts.json"));
    EXPECT_EQ(pane->modelButton->text().toStdString(), UIStrings::t(LKey::ttsDownloadFmt, size));
}

TEST_F(AgentSettingsPaneTest, ABuildThatCannotDownloadOffersNoDownloadAndSaysWhy) {
    platform::SpeechRuntimes::install(nullptr, nullptr);  // this build's own speech runtimes
    open(allOn().toJSON());
    const int model = itemIndex("supertonic:F1");
    ASSERT_GE(model, 0);
    choose(pane->voicePopup, model);
    // Here the alert only tells the reason. In the test with a runtime that can fetch models, the
    // same choice raises a question instead.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], UIStrings::t(LKey::ttsNoDownloadFmt, TTSCatalog::supertonic().title));
    EXPECT_EQ(saved()["voiceID"], "");
    EXPECT_EQ(pane->voicePopup->currentIndex(), itemIndex(""));
    EXPECT_NE(models.state(TTSEngineKind::supertonic).phase, TTSModelState::Phase::downloading);

    // A model voice stored earlier, its model not here: no "Download (…)", the note instead.
    AgentSettings stored = bridge->settings();
    stored.voiceID = "supertonic:F1";
    // Applied through the bridge because the menu has just refused this voice; it is the way to
    // reach the state of an older stored choice.
    bridge->apply(stored);
    pane->reloadVoices();
    EXPECT_TRUE(pane->modelButton->isHidden());
    EXPECT_FALSE(pane->modelNoteLabel->isHidden());
    EXPECT_EQ(pane->modelNoteLabel->text().toStdString(), UIStrings::t(LKey::ttsNoDownloadNote));
    controller->showSection(SettingsSection::agent);
    // Laid out and redrawn first, because whether a text is cut can be judged only from final
    // widget sizes.
    SettingsPreview::redisplay(*controller);
    EXPECT_EQ(SettingsPreview::clippedTexts(*controller), std::vector<std::string>{});
    const auto picture = SettingsPreview::render(*controller);
    ASSERT_TRUE(picture);
    // The picture is for looking at; the test asks only that it can be rendered and written.
    EXPECT_TRUE(ui::PNGRender::write(*picture, testing::picturePath("settings-agent-no-download.png")));

    // The model found on the machine: it can be deleted, and the note goes.
    const auto dir = TTSModelStore::cacheDir(TTSCatalog::supertonic().modelId);
    ASSERT_TRUE(dir);
    testing::TTSFixtures::writeSupertonic(*dir);
    // The button starts a scan, pump() lets it finish, and the reload then shows the model as
    // present, so the note about the missing download has to go.
    pane->rescanButton->click();
    pump();
    pane->reloadVoices();
    EXPECT_TRUE(pane->modelNoteLabel->isHidden());
}

// Every interface language's Agents pane, drawn as the harness draws it: no text is cut, the
// voice row's "search again" button included (Japanese "もう一度探す").
TEST_F(AgentSettingsPaneTest, NoTextOfThePaneIsCutInAnyInterfaceLanguage) {
    open(allOn().toJSON());
    for (std::string_view language : kUILanguages) {
        SCOPED_TRACE(std::string(language));
        ASSERT_TRUE(UIStrings::setUILanguage(language));
        // The window is closed before open() runs again, because open() replaces the bridge that
        // the old pane still points to. Building it anew also gives each text its size in the new
        // language.
        controller.reset();
        pump();
        open(allOn().toJSON());
        controller->showSection(SettingsSection::agent);
        SettingsPreview::redisplay(*controller);
        EXPECT_EQ(SettingsPreview::clippedTexts(*controller), std::vector<std::string>{});
        const QPushButton* rescan = pane->rescanButton;
        // Room beside a full-width title inside the frame, not its glyphs against it (Latin
        // letters bring their own side bearings).
        if (language == "ja" || language == "zh" || language == "yue" || language == "ko") {
            // Asks for at least 20 pixels more than the title itself needs, so a title 60 wide
            // needs a button of 80. A title that just fits would not count as cut but would touch
            // the frame.
            EXPECT_GE(rescan->width() - rescan->fontMetrics().horizontalAdvance(rescan->text()), 20)
                << rescan->text().toStdString();
        }
        // Pictures are kept for two languages only; the clipping check above runs for all of them.
        if (language == "ja" || language == "de") {
            const auto picture = SettingsPreview::render(*controller);
            ASSERT_TRUE(picture);
            EXPECT_TRUE(ui::PNGRender::write(*picture, testing::picturePath("settings-agent-" + std::string(language) + ".png")));
        }
    }
    // Back to English here as well, so the end of the test leaves the language it started with.
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
}

TEST_F(AgentSettingsPaneTest, SearchButtonReadsSearchingWhileAScanRuns) {
    open(allOn().toJSON());
    pane->rescanButton->click();
    // Called before any pump(), while the scan that the click started is still open, so the button
    // must show it and refuse a second scan.
    pane->reloadVoices();
    EXPECT_EQ(pane->rescanButton->text().toStdString(), "Searching");
    EXPECT_FALSE(pane->rescanButton->isEnabled());
    // The scan ends here, and the button must recover without another reloadVoices().
    pump();
    EXPECT_EQ(pane->rescanButton->text().toStdString(), "Find again");
    EXPECT_TRUE(pane->rescanButton->isEnabled());
}

TEST_F(AgentSettingsPaneTest, SummaryWordingIsEditableOnlyForTheOwnStyleAndSavedCleanWhenEditingEnds) {
    open(allOn().toJSON());
    VoiceSummaryControls& summary = *pane->summary;
    EXPECT_TRUE(summary.customText->isReadOnly());
    EXPECT_FALSE(summary.placeholder->isHidden());

    // The own wording can be edited only in this style, and the choice is saved at once, before
    // any text is typed.
    choose(summary.stylePopup, 3);  // "Write my own"
    EXPECT_EQ(saved()["voiceSummary"]["style"], "custom");
    EXPECT_FALSE(summary.customText->isReadOnly());

    // 600 characters pasted, each two UTF-16 units: the first 500 stay whole.
    std::string pasted;
    // Each of these characters is one grapheme, two UTF-16 units and four bytes. A limit counted
    // in UTF-16 units would keep 250 of them, and one counted in bytes 125.
    for (int i = 0; i < 600; ++i) pasted += "😀";
    summary.customText->setPlainText(QString::fromStdString(pasted));
    const std::string kept = summary.customText->toPlainText().toStdString();
    EXPECT_EQ(platform::Text::graphemeCount(kept), VoiceSummarySettings::kMaxCustomCharacters);
    // 500 characters of four bytes are the first 2000 bytes, so the cut must fall between
    // characters and not inside one.
    EXPECT_EQ(kept, pasted.substr(0, 500 * std::string("😀").size()));
    summary.customText->setPlainText("  say   whether\n tests passed ");
    EXPECT_TRUE(summary.placeholder->isHidden());
    EXPECT_EQ(saved()["voiceSummary"]["custom"], "");  // nothing while typing
    // Sent by hand, because a test window cannot be relied on to have the keyboard focus. Losing
    // the focus is what ends editing and saves the text.
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(summary.customText, &leave);
    // The blanks at both ends are gone, and each inner run of blanks or newlines has become one
    // blank.
    EXPECT_EQ(saved()["voiceSummary"]["custom"], "say whether tests passed");
    EXPECT_EQ(summary.previewLabel->toolTip().toStdString(), VoiceSummary::instruction(bridge->settings().voiceSummary));

    choose(summary.stylePopup, 0);  // another style keeps the wording, read-only
    EXPECT_TRUE(summary.customText->isReadOnly());
    EXPECT_EQ(summary.customText->toPlainText().toStdString(), "say whether tests passed");
    // The hint depends on the text being empty, so it returns even in a style whose text cannot be
    // edited.
    summary.customText->setPlainText("");
    EXPECT_FALSE(summary.placeholder->isHidden());

    // With no selection the first case is read.
    summary.stylePopup->setCurrentIndex(-1);
    EXPECT_EQ(summary.current().style, VoiceSummarySettings::Style::oneLine);
}

TEST_F(AgentSettingsPaneTest, AttentionPhraseResetStoresTheDefault) {
    AgentSettings s = allOn();
    s.needsInputTemplate = "{project}: {result}";
    open(s.toJSON());
    EXPECT_EQ(pane->needsField->text().toStdString(), "{project}: {result}");
    pane->phraseResetButton->click();
    // The default is stored as an empty string and not as its text; the field then shows the
    // default phrase as its placeholder.
    EXPECT_EQ(saved()["needsInputTemplate"], "");
    EXPECT_TRUE(pane->needsField->text().isEmpty());
    EXPECT_EQ(pane->needsField->placeholderText().toStdString(), AgentPhrase::defaultNeedsTemplate());
    // Blanks alone are trimmed to an empty string, so they mean the default too and do not become
    // a silent phrase.
    pane->needsField->setText("   ");
    Q_EMIT pane->needsField->editingFinished();
    EXPECT_EQ(saved()["needsInputTemplate"], "");
}

TEST_F(AgentSettingsPaneTest, ClearAllEmptiesTheScrapFileWithoutAsking) {
    const auto scraps = home() / ".config/velmora-qor/scraps.json";
    // The extra "other" key must survive the clearing: only the list of scraps is replaced, not
    // the whole file.
    writeText(scraps, R"({"attachments": [], "scraps": [{"id": "a", "session": "s", "project": "web", "time": 1,
        "msg": "m1", "start": 0, "end": 4, "text": "keep"}], "other": 1})");
    // No cards are attached to the bridge in this test, so there is no running store and the
    // scraps exist just in the file.
    open(allOn().toJSON());
    // Starts after the window is open, so the log holds only what the click writes and can be
    // compared line for line.
    testing::LogCapture log;
    pane->scrapClearButton->click();
    const json file = json::parse(readText(scraps), nullptr, false);
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["scraps"], json::array());
    EXPECT_EQ(file["other"], 1);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"스크랩 모두 지우기"}));
}

TEST_F(AgentSettingsPaneTest, ClearAllEmptiesTheRunningCardsScrapsSoNoLaterSaveBringsThemBack) {
    testing::FakeCardScreens screens;
    AnswerCardCenterSettings settings;
    settings.scrapsURL = home() / "scraps.json";
    // The card factory returns null because no card is shown in this test; only the scrap store of
    // the center is used.
    auto center = AnswerCardCenter::create([](AnswerEntry, double, AnswerCardStyle) { return nullptr; }, screens,
                                           CardReplyHub::create(), settings);
    CardScrap scrap;
    scrap.id = "a";
    scrap.session = "s";
    scrap.text = "keep";
    // Added before onChange is set, so the counter below sees the clearing alone.
    center->scrapStore().add(scrap);
    int changes = 0;
    center->scrapStore().onChange = [&] { ++changes; };
    open(allOn().toJSON());
    // Comes after open(), because open() creates the bridge that the cards are attached to.
    bridge->setCards(center);

    pane->scrapClearButton->click();
    EXPECT_FALSE(center->scrapStore().last().has_value());
    EXPECT_EQ(changes, 1);  // the cards hear of it and drop their highlights
    // This save writes out what the store holds in memory. If the button had emptied only the
    // file, the scrap "a" would be back in it now.
    center->scrapStore().rememberAttachments({"/tmp/x"});  // a later save of the same store
    const json file = json::parse(readText(home() / "scraps.json"), nullptr, false);
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file["scraps"], json::array());
    // Detached while the center and the screens still exist; both are locals of this test, but the
    // bridge lives until the fixture is destroyed.
    bridge->setCards(nullptr);
}

TEST_F(AgentSettingsPaneTest, CodexFolderIsChosenAndShownWithATilde) {
    open(allOn().toJSON());
    EXPECT_EQ(pane->folderLabel->text().toStdString(), "~");  // no folder yet: the home folder
    // A cancelled chooser must leave the stored folder as it was, here empty.
    chosenFolder = std::nullopt;
    pane->chooseFolderButton->click();
    EXPECT_EQ(saved()["codexWorkdir"], "");
    std::filesystem::create_directories(home() / "work/web");
    chosenFolder = (home() / "work/web").string();
    pane->chooseFolderButton->click();
    // The full path is stored; the tilde is used only in the label, where the home folder is
    // shortened.
    EXPECT_EQ(saved()["codexWorkdir"], chosenFolder);
    EXPECT_EQ(pane->folderLabel->text().toStdString(), "~/work/web");
    // While no folder was stored, the chooser opened in the home folder.
    EXPECT_EQ(folderStarts.back(), home().string());
}

TEST_F(AgentSettingsPaneTest, LinkButtonsFollowTheStatusAndALinkOperationRunsOnce) {
    open(allOn().toJSON());
    // Unknown at first: Connect is shown, disabled, and a check runs; no CLI found.
    EXPECT_EQ(link.status().kind, ClaudeLinkStatus::Kind::notConnected);
    EXPECT_FALSE(pane->connectButton->isHidden());
    EXPECT_TRUE(pane->connectButton->isEnabled());
    EXPECT_TRUE(pane->disconnectButton->isHidden());
    EXPECT_EQ(pane->statusLabel->text().toStdString(), "Not connected");

    installFakeClaude("1.4.0");
    // The link does not notice the new script by itself: refresh() starts the check, and pump()
    // brings its result into the labels.
    link.refresh();
    pump();
    EXPECT_EQ(pane->statusLabel->text().toStdString(), "Connected · plugin 1.4.0");
    EXPECT_TRUE(pane->connectButton->isHidden());
    EXPECT_FALSE(pane->disconnectButton->isHidden());

    testing::LogCapture log;
    disconnectError = InstallError{InstallError::Kind::claudeNotFound, {}};
    pane->disconnectButton->click();
    // The operation has only been started at this point; it runs in pump(), so the busy state can
    // be seen in between.
    EXPECT_TRUE(pane->busy);
    EXPECT_FALSE(pane->disconnectButton->isEnabled());
    // The direct call gets past the disabled button, so the busy flag itself must turn it away.
    // The count of one disconnect below proves that.
    pane->disconnect();  // ignored while one runs
    pump();
    EXPECT_EQ(disconnects, 1);
    EXPECT_FALSE(pane->busy);
    const std::string failure = UIStrings::t(LKey::agentConnectFailFmt, UIStrings::t(LKey::agentClaudeNotFound));
    EXPECT_EQ(pane->resultLabel->text().toStdString(), failure);
    EXPECT_FALSE(pane->resultLabel->isHidden());
    const auto lines = log.lines();
    // The log text is Korean whatever the interface language is, while the reason inside it comes
    // from the interface texts, English here.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Claude Code 플러그인 해제 실패: " + UIStrings::t(LKey::agentClaudeNotFound)),
              lines.end());

    // A connect without the plug-in inside the application fails with that reason, in orange.
    std::filesystem::remove(home() / "bin/claude");
    // With the script gone the new check reports no connection, and the connect button comes back.
    link.refresh();
    pump();
    ASSERT_FALSE(pane->connectButton->isHidden());
    pane->connectButton->click();
    // The message of the failed disconnect is cleared as soon as the next operation starts, so it
    // cannot be taken for the result of this one.
    EXPECT_TRUE(pane->resultLabel->text().isEmpty());
    pump();
    EXPECT_FALSE(pane->busy);
    // Formatting with an empty reason leaves the fixed part of the message. The result must start
    // with it and be longer, which shows that some reason follows without fixing its wording.
    const std::string prefix = UIStrings::t(LKey::agentConnectFailFmt, std::string());
    EXPECT_EQ(pane->resultLabel->text().toStdString().find(prefix), 0u);
    EXPECT_GT(pane->resultLabel->text().toStdString().size(), prefix.size());
    EXPECT_NE(pane->resultLabel->styleSheet().toStdString().find("#FF9500"), std::string::npos);
}

}  // namespace
}  // namespace qor
