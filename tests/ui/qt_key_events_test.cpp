/*
 * Checks how Qt key events are translated into the platform's monitored key events and offered to
 * local monitors before a widget sees them. Ordinary keys map to a code plus modifier flags.
 * Modifier keys also report which side is down, which needs memory between calls, so the order of
 * the events matters. The last test sends events through a real window to show that a monitor can
 * swallow a key.
 */
#include "ui/qt_key_events.h"

#include "support/qt_test_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

#include <gtest/gtest.h>

namespace qor::ui {
namespace {

using platform::MonitoredKeyEvent;
using Kind = MonitoredKeyEvent::Kind;

// The two zeros are the native virtual key and native modifiers, so a translation can draw on the
// Qt key, the modifiers and the scan code alone. The event is built in the return statement and so
// is never copied.
QKeyEvent keyEvent(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode = 0,
                   bool repeat = false, const QString& text = QString()) {
    return QKeyEvent(type, key, modifiers, scanCode, 0, 0, text, repeat);
}

TEST(QtKeyEventsTest, KeysBecomeVirtualCodesWithModifierFlags) {
    testing::ensureQtApplication();
    struct Case {
        const char* name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool repeat;
        Kind kind;
        std::uint16_t code;
        std::uint64_t flags;
    };
    // Flags of several modifiers are combined in one value, as the single 0x60000 for Ctrl+Shift
    // shows. A held key repeats as another keyDown with `isARepeat` set, and not as a kind of its
    // own.
    const Case cases[] = {
        {"Option+Space", QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier, false, Kind::keyDown, 49, 0x80000},
        {"Super+K", QEvent::KeyPress, Qt::Key_K, Qt::MetaModifier, false, Kind::keyDown, 40, 0x100000},
        {"Ctrl+Shift+Q", QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier, false, Kind::keyDown, 12,
         0x60000},
        {"repeated M", QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, true, Kind::keyDown, 46, 0},
        {"Space released", QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, false, Kind::keyUp, 49, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto translated = QtKeyEvents::translate(keyEvent(c.type, c.key, c.modifiers, 0, c.repeat));
        ASSERT_TRUE(translated);
        EXPECT_EQ(translated->kind, c.kind);
        EXPECT_EQ(translated->keyCode, c.code);
        EXPECT_EQ(translated->modifierFlags, c.flags);
        EXPECT_EQ(translated->isARepeat, c.repeat);
    }
    // A key without a known code gives no event at all, rather than one with a made-up code.
    EXPECT_FALSE(QtKeyEvents::translate(keyEvent(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier)));
}

TEST(QtKeyEventsTest, ModifierKeysCarryTheirSideWhileTheOtherIsHeld) {
    testing::ensureQtApplication();
    // Qt reports `Key_Meta` for both Super keys, so the scan code is what tells left from right.
    constexpr quint32 kSuperLeft = 133;
    constexpr quint32 kSuperRight = 134;
    // The press itself arrives with `NoModifier`, yet its own flag has to be in the result.
    const auto leftDown = QtKeyEvents::translate(keyEvent(QEvent::KeyPress, Qt::Key_Meta, Qt::NoModifier, kSuperLeft));
    ASSERT_TRUE(leftDown);
    EXPECT_EQ(leftDown->kind, Kind::flagsChanged);
    EXPECT_EQ(leftDown->keyCode, 55);
    EXPECT_EQ(leftDown->modifierFlags, 0x100000u | 0x08u);
    // The flags go from 0x100008 to 0x100018 here, back to 0x100008 when the right key is
    // released, and to 0 with the left. Both releases carry the same `MetaModifier`, so the
    // difference comes from remembering which sides are down. Ending with both released leaves no
    // held key behind for later translations.
    const auto rightDown = QtKeyEvents::translate(keyEvent(QEvent::KeyPress, Qt::Key_Meta, Qt::MetaModifier, kSuperRight));
    EXPECT_EQ(rightDown->keyCode, 54);
    EXPECT_EQ(rightDown->modifierFlags, 0x100000u | 0x08u | 0x10u);
    const auto rightUp = QtKeyEvents::translate(keyEvent(QEvent::KeyRelease, Qt::Key_Meta, Qt::MetaModifier, kSuperRight));
    EXPECT_EQ(rightUp->keyCode, 54);
    EXPECT_EQ(rightUp->modifierFlags, 0x100000u | 0x08u);  // the left key still holds Command
    const auto leftUp = QtKeyEvents::translate(keyEvent(QEvent::KeyRelease, Qt::Key_Meta, Qt::MetaModifier, kSuperLeft));
    EXPECT_EQ(leftUp->modifierFlags, 0u);
}

TEST(QtKeyEventsTest, ASwallowedKeyNeverReachesTheWindow) {
    testing::ensureQtApplication();
    platform::SimulatedKeyEventMonitors monitors;
    // The route is process-wide and points to a local object, so it is reset at the end of the
    // test, before `monitors` is destroyed.
    QtKeyEvents::routeToLocalMonitors(&monitors);
    QLineEdit field;
    field.show();
    field.setFocus();
    ASSERT_NE(field.windowHandle(), nullptr);
    std::vector<std::uint16_t> seen;
    bool swallow = true;
    const auto id = monitors.addLocalMonitor(platform::KeyEventMask::keyDown,
                                             [&](const MonitoredKeyEvent& event) -> std::optional<MonitoredKeyEvent> {
                                                 seen.push_back(event.keyCode);
                                                 // Returning nothing swallows the key; returning the
                                                 // event lets it go on to the field.
                                                 if (swallow) return std::nullopt;
                                                 return event;
                                             });
    auto press = keyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, false, QStringLiteral("a"));
    // The event goes to the QWindow and not to the field, so it takes the path of real input: Qt
    // passes it from the window to the focused widget.
    QApplication::sendEvent(field.windowHandle(), &press);
    EXPECT_EQ(field.text().toStdString(), "");
    swallow = false;
    auto again = keyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, false, QStringLiteral("a"));
    QApplication::sendEvent(field.windowHandle(), &again);
    EXPECT_EQ(field.text().toStdString(), "a");
    // The code of A is 0, so this is two presses of A. Zero is a valid code and cannot be used to
    // mean "no key".
    EXPECT_EQ(seen, std::vector<std::uint16_t>({0, 0}));  // once per key, not once per receiver
    monitors.removeMonitor(id);
    QtKeyEvents::routeToLocalMonitors(nullptr);
}

}  // namespace
}  // namespace qor::ui
