/*
 * Checks the status menu by performing its items and comparing the resulting titles, check marks,
 * alerts and calls to the core. Each test prepares the fixture's core, microphones, cards or
 * links, launches the shell, then acts through the delegate. Calls to the core are read from the
 * shared trace in order, so tests clear it just before the action they judge. Dialogs are answered
 * by the answer callback, whose return value is the index of the pressed button. Settings changed
 * directly on the core after a launch reach the menu only when a test reopens it, rebuilds it or
 * refreshes its checks.
 */
#include "app/app_delegate.h"

#include "shell_test_support.h"
#include "support/log_capture.h"
#include "ui/menu.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::ShellTest;
using ui::Menu;
using ui::MenuItem;

// Looks a submenu up by its plain title; the " ▸" seen in visibleLines() is added by that listing
// and is not part of the title.
Menu& submenu(AppDelegate& delegate, const std::string& title) {
    MenuItem* item = delegate.statusMenu()->itemWithTitle(title);
    EXPECT_NE(item, nullptr) << title;
    return *item->submenu();
}

MenuItem& itemTitled(Menu& menu, const std::string& title) {
    MenuItem* item = menu.itemWithTitle(title);
    EXPECT_NE(item, nullptr) << title;
    return *item;
}

TEST_F(ShellTest, TheMenuHasItsFixedItemsInOrder) {
    launch();
    // In this listing parentheses mark a disabled item, "---" a separator and "▸" an item with a
    // submenu.
    EXPECT_EQ(delegate->statusMenu()->visibleLines(),
              std::vector<std::string>({"(Loading model…)", "---", "Settings…", "---", "Engine ▸", "Language ▸",
                                        "Microphone ▸", "Auto Return ▸", "---", "Recent Phrases ▸", "---", "Quit"}));
    EXPECT_EQ(delegate->statusItem()->title(), "⏳");
    delegate->statusMenu()->itemWithTitle("Quit")->perform();
    EXPECT_EQ(trace->back(), "terminate");
}

