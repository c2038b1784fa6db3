/*
 * Checks the push-to-talk key from raw key events up to the recorder dialog: which presses reach
 * the core and the bridge, which keys the recorder accepts, and what the dialog shows and saves.
 * Events are built with flags(), down() and up() and delivered through the simulated monitors,
 * either as another application's or as this one's. Results come back through the trace, the
 * core's recorded calls and the label in the alert. Settings in core.current are changed before
 * launch(), and the answer callback, which plays the user while the alert is open, is set before
 * recordPTTKey().
 */
#include "app/ptt_key_handling.h"

#include "app/app_delegate.h"
#include "platform/desktop/key_event_monitors.h"
#include "settings/host_texts.h"
#include "settings/ui_strings.h"
#include "shell_test_support.h"

#include "ui/png_render.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace qor {
namespace {

using platform::MonitoredKeyEvent;
using Kind = MonitoredKeyEvent::Kind;
using testing::ShellTest;

constexpr std::uint64_t kCmd = PTTHotkey::kCommandFlag;
constexpr std::uint64_t kOpt = PTTHotkey::kOptionFlag;
constexpr std::uint64_t kShift = PTTHotkey::kShiftFlag;
// The Command flag says only that some Command key is held. These side bits tell which one, and
// they are what separates the right key from the left.
constexpr std::uint64_t kRightCmdBit = 0x10;
constexpr std::uint64_t kLeftCmdBit = 0x08;
constexpr std::uint16_t kSpace = 49;

// A modifier's event has no direction of its own: press and release are both flagsChanged and
// differ only in what is still held. flags(54, kCmd | kRightCmdBit) is a press of the right
// Command key, flags(54, 0) its release.
MonitoredKeyEvent flags(std::uint16_t code, std::uint64_t held) { return {Kind::flagsChanged, code, held, false}; }
// held is the set of modifiers down at that moment; repeat marks the events a held key goes on
// sending.
MonitoredKeyEvent down(std::uint16_t code, std::uint64_t held, bool repeat = false) {
    return {Kind::keyDown, code, held, repeat};
}
MonitoredKeyEvent up(std::uint16_t code, std::uint64_t held) { return {Kind::keyUp, code, held, false}; }

/// Key events delivered in order, and the push-to-talk calls they must make.
struct SequenceCase {
    const char* name;
    std::vector<MonitoredKeyEvent> events;
    // Compared as a whole, so a call too many or in the wrong order fails the case. An empty list
    // means that the key must do nothing.
    std::vector<std::string> expected;
};

class PTTMonitorTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Only with this trigger does the key drive push-to-talk; the test of the other triggers
        // overrides it.
        core.current.inputTrigger = "button";
    }
    // Runs one case in a shell of its own: launches, delivers the events as another application's,
    // and returns the push-to-talk and bridge calls they caused. Other trace entries are dropped.
    std::vector<std::string> press(const std::vector<MonitoredKeyEvent>& events) {
        launch();
        // Drops what the launch itself has traced, so that just the effects of the events are
        // left.
        trace->clear();
        for (const auto& event : events) keys.deliverToOtherApplication(event);
        std::vector<std::string> edges;
        for (const auto& entry : *trace) {
            // rfind with position 0 can match only at the start, so this takes every entry that
            // begins with "bridge.".
            if (entry == "pttDown" || entry == "pttUp" || entry.rfind("bridge.", 0) == 0) {
                edges.push_back(entry);
            }
        }
        // Comes after the calls are collected, so nothing traced while the delegate goes away gets
        // into the result. The next call can then launch afresh.
        delegate.reset();
        return edges;
    }
};

