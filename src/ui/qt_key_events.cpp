#include "ui/qt_key_events.h"

#include <QApplication>
#include <QKeyEvent>
#include <QObject>

#include <array>
#include <cstdint>
#include <utility>

namespace qor::ui::QtKeyEvents {

using platform::MonitoredKeyEvent;

namespace {

constexpr std::uint64_t kShift = 0x20000;
constexpr std::uint64_t kControl = 0x40000;
constexpr std::uint64_t kOption = 0x80000;
constexpr std::uint64_t kCommand = 0x100000;
constexpr std::uint64_t kCapsLock = 0x10000;

// A modifier key: its virtual code, its side bit and its device-independent flag.
struct ModifierKey {
    std::uint16_t code;
    std::uint64_t sideBit;
    std::uint64_t flag;
};

// X11 key codes of the modifier keys (the native scan codes Qt reports there).
std::optional<ModifierKey> modifierKey(const QKeyEvent& event) {
    switch (event.nativeScanCode()) {
        case 50: return ModifierKey{56, 0x02, kShift};
        case 62: return ModifierKey{60, 0x04, kShift};
        case 37: return ModifierKey{59, 0x01, kControl};
        case 105: return ModifierKey{62, 0x2000, kControl};
        case 64: return ModifierKey{58, 0x20, kOption};
        case 108: return ModifierKey{61, 0x40, kOption};
        case 133: return ModifierKey{55, 0x08, kCommand};
        case 134: return ModifierKey{54, 0x10, kCommand};
        case 66: return ModifierKey{57, 0, kCapsLock};
        default: break;
    }
    // Without a scan code (another platform), the left key of the pair.
    switch (event.key()) {
        case Qt::Key_Shift: return ModifierKey{56, 0x02, kShift};
        case Qt::Key_Control: return ModifierKey{59, 0x01, kControl};
        case Qt::Key_Alt: return ModifierKey{58, 0x20, kOption};
        case Qt::Key_Meta: return ModifierKey{55, 0x08, kCommand};
        case Qt::Key_CapsLock: return ModifierKey{57, 0, kCapsLock};
        default: return std::nullopt;
    }
}

std::optional<std::uint16_t> virtualKeyCode(int key) {
    static constexpr std::array<std::pair<int, std::uint16_t>, 56> kCodes = {{
        {Qt::Key_A, 0},          {Qt::Key_S, 1},        {Qt::Key_D, 2},         {Qt::Key_F, 3},
        {Qt::Key_H, 4},          {Qt::Key_G, 5},        {Qt::Key_Z, 6},         {Qt::Key_X, 7},
        {Qt::Key_C, 8},          {Qt::Key_V, 9},        {Qt::Key_B, 11},        {Qt::Key_Q, 12},
        {Qt::Key_W, 13},         {Qt::Key_E, 14},       {Qt::Key_R, 15},        {Qt::Key_Y, 16},
        {Qt::Key_T, 17},         {Qt::Key_1, 18},       {Qt::Key_2, 19},        {Qt::Key_3, 20},
        {Qt::Key_4, 21},         {Qt::Key_6, 22},       {Qt::Key_5, 23},        {Qt::Key_Equal, 24},
        {Qt::Key_9, 25},         {Qt::Key_7, 26},       {Qt::Key_Minus, 27},    {Qt::Key_8, 28},
        {Qt::Key_0, 29},         {Qt::Key_BracketRight, 30}, {Qt::Key_O, 31},   {Qt::Key_U, 32},
        {Qt::Key_BracketLeft, 33}, {Qt::Key_I, 34},     {Qt::Key_P, 35},        {Qt::Key_Return, 36},
        {Qt::Key_L, 37},         {Qt::Key_J, 38},       {Qt::Key_Apostrophe, 39}, {Qt::Key_K, 40},
        {Qt::Key_Semicolon, 41}, {Qt::Key_Backslash, 42}, {Qt::Key_Comma, 43},  {Qt::Key_Slash, 44},
        {Qt::Key_N, 45},         {Qt::Key_M, 46},       {Qt::Key_Period, 47},   {Qt::Key_Tab, 48},
        {Qt::Key_Space, 49},     {Qt::Key_QuoteLeft, 50}, {Qt::Key_Backspace, 51}, {Qt::Key_Escape, 53},
        {Qt::Key_Left, 123},     {Qt::Key_Right, 124},  {Qt::Key_Down, 125},    {Qt::Key_Up, 126},
    }};
    for (const auto& [qtKey, code] : kCodes) {
        if (qtKey == key) return code;
    }
    if (key == Qt::Key_Enter) return 36;
    return std::nullopt;
}

std::uint64_t flagsOf(Qt::KeyboardModifiers modifiers) {
    std::uint64_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= kShift;
    if (modifiers & Qt::ControlModifier) flags |= kControl;
    if (modifiers & Qt::AltModifier) flags |= kOption;
    if (modifiers & Qt::MetaModifier) flags |= kCommand;
    return flags;
}

// The side bits of the modifier keys held now, as seen in this application's key events.
std::uint64_t& heldSides() {
    static std::uint64_t held = 0;
    return held;
}

class LocalMonitorFilter final : public QObject {
public:
    platform::SimulatedKeyEventMonitors* monitors = nullptr;  // not owned; nullptr: not routing

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) {
            return QObject::eventFilter(watched, event);
        }
        // Qt offers a key event to the filter once per receiver it travels through: first the
        // window, then the focused widget and its parents. Only the window's offer counts.
        if (!monitors || !watched->isWindowType()) return QObject::eventFilter(watched, event);
        const auto translated = translate(*static_cast<QKeyEvent*>(event));
        if (!translated) return false;
        return !monitors->deliverToThisApplication(*translated);
    }
};

}  // namespace

std::optional<MonitoredKeyEvent> translate(const QKeyEvent& event) {
    const bool pressed = event.type() == QEvent::KeyPress;
    if (const auto modifier = modifierKey(event)) {
        std::uint64_t& held = heldSides();
        if (pressed) held |= modifier->sideBit;
        else held &= ~modifier->sideBit;
        std::uint64_t flags = flagsOf(event.modifiers()) & ~modifier->flag;
        flags |= held;
        if (pressed) flags |= modifier->flag;
        // The other key of the pair may still hold the modifier down.
        constexpr std::array<std::pair<std::uint64_t, std::uint64_t>, 4> kPairs = {{
            {0x02 | 0x04, kShift}, {0x01 | 0x2000, kControl}, {0x20 | 0x40, kOption}, {0x08 | 0x10, kCommand}}};
        for (const auto& [sides, flag] : kPairs) {
            if (held & sides) flags |= flag;
        }
        return MonitoredKeyEvent{MonitoredKeyEvent::Kind::flagsChanged, modifier->code, flags, false};
    }
    const auto code = virtualKeyCode(event.key());
    if (!code) return std::nullopt;
    return MonitoredKeyEvent{pressed ? MonitoredKeyEvent::Kind::keyDown : MonitoredKeyEvent::Kind::keyUp, *code,
                             flagsOf(event.modifiers()) | heldSides(), event.isAutoRepeat()};
}

void routeToLocalMonitors(platform::SimulatedKeyEventMonitors* monitors) {
    static LocalMonitorFilter* filter = nullptr;
    if (!filter) {
        if (!monitors || !QCoreApplication::instance()) return;
        // Owned by the application object, and lives as long as it.
        filter = new LocalMonitorFilter();
        filter->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    filter->monitors = monitors;
}

}  // namespace qor::ui::QtKeyEvents