TEST_F(ShellTest, EngineItemsCheckTheSavedEngineAndSwitchByHand) {
    struct Case {
        const char* saved;
        const char* checked;
    };
    // The unknown name shows the fallback: a saved engine the menu does not know is shown as
    // Whisper turbo, not as an engine list without a check.
    const Case cases[] = {{"qwen3Fast", "Qwen3-ASR 0.6B (고속)"}, {"velmoraV1", "벨모라 V2.1 (한국어 정확)"},
                          {"no-such-engine", "Whisper turbo"}, {"cloud", "Cloud (My API Key)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        core.current.engineType = c.saved;
        launch();
        Menu& engines = submenu(*delegate, "Engine");
        std::vector<std::string> titles;
        for (const auto& item : engines.items()) {
            // Hidden items are left out of the comparison, so the list below states what the user
            // can see, in order.
            if (item->hidden || item->isSeparator()) continue;
            titles.push_back(item->title);
            EXPECT_EQ(item->checked, item->title == c.checked) << item->title;
        }
        EXPECT_EQ(titles, std::vector<std::string>({"Whisper turbo", "Qwen3-ASR 1.7B (정확)", "Qwen3-ASR 0.6B (고속)",
                                                    "벨모라 V2.1 (한국어 정확)", "벨모라 Fast (한국어 고속)", "Cloud (My API Key)"}));
        // The shell is dropped so that the next case's launch builds its menu from the newly saved
        // engine.
        delegate.reset();
    }
    // The last case left "cloud" saved, so the switch below starts from the cloud engine.
    launch();
    trace->clear();
    itemTitled(submenu(*delegate, "Engine"), "벨모라 Fast (한국어 고속)").perform();
    // The choice is marked as made by hand before the switch itself is requested.
    EXPECT_EQ(*trace, std::vector<std::string>({"markEngineManuallyChosen", "switchEngine velmoraFast"}));
    EXPECT_TRUE(itemTitled(submenu(*delegate, "Engine"), "벨모라 Fast (한국어 고속)").checked);
    EXPECT_FALSE(itemTitled(submenu(*delegate, "Engine"), "Whisper turbo").checked);
}

TEST_F(ShellTest, TheCloudItemLeadsToTheCloudPaneAndSwitchesNothing) {
    std::vector<std::string> shown;
    struct Window final : SettingsWindowLink {
        std::vector<std::string>* shown;
        explicit Window(std::vector<std::string>* shown) : shown(shown) {}
        void setCallbacks(SettingsWindowCallbacks) override {}
        void show() override { shown->push_back("window"); }
        void showCloudPane() override { shown->push_back("cloud pane"); }
        bool isWindowVisible() const override { return !shown->empty(); }
        void reloadEngineControls() override {}
        void reloadWakeWordControl() override {}
        void reloadInputModeControl() override {}
    };
    // The factory has to be in place before launch(), and it hands the window a pointer to the
    // list the test reads.
    options.links.makeSettingsWindow = [&](DictationCore&) { return std::make_unique<Window>(&shown); };
    core.current.engineType = "whisper";
    launch();
    trace->clear();
    MenuItem& cloud = itemTitled(submenu(*delegate, "Engine"), "Cloud (My API Key)");
    EXPECT_FALSE(cloud.checked);
    cloud.perform();
    EXPECT_EQ(shown, std::vector<std::string>({"cloud pane"}));
    EXPECT_TRUE(trace->empty()) << "no switch without the pane's key and server";
    EXPECT_TRUE(itemTitled(submenu(*delegate, "Engine"), "Whisper turbo").checked);
    // The check follows the engine the core reports, not the click: the same item stayed unchecked
    // after perform() and becomes checked only through this callback.
    core.callbacks.onEngineChanged(EngineType::cloud);
    EXPECT_TRUE(cloud.checked);
    EXPECT_FALSE(itemTitled(submenu(*delegate, "Engine"), "Whisper turbo").checked);
}

TEST_F(ShellTest, LanguagesListTwentyOneChoicesAndSuggestWhisperOnce) {
    core.current.language = "en";
    launch();
    Menu& languages = submenu(*delegate, "Language");
    ASSERT_EQ(languages.count(), 21u);
    EXPECT_EQ(languages.item(0)->title, "한국어");
    EXPECT_TRUE(itemTitled(languages, "English").checked);
    core.suggestWhisperFor = "es";
    answer = [](ui::Alert&) { return 0; };  // "Switch to Whisper"
    trace->clear();
    itemTitled(languages, "Español").perform();
    // The order matters here: the language is set first, the hint is marked as shown next, and the
    // engine switches only after the alert's first button was chosen.
    EXPECT_EQ(*trace, std::vector<std::string>({"setLanguage es", "markEngineHintShown es", "switchEngine whisper"}));
    EXPECT_EQ(alerts, std::vector<std::string>({"This language is more accurate with the Whisper engine"}));
    EXPECT_TRUE(itemTitled(languages, "Español").checked);
    EXPECT_FALSE(itemTitled(languages, "English").checked);
    EXPECT_TRUE(itemTitled(submenu(*delegate, "Engine"), "Whisper turbo").checked);
    // "Keep Qwen3" changes nothing further.
    answer = nullptr;
    // The core still suggests Whisper for "es", so picking Español marks the hint again; without
    // an answer callback the dialog does not lead to a switch.
    trace->clear();
    itemTitled(languages, "Español").perform();
    EXPECT_EQ(*trace, std::vector<std::string>({"setLanguage es", "markEngineHintShown es"}));
}

TEST_F(ShellTest, TheMicrophoneMenuShowsBothChoicesWithTheirChecks) {
    addMic("uid-a", "Desk Mic");
    addMic("uid-b", "Headset");
    addMic("uid-c", "Webcam");
    struct Case {
        const char* name;
        std::optional<std::string> primary;
        std::optional<std::string> backup;
        std::string inUse;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"system default",
         std::nullopt,
         std::nullopt,
         "",
         {"(1st choice)", "  Desk Mic", "  Headset", "  Webcam", "  ✓ System Default", "---", "🔄 Refresh"}},
        {"first choice only",
         "uid-b",
         std::nullopt,
         "",
         {"(1st choice)", "  Desk Mic", "  ✓ Headset", "  Webcam", "  System Default", "---",
          "(2nd choice (if 1st fails))", "  Desk Mic", "  Webcam", "  ✓ None (system default)", "---", "🔄 Refresh"}},
        {"both, with a stand-in in use",
         "uid-b",
         "uid-c",
         "Webcam",
         {"(1st choice)", "  Desk Mic", "  ✓ Headset", "  Webcam", "  System Default", "---",
          "(2nd choice (if 1st fails))", "  Desk Mic", "  ✓ Webcam", "  None (system default)", "---",
          "Swap 1st ↔ 2nd", "(In use now: Webcam)", "---", "🔄 Refresh"}},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.current.inputDeviceUID = c.primary;
        core.current.inputDeviceFallbackUID = c.backup;
        core.fallbackName = c.inUse;
        // The choices were changed behind the shell's back, so opening the menu is what brings the
        // device list up to date; one launch serves all cases.
        delegate->statusMenu()->willOpen();
        EXPECT_EQ(delegate->deviceSubmenu()->visibleLines(), c.lines);
    }
}