TEST_F(PTTMonitorTest, TheRightCommandKeyAloneDrivesPushToTalk) {
    // The bridge's hold comes before pttDown and its release after pttUp, so the quick reply stays
    // held for the whole press. When the right key goes up while the left is down, the Command
    // flag is still set and only bit 0x10 has gone: that must count as the release. The left key's
    // events in between must neither start nor end anything. Without side bits, the flag alone
    // decides.
    const SequenceCase cases[] = {
        {"press and release", {flags(54, kCmd | kRightCmdBit), flags(54, 0)}, {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"the left Command key does nothing", {flags(55, kCmd | kLeftCmdBit), flags(55, 0)}, {}},
        {"released while the left key is held",
         {flags(55, kCmd | kLeftCmdBit), flags(54, kCmd | kLeftCmdBit | kRightCmdBit), flags(54, kCmd | kLeftCmdBit),
          flags(55, 0)},
         {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"both held, the left released first",
         {flags(54, kCmd | kRightCmdBit), flags(55, kCmd | kLeftCmdBit | kRightCmdBit), flags(55, kCmd | kRightCmdBit),
          flags(54, 0)},
         {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"a source without side bits uses the Command flag", {flags(54, kCmd), flags(54, 0)},
         {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"key events of other keys are ignored", {down(54, kCmd), up(54, 0), down(kSpace, 0)}, {}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(press(c.events), c.expected);
    }
}

TEST_F(PTTMonitorTest, ACombinationNeedsItsModifiersOnlyToStart) {
    // Set before press(), which launches the shell for each case and so works with the changed
    // hotkey.
    core.current.pttKeyCode = kSpace;
    core.current.pttModifiers = kOpt;
    core.current.pttModifierOnly = false;
    // The start needs Option but tolerates more, such as Shift. The end needs only the key itself:
    // after Option is let go, up(kSpace, 0) still gives pttUp, or the take would stay open.
    // Repeats of a held key must not start a second take.
    const SequenceCase cases[] = {
        {"Option+Space", {down(kSpace, kOpt), up(kSpace, kOpt)}, {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"with Shift as well", {down(kSpace, kOpt | kShift), up(kSpace, kOpt | kShift)}, {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"Space without Option starts nothing", {down(kSpace, 0)}, {}},
        {"auto-repeat does not start again",
         {down(kSpace, kOpt), down(kSpace, kOpt, true), down(kSpace, kOpt, true), up(kSpace, kOpt)},
         {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"released after Option was let go", {down(kSpace, kOpt), flags(58, 0), up(kSpace, 0)},
         {"bridge.holdQuickReply", "pttDown", "pttUp", "bridge.releaseQuickReply"}},
        {"another key with Option", {down(11, kOpt), up(11, kOpt)}, {}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(press(c.events), c.expected);
    }
}

TEST_F(PTTMonitorTest, OtherTriggersIgnoreTheKeyAndOwnWindowsKeepIt) {
    // An unknown trigger name has to behave like the triggers without a key, not like "button".
    for (const char* trigger : {"always", "callword", "nonsense"}) {
        SCOPED_TRACE(trigger);
        core.current.inputTrigger = trigger;
        EXPECT_TRUE(press({flags(54, kCmd | kRightCmdBit), flags(54, 0)}).empty());
    }
    core.current.inputTrigger = "button";
    launch();
    // A press inside the application's own windows takes the local monitor's path, which both
    // starts push-to-talk and gives the event back.
    const auto passed = keys.deliverToThisApplication(flags(54, kCmd | kRightCmdBit));
    ASSERT_TRUE(passed);  // the local monitor hands the event on unchanged
    EXPECT_EQ(passed->keyCode, 54);
    EXPECT_EQ(core.calls("pttDown").size(), 1u);
}

TEST(PTTKeyRecorderTest, AcceptsModifiersAloneAndCombinationsButNoPlainOrReservedKeys) {
    using R = PTTRecorderReaction::Kind;
    struct Case {
        const char* name;
        MonitoredKeyEvent event;
        R kind;
        std::optional<PTTHotkey> captured;
    };
    // Shift does not free a reserved combination: Command+Tab stays blocked with it. Side bits are
    // removed from a captured combination, so kOpt | 0x20 is stored as kOpt. A modifier pressed
    // alone is stored with modifiers 0 and the modifier-only mark, because its key code already
    // names it.
    const Case cases[] = {
        {"Space alone", down(kSpace, 0), R::plainKeyBlocked, std::nullopt},
        {"Command+Q", down(12, kCmd), R::reservedBlocked, std::nullopt},
        {"Command+Space", down(kSpace, kCmd), R::reservedBlocked, std::nullopt},
        {"Command+Tab", down(48, kCmd | kShift), R::reservedBlocked, std::nullopt},
        {"Command+K", down(40, kCmd), R::captured, PTTHotkey{40, kCmd, false}},
        {"Option+Space", down(kSpace, kOpt | 0x20), R::captured, PTTHotkey{kSpace, kOpt, false}},
        {"Control+Q is not reserved", down(12, PTTHotkey::kControlFlag), R::captured,
         PTTHotkey{12, PTTHotkey::kControlFlag, false}},
        {"right Option pressed", flags(61, kOpt | 0x40), R::captured, PTTHotkey{61, 0, true}},
        {"Fn pressed", flags(63, PTTHotkey::kFunctionFlag), R::captured, PTTHotkey{63, 0, true}},
        {"Caps Lock", flags(57, PTTHotkey::kCapsLockFlag), R::ignored, std::nullopt},
        {"a modifier released", flags(54, 0), R::ignored, std::nullopt},
        {"key up", up(40, kCmd), R::ignored, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // react() gets one event and no earlier state, so each case stands alone.
        const auto reaction = PTTKeyRecorder::react(c.event);
        EXPECT_EQ(reaction.kind, c.kind);
        // A key is handed over only with the captured result; blocked and ignored events must
        // carry none.
        EXPECT_EQ(reaction.captured, c.captured);
    }
}

class PTTRecorderDialogTest : public ShellTest {
protected:
    /// Runs the dialog: while it is open the given keys reach the application, then `button`.
    std::string record(const std::vector<MonitoredKeyEvent>& events, int button) {
        launch();
        std::string label;
        // Runs inside recordPTTKey() while the alert is open, so it can send keys to the dialog's
        // monitor and then choose the button by its index. In these tests 0 saves, 1 cancels and 2
        // restores the default.
        answer = [&](ui::Alert& alert) {
            for (const auto& event : events) {
                // An empty result means that the dialog's monitor has swallowed the key. If it
                // were passed on, it could operate the alert instead of being recorded.
                EXPECT_FALSE(keys.deliverToThisApplication(event)) << "a key reached the alert";
            }
            // The text is copied here, while the alert and its label are known to exist.
            label = static_cast<QLabel*>(alert.accessoryView())->text().toStdString();
            return button;
        };
        // Leaves only calls made by the dialog, so an earlier record() in the same test does not
        // count either.
        trace->clear();
        delegate->recordPTTKey();
        return label;
    }
};

TEST_F(PTTRecorderDialogTest, SavesTheLastAcceptedKeyAndRefusalsKeepIt) {
    // Command+K is accepted, Space alone is refused and Caps Lock is ignored. The label therefore
    // shows the refusal, while the key to be saved is still Command+K.
    const std::string label = record({down(40, kCmd), down(kSpace, 0), flags(57, PTTHotkey::kCapsLockFlag)}, 0);
    EXPECT_EQ(label, "A plain key alone isn’t allowed — press it with a modifier");
    // The number after the slash is the Command flag in decimal: 1048576 is 0x100000.
    EXPECT_EQ(core.calls("setPTTHotkey"), std::vector<std::string>({"setPTTHotkey 40/1048576"}));
    EXPECT_EQ(alerts, std::vector<std::string>({"Push-to-Talk Key"}));
    EXPECT_EQ(keys.monitorCount(), 2u);  // the dialog's monitor is gone, the two shell ones stay
}

TEST_F(PTTRecorderDialogTest, DefaultRestoresTheRightCommandKeyAndCancelOrNoKeyChangeNothing) {
    record({down(40, kCmd)}, 2);
    // Command+K was pressed first, but the third button overrides it with key 54, no modifiers,
    // modifier only.
    EXPECT_EQ(core.calls("setPTTHotkey"), std::vector<std::string>({"setPTTHotkey 54/0/modifierOnly"}));
    delegate.reset();
    record({down(40, kCmd)}, 1);
    EXPECT_TRUE(core.calls("setPTTHotkey").empty());
    delegate.reset();
    // Saving without having pressed a key must leave the hotkey as it is, instead of storing an
    // empty one.
    record({}, 0);
    EXPECT_TRUE(core.calls("setPTTHotkey").empty());
}

TEST_F(PTTRecorderDialogTest, ThePictureShowsTheMessageTheWaitingLabelAndThreeButtons) {
    launch();
    QImage picture;
    std::string body;
    std::vector<std::string> buttons;
    // Everything is copied out while the alert is open and checked after the dialog has returned.
    answer = [&](ui::Alert& alert) {
        picture = alert.render();
        body = alert.informativeText;
        buttons = alert.buttons;
        return 1;
    };
    delegate->recordPTTKey();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(ui::PNGRender::write(picture, testing::picturePath("ptt_recorder_alert.png")));
    EXPECT_GE(picture.width(), 420);
    // The wording is checked only where the host uses the Linux key names; the picture and its
    // width are checked on every host.
    if (HostTexts::kLinuxDesktop) {
        // The desktop's names of the keys, not the Mac's symbols.
        EXPECT_EQ(buttons.back(), "Default (Right Super)");
        EXPECT_NE(body.find("right Super, right Alt"), std::string::npos) << body;
        EXPECT_NE(body.find("Current: Right Super"), std::string::npos) << body;
        for (const char* macOnly : {"⌘", "⌥", "Fn"}) EXPECT_EQ(body.find(macOnly), std::string::npos) << macOnly;
    }
}

// The label takes the size its text needs: every message the recorder shows is there whole, in
// English and in a language whose messages run long.
TEST_F(PTTRecorderDialogTest, TheLabelHoldsEachOfItsMessagesWhole) {
    for (const char* language : {"en", "de", "fr"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(UIStrings::setUILanguage(language));
        // The shell is launched anew after the switch, so the dialog is built in the language
        // under test.
        delegate.reset();
        launch();
        const PTTHotkey rightOption{61, 0, true};
        const std::vector<std::string> messages = {
            UIStrings::t(LKey::pttWaiting), UIStrings::t(LKey::pttPlainKeyBlocked), UIStrings::t(LKey::pttReservedBlocked),
            UIStrings::t(LKey::pttSelectedFmt, rightOption.localizedDisplayString())};
        answer = [&](ui::Alert& alert) {
            auto* label = static_cast<QLabel*>(alert.accessoryView());
            for (const std::string& message : messages) {
                SCOPED_TRACE(message);
                // The messages are put straight into the dialog's own label, without any key
                // events. render() comes before the measuring, so that the layout has taken up the
                // new text.
                label->setText(QString::fromStdString(message));
                const QImage picture = alert.render();
                EXPECT_FALSE(picture.isNull());
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the text is cut below";
                // Measures the text on its own, wrapped at the label's width and with 10000 as a
                // height it will not reach. A single word wider than the label cannot wrap and
                // shows up as a greater width.
                const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                                       Qt::AlignCenter | Qt::TextWordWrap, label->text());
                EXPECT_LE(needed.width(), label->width()) << "the text is cut at the sides";
                EXPECT_LE(needed.height(), label->height());
                // Of the four messages only the refusal of a plain key is written out as a
                // picture, one for each language.
                if (message == messages[1]) {
                    EXPECT_TRUE(ui::PNGRender::write(
                        picture, testing::picturePath(std::string("ptt_recorder_refusal_") + language + ".png")));
                }
            }
            return 1;
        };
        delegate->recordPTTKey();
    }
    // Other tests here compare English texts, such as the "Selected: " below, so English is put
    // back.
    ASSERT_TRUE(UIStrings::setUILanguage("en"));
}

TEST_F(PTTRecorderDialogTest, TheLabelShowsTheSelectedKey) {
    // The side bit 0x40 is not part of the stored key, so the label must read the same as for a
    // plain {61, 0, true}. Cancel does not matter here, as the label is read before the button is
    // returned.
    const std::string label = record({flags(61, kOpt | 0x40)}, 1);
    const PTTHotkey rightOption{61, 0, true};
    EXPECT_EQ(label, "Selected: " + rightOption.localizedDisplayString());
}

}  // namespace
}  // namespace qor
