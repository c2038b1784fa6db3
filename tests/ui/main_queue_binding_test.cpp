/*
 * Checks that work on the main dispatch queue keeps running while a modal alert spins its own
 * nested Qt loop, and then how alerts, windows and panels behave by themselves. The binding tests
 * share a fixture that swaps process-wide state, namely the clock, the dispatch mode and the queue
 * binding, and has to put it back. The other tests need just a QApplication.
 */
#include "ui/alert.h"
#include "ui/ui_application.h"
#include "ui/window.h"

#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/dispatch/repeating_timer.h"
#include "support/qt_test_app.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace qor::ui {
namespace {

using platform::DispatchQueue;
namespace DispatchRuntime = platform::DispatchRuntime;

// Does nothing when no modal widget is open, so a late call is harmless. An alert closed this way
// makes `runModal` return -1.
void closeModal() {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
}

/// Binds the main queue to Qt's loop the way the application does (threaded queues), with a
/// manual clock, and restores the test runtime afterwards.
class MainQueueBindingTest : public ::testing::Test {
protected:
    // The application comes first because a QTimer can start only in a thread that has an event
    // dispatcher.
    void SetUp() override {
        testing::ensureQtApplication();
        platform::Clock::install(&clock);
        DispatchRuntime::setMode(DispatchRuntime::Mode::threaded);
        UIApplication::bindMainQueue();
        // Ends a hung modal loop so a broken binding fails the test instead of blocking it.
        failsafe.setSingleShot(true);
        QObject::connect(&failsafe, &QTimer::timeout, [] { closeModal(); });
        // This timer runs on real time and not on the manual clock, so it fires even when the
        // clock is never advanced.
        failsafe.start(20000);
    }
    // The queue is unbound before it is pumped and before the mode goes back to manual. The clock
    // is uninstalled here because the installed pointer refers to a member that dies with the
    // fixture.
    void TearDown() override {
        UIApplication::unbindMainQueue();
        DispatchRuntime::pumpMain();
        DispatchRuntime::setMode(DispatchRuntime::Mode::manual);
        platform::Clock::install(nullptr);
    }

    platform::ManualClock clock;
    QTimer failsafe;
};

TEST_F(MainQueueBindingTest, AModalAlertKeepsDrainingTheMainQueue) {
    bool ran = false;
    // A zero timer fires once a loop spins, which here is the one inside `runModal`. The block is
    // therefore queued while the alert is open, and only a queue drained by that nested loop can
    // run it.
    QTimer::singleShot(0, [&] {
        DispatchQueue::main().async([&] {
            ran = true;
            closeModal();
        });
    });
    Alert alert;
    alert.messageText = "Modal";
    const int clicked = alert.runModal();
    EXPECT_TRUE(ran);
    EXPECT_EQ(clicked, -1);  // closed without a button
}

TEST_F(MainQueueBindingTest, MainQueueTimersFireWhileAModalAlertIsOpen) {
    int ticks = 0;
    // Time moves a second at a time while the alert is open; each tick reaches the main queue
    // through Qt's loop and re-arms the timer there.
    auto nextSecond = [&] { QTimer::singleShot(0, [&] { clock.advance(1.0); }); };
    // Ticks 1 and 2 each schedule another one-second advance; tick 3 closes the alert, which ends
    // both the chain and `runModal`.
    platform::RepeatingTimer timer(DispatchQueue::main(), 1.0, [&] {
        if (++ticks == 3) closeModal();
        else nextSecond();
    });
    // Starts the chain. Without it the clock would stand still and the alert would stay open until
    // the failsafe closes it.
    nextSecond();
    Alert alert;
    alert.messageText = "Timers";
    (void)alert.runModal();
    EXPECT_EQ(ticks, 3);
}

TEST(AlertTest, AResponderAnswersAndMayFillTheAccessory) {
    testing::ensureQtApplication();
    // The responder's return value becomes the result of `runModal`. The cast below holds because
    // this test installs a QLineEdit as the accessory.
    Alert::setModalResponder([](Alert& alert) {
        EXPECT_EQ(alert.messageText, "Custom");
        static_cast<QLineEdit*>(alert.accessoryView())->setText(QStringLiteral("2,5"));
        return 0;
    });
    Alert alert;
    alert.messageText = "Custom";
    alert.buttons = {"Save", "Cancel"};
    auto field = std::make_unique<QLineEdit>();
    // Ownership moves to the alert, so this raw pointer is good for as long as `alert` lives.
    // Reading it after `runModal` also shows that the accessory outlives the run.
    QLineEdit* input = field.get();
    alert.setAccessoryView(std::move(field));
    EXPECT_EQ(alert.runModal(), 0);
    EXPECT_EQ(input->text().toStdString(), "2,5");
    // The responder is static and would otherwise answer the alerts of later tests.
    Alert::setModalResponder(nullptr);
}

TEST(AlertTest, RendersItsTextsAndButtons) {
    testing::ensureQtApplication();
    Alert alert;
    alert.messageText = "Push-to-Talk Key";
    alert.informativeText = "Press the key you want.";
    alert.buttons = {"Save", "Cancel", "Default (right ⌘)"};
    const QImage picture = alert.render();
    EXPECT_GE(picture.width(), 420);
    EXPECT_GT(picture.height(), 80);
}

TEST(WindowTest, ClosingRunsWillCloseAndKeepsTheWindow) {
    testing::ensureQtApplication();
    Window window(QSize(520, 420));
    int closes = 0;
    window.onWillClose = [&] { ++closes; };
    window.makeKeyAndOrderFront();
    EXPECT_TRUE(window.isVisible());
    // Closing hides the window without destroying it, so its visibility and size can still be
    // read.
    window.close();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(520, 420));
}

TEST(PanelTest, ShowsWithoutActivatingAndCanLetClicksThrough) {
    testing::ensureQtApplication();
    Panel panel(QSize(300, 60));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    panel.setIgnoresMouseEvents(true);
    EXPECT_TRUE(panel.ignoresMouseEvents());
    panel.orderFrontRegardless();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_NE(QApplication::activeWindow(), &panel);
}

}  // namespace
}  // namespace qor::ui