TEST_F(ShellTest, MicrophoneActionsKeepTheTwoChoicesApart) {
    addMic("uid-a", "Desk Mic");
    addMic("uid-b", "Headset");
    core.current.inputDeviceUID = "uid-a";
    core.current.inputDeviceFallbackUID = "uid-b";
    launch();
    Menu& devices = *delegate->deviceSubmenu();
    trace->clear();
    // Picked by position because Headset is listed in both sections: index 0 is the heading, 1 is
    // Desk Mic and 2 is Headset in the first section.
    devices.item(2)->perform();  // "Headset" as first choice: it was the second choice
    // The second choice is emptied before Headset becomes first, so the pair never ends up naming
    // the same microphone twice.
    EXPECT_EQ(*trace, std::vector<std::string>({"setFallbackInputDevice (none)", "setInputDevice uid-b"}));

    // The previous pick changed the choices, so both are set back by hand and the menu is rebuilt
    // to match before the swap is tried.
    core.current.inputDeviceUID = "uid-a";
    core.current.inputDeviceFallbackUID = "uid-b";
    delegate->buildDeviceMenu();
    trace->clear();
    itemTitled(*delegate->deviceSubmenu(), "Swap 1st ↔ 2nd").perform();
    EXPECT_EQ(*trace, std::vector<std::string>({"setFallbackInputDevice uid-a", "setInputDevice uid-b"}));

    // The system default as first choice leaves nothing for a second choice to stand in for.
    trace->clear();
    // This title is found only in the first section; the matching entry of the second one reads
    // "None (system default)".
    itemTitled(*delegate->deviceSubmenu(), "System Default").perform();
    EXPECT_EQ(*trace, std::vector<std::string>({"setFallbackInputDevice (none)", "setInputDevice (default)"}));
    EXPECT_EQ(delegate->deviceSubmenu()->visibleLines().back(), "🔄 Refresh");
}

TEST_F(ShellTest, AutoEnterChecksFollowTheSavedDelay) {
    struct Case {
        double saved;
        const char* checked;
        const char* customTitle;
    };
    // A saved delay that equals a preset checks that preset and leaves the custom title bare. 2.5
    // and 7.25 match none, so no preset is checked, and the custom item takes the check and shows
    // the number. -1.0 is the stored form of Off, distinct from 0.0, which is Immediate.
    const Case cases[] = {
        {-1.0, "Off", "Custom…"},         {0.0, "Immediate", "Custom…"}, {0.5, "0.5 s", "Custom…"},
        {2.0, "2 s", "Custom…"},          {2.5, nullptr, "Custom… (2.5 s)"},
        {7.25, nullptr, "Custom… (7.25 s)"},
    };
    launch();
    Menu& enter = submenu(*delegate, "Auto Return");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        core.current.autoEnterDelay = c.saved;
        delegate->refreshEnterChecks();
        for (std::size_t i = 0; i < 6; ++i) {
            // The null test comes first because a custom value has no preset title, and comparing
            // a string with a null pointer is undefined.
            EXPECT_EQ(enter.item(i)->checked, c.checked && enter.item(i)->title == c.checked) << enter.item(i)->title;
        }
        EXPECT_EQ(delegate->enterCustomItem()->title, c.customTitle);
        EXPECT_EQ(delegate->enterCustomItem()->checked, c.checked == nullptr);
    }
    core.current.autoEnterDelay = 2.5;
    // Leaving a custom value for a preset has to clear the number from the custom title as well as
    // move the check.
    itemTitled(enter, "1 s").perform();
    EXPECT_EQ(core.current.autoEnterDelay, 1.0);
    EXPECT_TRUE(itemTitled(enter, "1 s").checked);
    EXPECT_EQ(delegate->enterCustomItem()->title, "Custom…");
}

