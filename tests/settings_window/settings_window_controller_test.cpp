/*
 * Drives the settings window controller through the first show, reloads, section changes and
 * closing. Settings reach the controls through reloads, and a reload leaves alone a text field the
 * user has changed unless it is forced. Work the controller puts on the main queue runs in pump(),
 * so where a test calls it decides which of two events comes first. The fixture plays the login
 * item through loginItemEnabled and loginItemRefuses.
 */
#include "settings_window/settings_window_controller.h"

#include "settings/ui_strings.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window_test_support.h"
#include "support/log_capture.h"
#include "ui/window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace qor {
namespace {

class SettingsWindowControllerTest : public testing::SettingsWindowTest {
protected:
    QLineEdit* callWord() const { return controller->controls.callWordField; }
};

TEST_F(SettingsWindowControllerTest, TextBeingTypedSurvivesAReloadButNotAShow) {
    saveSettings([](Settings& s) { s.callWord = "시작해"; });
    makeController({SettingsSection::general});
    controller->show();
    pump();
    ASSERT_NE(callWord(), nullptr);
    EXPECT_EQ(callWord()->text().toStdString(), "시작해");

    callWord()->setText(QStringLiteral("시작해 주세요"));  // typed, not committed
    // Becoming the key window reloads without force. The text differs from what the window last
    // wrote, so it is taken as the user's and kept.
    controller->windowDidBecomeKey();
    EXPECT_EQ(callWord()->text().toStdString(), "시작해 주세요");

    controller->show();  // opening again rewrites every field
    pump();
    EXPECT_EQ(callWord()->text().toStdString(), "시작해");
}

TEST_F(SettingsWindowControllerTest, FieldTheWindowWroteFollowsTheSettingOnANonForcedReload) {
    makeController({SettingsSection::general});
    controller->show();
    pump();
    coordinator->setCallwordConfig("새 호출어", "입력 끝", 15);
    pump();
    // The field still holds what the window wrote, so it counts as untouched and follows the
    // setting even without force.
    controller->reloadFromSettings(false);
    EXPECT_EQ(callWord()->text().toStdString(), "새 호출어");
}

// A field's baseline is the text the window last wrote or was told to accept. An unforced fill
// goes through only while the text equals the baseline: "first" gives way to "second", "typed"
// blocks "third", and once "typed" is the baseline "fourth" goes in. With force the comparison
// does not matter.
TEST_F(SettingsWindowControllerTest, EditGuardWritesUntouchedAndNeverWrittenFields) {
    makeController();
    controller->buildWindow();
    QLineEdit field;
    controller->fillEditable(&field, "first", false);  // no baseline yet: written
    EXPECT_EQ(field.text().toStdString(), "first");
    controller->fillEditable(&field, "second", false);  // untouched: written
    EXPECT_EQ(field.text().toStdString(), "second");
    field.setText(QStringLiteral("typed"));
    controller->fillEditable(&field, "third", false);
    EXPECT_EQ(field.text().toStdString(), "typed");
    controller->noteFieldBaseline(&field);  // committed: counts as loaded
    controller->fillEditable(&field, "fourth", false);
    EXPECT_EQ(field.text().toStdString(), "fourth");
    field.setText(QStringLiteral("typed again"));
    controller->fillEditable(&field, "forced", true);
    EXPECT_EQ(field.text().toStdString(), "forced");
}

TEST_F(SettingsWindowControllerTest, CommittedFieldCountsAsLoaded) {
    makeController();
    controller->buildWindow();
    QLineEdit field;
    std::vector<std::string> commits;
    controller->commitOnEditingEnd(&field, [&] { commits.push_back(field.text().toStdString()); });
    controller->fillEditable(&field, "loaded", true);
    field.setText(QStringLiteral("edited"));
    // setText does not emit this signal, so it is raised by hand. Handling it both runs the commit
    // and makes "edited" the new baseline, which is why the unforced fill below gets through.
    Q_EMIT field.editingFinished();
    EXPECT_EQ(commits, (std::vector<std::string>{"edited"}));
    controller->fillEditable(&field, "from settings", false);
    EXPECT_EQ(field.text().toStdString(), "from settings");
}

TEST_F(SettingsWindowControllerTest, AutoEnterPopupSelectsPresetOrCustomWithItsField) {
    struct Case {
        const char* name;
        double delay;
        int index;
        bool customShown;
        const char* customText;
    };
    // The custom case comes first, so the preset case has to hide a field that was showing and
    // clear its 1.5. Index 6 is the custom entry, 4 the preset of 2 seconds and 0 is off.
    const Case cases[] = {
        {"a delay no preset holds is custom", 1.5, 6, true, "1.5"},
        {"a preset delay hides and empties the custom field", 2.0, 4, false, ""},
        {"off", -1, 0, false, ""},
    };
    makeController({SettingsSection::general});
    controller->show();
    pump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator->setAutoEnterDelay(c.delay);
        pump();
        controller->reloadFromSettings(true);
        EXPECT_EQ(controller->controls.enterPopup->currentIndex(), c.index);
        EXPECT_EQ(controller->controls.enterCustomField->isHidden(), !c.customShown);
        EXPECT_EQ(controller->controls.enterCustomField->text().toStdString(), c.customText);
    }
}

TEST_F(SettingsWindowControllerTest, CloudBatchOnlyLocksTheInputModeUntilTheSwitchIsReported) {
    makeController();
    controller->show();
    pump();
    QComboBox popup;
    popup.addItem(QStringLiteral("All at Once"));
    popup.addItem(QStringLiteral("Real-time"));
    controller->controls.inputModePopup = &popup;
    // Real-time has to be the saved choice, or index 0 further down would show the setting and not
    // the lock.
    ASSERT_TRUE(coordinator->settings().realtimeTyping);
    controller->reloadInputModeControl();
    EXPECT_EQ(popup.currentIndex(), 1);
    EXPECT_TRUE(popup.isEnabled());

    controller->cloudSwitchInFlight = true;
    EXPECT_TRUE(controller->cloudBatchOnly());
    // While the switch is in flight the popup shows index 0 and is locked, but the saved setting
    // stays real-time; that is what lets index 1 come back later.
    controller->reloadInputModeControl();
    EXPECT_EQ(popup.currentIndex(), 0);
    EXPECT_FALSE(popup.isEnabled());

    // This clears the flag and refreshes the popup too, so no separate reload of the input mode
    // follows.
    controller->reloadEngineControls();  // the core reported a finished switch
    EXPECT_FALSE(controller->cloudSwitchInFlight);
    EXPECT_EQ(popup.currentIndex(), 1);
    EXPECT_TRUE(popup.isEnabled());
    // The controller outlives this local popup, so its pointer has to be cleared before the popup
    // is destroyed.
    controller->controls.inputModePopup = nullptr;
}

TEST_F(SettingsWindowControllerTest, ReloadsDoNothingBeforeTheWindowExists) {
    makeController();
    controller->reloadFromSettings(true);
    controller->reloadEngineControls();
    controller->reloadWakeWordControl();
    controller->reloadInputModeControl();
    controller->reloadSpeedPresetControl();
    EXPECT_EQ(controller->window(), nullptr);
    EXPECT_TRUE(panes.empty());
    const SettingsChromeIssues issues = controller->chromeIssues();
    EXPECT_EQ(issues.problems, (std::vector<std::string>{"창이 만들어지지 않음"}));
    EXPECT_TRUE(issues.notes.empty());
}

TEST_F(SettingsWindowControllerTest, LoginItemRemovedOutsideTurnsTheSwitchOffOnTheNextReload) {
    makeController({SettingsSection::general});
    controller->show();
    pump();
    SettingsSwitch* toggle = controller->controls.launchSwitch;
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    const int before = changes;
    loginItemEnabled = false;
    controller->windowDidBecomeKey();
    // The reload only queues the check of the login item; the switch and the setting follow when
    // the queue runs.
    pump();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(coordinator->settings().launchAtLogin);
    EXPECT_EQ(changes, before + 1);
    // Loads the stored settings afresh, to show that the change was saved and not just held in
    // memory.
    EXPECT_FALSE(Settings::load().launchAtLogin);
}

TEST_F(SettingsWindowControllerTest, ReadTakenBeforeAToggleNeverUndoesTheToggle) {
    makeController({SettingsSection::general});
    controller->show();  // queues a read of the login item (enabled)
    SettingsSwitch* toggle = controller->controls.launchSwitch;
    ASSERT_NE(toggle, nullptr);
    // There must be no pump between show and this click: the queued read has yet to report, and
    // its answer, enabled, must not overwrite the newer choice.
    toggle->click();  // the user turns it off before the read reports
    pump();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(coordinator->settings().launchAtLogin);
    EXPECT_FALSE(loginItemEnabled);
}

TEST_F(SettingsWindowControllerTest, RefusedLoginItemChangeFlipsBackWithOneLogLine) {
    makeController({SettingsSection::general});
    controller->show();
    pump();
    SettingsSwitch* toggle = controller->controls.launchSwitch;
    loginItemEnabled = false;
    loginItemRefuses = true;
    // Brings the switch to off first, so that the click below asks for on and can be refused.
    controller->reloadFromSettings(true);
    pump();
    ASSERT_FALSE(toggle->isChecked());
    testing::LogCapture log;
    const int before = changes;
    toggle->click();
    pump();
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(coordinator->settings().launchAtLogin);
    // Two changes: the click turns the setting on, then the refusal turns it off again.
    EXPECT_EQ(changes, before + 2);
    EXPECT_TRUE(log.contains("로그인 시 자동 실행: 요청(켜기) 미반영 — 실제 상태 꺼짐 로 되돌림"));
}