TEST_F(ShellTest, TheCustomDelayDialogAcceptsOnlyZeroToTen) {
    struct Case {
        const char* typed;
        std::optional<double> applied;
    };
    // A decimal comma counts as a point, surrounding blanks are ignored and both ends of the range
    // are accepted. Trailing letters are refused, and so are inf and nan, which common number
    // parsers would accept. -1 is refused too, although it is the stored value for Off: that state
    // is reached through its own menu item.
    const Case cases[] = {
        {"2,5", 2.5}, {" 0 ", 0.0}, {"10", 10.0}, {"1.5\n", 1.5},
        {"10.1", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"soon", std::nullopt},
        {"inf", std::nullopt}, {"nan", std::nullopt}, {"2.5s", std::nullopt},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // 3.0 is not among the typed values, so an applied value and an untouched one cannot be
        // confused.
        core.current.autoEnterDelay = 3.0;
        alerts.clear();
        // The same callback serves both alerts. Only the first carries a line edit, so the cast
        // tells the entry dialog from the range alert that may follow it.
        answer = [&](ui::Alert& alert) {
            if (auto* field = dynamic_cast<QLineEdit*>(alert.accessoryView())) {
                field->setText(QString::fromStdString(c.typed));
                return 0;  // Save
            }
            return 0;  // OK of the range alert
        };
        delegate->editEnterCustom();
        if (c.applied) {
            EXPECT_EQ(core.current.autoEnterDelay, *c.applied);
            EXPECT_EQ(alerts, std::vector<std::string>({"Custom Auto Return Delay"}));
        } else {
            EXPECT_EQ(core.current.autoEnterDelay, 3.0);
            // Exactly two alerts are expected: after a refusal the entry dialog does not open a
            // second time.
            EXPECT_EQ(alerts, std::vector<std::string>(
                                  {"Custom Auto Return Delay", "Enter a number between 0.0 and 10.0 seconds."}));
        }
    }
}

TEST_F(ShellTest, TheCustomDelayFieldStartsWithOnlyACustomSavedValue) {
    struct Case {
        double saved;
        const char* prefilled;
    };
    // 1.0 and -1.0 have menu items of their own, "1 s" and Off, so they are not offered as custom
    // values.
    const Case cases[] = {{2.5, "2.5"}, {1.0, ""}, {-1.0, ""}, {0.25, "0.25"}};
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        core.current.autoEnterDelay = c.saved;
        std::string seen;
        answer = [&](ui::Alert& alert) {
            seen = static_cast<QLineEdit*>(alert.accessoryView())->text().toStdString();
            // Cancelling must leave the saved delay alone, which the last check of the loop
            // confirms.
            return 1;  // Cancel
        };
        delegate->editEnterCustom();
        EXPECT_EQ(seen, c.prefilled);
        EXPECT_EQ(core.current.autoEnterDelay, c.saved);
    }
}

TEST_F(ShellTest, ThePerApplicationItemFlipsTheEffectiveStateAndHidesForItself) {
    desktop.installApplication("com.example.editor", "Editor");
    launch();
    desktop.activateBundle("com.example.editor");
    pump();
    // The general delay is off, so the item starts unchecked and performing it has to ask for the
    // opposite, "on", for this one application.
    core.current.autoEnterDelay = -1.0;
    delegate->statusMenu()->willOpen();
    MenuItem& item = *delegate->enterAppItem();
    EXPECT_FALSE(item.hidden);
    EXPECT_EQ(item.title, "Auto Enter in “Editor”");
    EXPECT_FALSE(item.checked);
    item.perform();
    EXPECT_EQ(trace->back(), "setAutoEnterForApp com.example.editor on");
    // The item is brought up to date when the menu opens, so the new check is read after another
    // willOpen().
    delegate->statusMenu()->willOpen();
    EXPECT_TRUE(delegate->enterAppItem()->checked);

    // This is the application's own bundle identifier; with itself in front, there is no other
    // application to offer the setting for.
    desktop.installApplication("com.velmora.qor", "Velmora");
    desktop.activateBundle("com.velmora.qor");
    pump();
    delegate->statusMenu()->willOpen();
    EXPECT_TRUE(delegate->enterAppItem()->hidden);
}

TEST_F(ShellTest, RecentPhrasesAreCutAtFortyCharactersAndLoseTheDroppedMarker) {
    launch();
    EXPECT_EQ(delegate->recentSubmenu()->visibleLines(), std::vector<std::string>({"((none))"}));  // disabled
    // Both sides of the limit: 40 characters stay whole, while the 41st is replaced by an ellipsis
    // after the first 40.
    const std::string forty(40, 'a');
    const std::string fortyOne = std::string(40, 'b') + "c";
    delegate->updateRecent({"⚠️ 안녕하세요", forty, fortyOne});
    const auto lines = delegate->recentSubmenu()->visibleLines();
    EXPECT_EQ(lines, std::vector<std::string>({"⚠️ 안녕하세요 ▸", forty + " ▸", std::string(40, 'b') + "… ▸"}));
    Menu& first = *delegate->recentSubmenu()->item(0)->submenu();
    // The warning marker belongs to the title only. Copying yields the bare phrase, and the rule
    // dialog below offers the same bare text as the wrong spelling.
    itemTitled(first, "Copy").perform();
    EXPECT_EQ(desktop.stringForType().value_or(""), "안녕하세요");

    std::string offeredWrong;
    answer = [&](ui::Alert& alert) {
        // The two fields are found by object name. "from" is only read, to see what was prefilled,
        // and "to" is the one the test fills in.
        offeredWrong = alert.accessoryView()->findChild<QLineEdit*>("from")->text().toStdString();
        alert.accessoryView()->findChild<QLineEdit*>("to")->setText("안녕");
        return 0;
    };
    testing::LogCapture log;
    itemTitled(first, "Create Replacement Rule…").perform();
    EXPECT_EQ(offeredWrong, "안녕하세요");
    EXPECT_EQ(core.current.userDictionary.at("안녕하세요"), "안녕");
    EXPECT_EQ(log.lines(), std::vector<std::string>({"치환 규칙 등록(수동): 안녕하세요 → 안녕"}));
}