TEST_F(SettingsWindowControllerTest, FirstShowFromTheAccessoryStateRunsTwiceAndLogsTheWindow) {
    // From this state the first pass of show() switches the policy to regular and leaves the
    // window unbuilt; the build waits for the second pass.
    AppActivation::setPolicy(AppActivation::Policy::accessory);
    makeController();
    testing::LogCapture log;
    controller->show();
    EXPECT_EQ(controller->window(), nullptr);  // the second pass comes from the main queue
    EXPECT_EQ(AppActivation::policy(), AppActivation::Policy::regular);
    pump();
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->window()->isVisible());
    EXPECT_TRUE(log.contains("설정 창 구성 완료: host=720x"));
    EXPECT_TRUE(log.contains("설정 창 표시: visible=true"));
    EXPECT_TRUE(log.contains("섹션=general"));
    ASSERT_FALSE(panes.empty());
    EXPECT_TRUE(panes.front()->lastForce);
}

TEST_F(SettingsWindowControllerTest, ASectionChosenBeforeTheFirstShowBuildsTheWindowOpensOnIt) {
    // As the first start's "Open Cloud Settings" does: show, then the section, while the
    // window waits for the second pass.
    AppActivation::setPolicy(AppActivation::Policy::accessory);
    makeController();
    testing::LogCapture log;
    controller->show();
    // The choice has to be remembered while there are no containers to switch, and the build must
    // then start from it.
    controller->showSection(SettingsSection::cloud);
    ASSERT_EQ(controller->window(), nullptr);
    pump();
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_EQ(controller->currentSection(), SettingsSection::cloud);
    EXPECT_FALSE(controller->sectionContainers().at(SettingsSection::cloud)->isHidden());
    EXPECT_TRUE(controller->sectionContainers().at(SettingsSection::general)->isHidden());
    EXPECT_TRUE(log.contains("섹션=cloud")) << log.text();
}

TEST_F(SettingsWindowControllerTest, ClosingReturnsToAccessoryAndReopeningKeepsThePane) {
    makeController();
    controller->show();
    pump();
    controller->showSection(SettingsSection::cloud);
    controller->window()->close();
    EXPECT_EQ(AppActivation::policy(), AppActivation::Policy::accessory);
    for (const testing::SamplePane* pane : panes) EXPECT_EQ(pane->closes, 1);
    controller->show();
    pump();
    EXPECT_EQ(controller->currentSection(), SettingsSection::cloud);
    EXPECT_FALSE(controller->sectionContainers().at(SettingsSection::cloud)->isHidden());
}

TEST_F(SettingsWindowControllerTest, FillPanesGetTheirHeightAndScrolledPanesTheirMeasure) {
    makeController();
    controller->show();
    pump();
    ui::Window* window = controller->window();
    const int top = window->geometry().y();
    controller->showSection(SettingsSection::vocab);
    // The limit never drops under 540. If the screen allowed 500, limit would be 540 and vocab
    // would get 540; at 600 it gets 600, and with more room its full 640.
    const double limit = std::max(controller->maxWindowContentHeight(), 540.0);
    EXPECT_EQ(window->geometry().height(), static_cast<int>(std::min(640.0, limit)));
    EXPECT_EQ(window->geometry().y(), top);  // the top edge stays
    controller->showSection(SettingsSection::general);
    // General is sized by its content. For example, a chrome of 60 and a measure of 420.5 give
    // 480.5, rounded up to 481 and then raised to the minimum of 540.
    const double wanted = std::ceil(controller->sectionChromeHeight() +
                                    controller->measuredSectionHeight(SettingsSection::general));
    EXPECT_EQ(window->geometry().height(), static_cast<int>(std::min(std::max(wanted, 540.0), limit)));
    EXPECT_GT(controller->sectionChromeHeight(), 0);
    // A pane that fills the height has no measure of its own and reports 0; its height comes from
    // the 640 above.
    EXPECT_EQ(controller->measuredSectionHeight(SettingsSection::vocab), 0);
    EXPECT_EQ(window->geometry().width(), 720);
}

TEST_F(SettingsWindowControllerTest, EveryPaneIsBuiltOnceWithTheWindowAndMissingOnesStayEmpty) {
    makeController({SettingsSection::general, SettingsSection::vocab});
    controller->show();
    pump();
    // Two panes but nine containers: a section without a pane still gets an empty one, so lookups
    // by section keep working.
    EXPECT_EQ(panes.size(), 2u);
    EXPECT_EQ(controller->sectionContainers().size(), 9u);
    // General is wrapped in a scroll area; vocab fills the height, so its view serves as the
    // container itself.
    EXPECT_NE(qobject_cast<QScrollArea*>(controller->sectionContainers().at(SettingsSection::general)), nullptr);
    EXPECT_EQ(controller->sectionContainers().at(SettingsSection::vocab), controller->sectionViews().at(SettingsSection::vocab));
    controller->showSection(SettingsSection::cloud);  // no pane: an empty body the check reports
    const SettingsChromeIssues issues = controller->chromeIssues();
    ASSERT_FALSE(issues.problems.empty());
    EXPECT_TRUE(issues.problems.front().starts_with("현재 섹션 폼 프레임 0: cloud"));
    // The check looks at the body of the current section, so leaving the empty one clears the
    // problem.
    controller->showSection(SettingsSection::general);
    EXPECT_TRUE(controller->chromeIssues().problems.empty());
}

}  // namespace
}  // namespace qor