TEST_F(ShellTest, AReplacementRuleMayHaveThirtyCharactersButNotThirtyOne) {
    struct Case {
        std::string wrong;
        bool saved;
    };
    // Three outcomes: 30 characters are saved, 31 are refused with a second alert, and a blank
    // entry closes the dialog with nothing saved and no further message.
    const Case cases[] = {{std::string(30, 'x'), true}, {std::string(31, 'y'), false}, {"   ", false}};
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrong.size());
        core.current.userDictionary.clear();
        alerts.clear();
        answer = [&](ui::Alert& alert) {
            // The "Can’t Save" alert has no accessory view, so the fields are touched only in the
            // entry dialog.
            if (alert.accessoryView()) {
                alert.accessoryView()->findChild<QLineEdit*>("from")->setText(QString::fromStdString(c.wrong));
                alert.accessoryView()->findChild<QLineEdit*>("to")->setText("fix");
            }
            return 0;
        };
        delegate->makeReplacementRule("anything");
        EXPECT_EQ(core.current.userDictionary.size(), c.saved ? 1u : 0u);
        const bool refused = c.wrong.size() == 31;
        EXPECT_EQ(alerts.size(), refused ? 2u : 1u);
        if (refused) {
            EXPECT_EQ(alerts[1], "Can’t Save");
        }
    }
}

TEST_F(ShellTest, RecentAnswersShowOnlyWithTheBridgeOnAndSomethingToList) {
    cards.entries = {{"id-1", "proj · 10:20 · Done"}, {"id-2", "Claude · 10:10 · Fixed"}};
    launch();
    delegate->statusMenu()->willOpen();
    // Two answers are waiting, yet the item stays hidden, because the bridge being on is a
    // condition of its own.
    EXPECT_TRUE(delegate->answersMenuItem()->hidden);  // bridge off, answers or not
    bridge.enabled = true;
    delegate->statusMenu()->willOpen();
    EXPECT_FALSE(delegate->answersMenuItem()->hidden);
    // This reference is used again after later openings, so the test relies on the submenu being
    // refilled in place and not replaced.
    Menu& answers = *delegate->answersMenuItem()->submenu();
    EXPECT_EQ(answers.visibleLines(), std::vector<std::string>({"proj · 10:20 · Done", "Claude · 10:10 · Fixed"}));
    // Items line up with the entries: the second title reshows the card with the second
    // identifier.
    answers.item(1)->perform();
    EXPECT_EQ(cards.reshown, std::vector<std::string>({"id-2"}));
    bridge.placementSaved = true;
    delegate->statusMenu()->willOpen();
    EXPECT_EQ(answers.visibleLines().back(), "Reset card position");
    // The reset entry comes after the answers, so it is reached from the end, whatever their
    // number.
    answers.item(answers.count() - 1)->perform();
    EXPECT_EQ(cards.resets, 1);
    // Both the answers and the saved position are cleared before the item is expected to hide
    // again, this time with the bridge still on.
    cards.entries.clear();
    bridge.placementSaved = false;
    delegate->statusMenu()->willOpen();
    EXPECT_TRUE(delegate->answersMenuItem()->hidden);
}

TEST_F(ShellTest, TheMicrophoneTestReportsItsReading) {
    launch();
    delegate->testMic();
    // testMic() only starts the measurement and leaves its completion with the core. The test
    // stops here if none was left, since calling an empty function would throw.
    ASSERT_TRUE(core.micTestCompletion);
    core.micTestCompletion(MicTestReading{0.0125f, "medium"});
    // No reading at all stands for a failed test and gets an alert of its own.
    core.micTestCompletion(std::nullopt);
    EXPECT_EQ(alerts, std::vector<std::string>({"Microphone Test Result", "Microphone Test Failed"}));
}

}  // namespace
}  // namespace qor
