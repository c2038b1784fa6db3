/*
 * Stores a window's light or dark choice as a dynamic property on its top-level widget and derives
 * colours, fonts and a palette from it. setAppearance writes the property first, then builds the
 * palette from what effectiveAppearance reads back. ThemeColor::resolve(widget) takes the same
 * path when a view asks for a colour, so hand-painted views and palette-drawn labels agree.
 * Nothing else is remembered here: a null widget, or a window without the property, counts as
 * light.
 */
#include "settings_window/settings_theme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace qor {

namespace {

// The dynamic property of a top-level widget holding its chosen appearance (0 light, 1 dark).
constexpr const char* kAppearanceProperty = "qorSettingsAppearance";

// Starts from the application palette, so roles not set below keep the application's colours.
QPalette paletteFor(SettingsAppearance appearance) {
    QPalette palette = QApplication::palette();
    const auto c = [appearance](const ThemeColor& color) { return color.resolve(appearance); };
    const QColor text = c(SettingsTheme::label);
    const QColor secondary = c(SettingsTheme::secondaryLabel);
    const QColor card = c(SettingsTheme::cardBG);
    const QColor control = appearance == SettingsAppearance::dark ? QColor(0x3A, 0x3A, 0x40) : QColor(0xFA, 0xFA, 0xFC);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, c(SettingsTheme::windowBG));
        palette.setColor(group, QPalette::WindowText, text);
        palette.setColor(group, QPalette::Base, card);
        palette.setColor(group, QPalette::AlternateBase, c(SettingsTheme::sidebarBG));
        palette.setColor(group, QPalette::Text, text);
        palette.setColor(group, QPalette::Button, control);
        palette.setColor(group, QPalette::ButtonText, text);
        palette.setColor(group, QPalette::PlaceholderText, secondary);
        palette.setColor(group, QPalette::Highlight, c(SettingsTheme::accent));
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
        palette.setColor(group, QPalette::ToolTipBase, card);
        palette.setColor(group, QPalette::ToolTipText, text);
        palette.setColor(group, QPalette::Light, control.lighter(115));
        palette.setColor(group, QPalette::Midlight, control);
        palette.setColor(group, QPalette::Mid, c(SettingsTheme::line));
        palette.setColor(group, QPalette::Dark, c(SettingsTheme::line).darker(130));
    }
    // The loop above covers only the active and inactive groups. Disabled text is the secondary
    // colour at 60 % opacity, on the same surfaces as enabled controls.
    QColor disabled = secondary;
    disabled.setAlphaF(0.6f);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    palette.setColor(QPalette::Disabled, QPalette::Button, control);
    palette.setColor(QPalette::Disabled, QPalette::Base, card);
    palette.setColor(QPalette::Disabled, QPalette::Window, c(SettingsTheme::windowBG));
    return palette;
}

}  // namespace

QColor ThemeColor::resolve(SettingsAppearance appearance) const {
    return SettingsTheme::rgb(appearance == SettingsAppearance::dark ? dark : light);
}

QColor ThemeColor::resolve(const QWidget* widget) const { return resolve(SettingsTheme::effectiveAppearance(widget)); }

namespace SettingsTheme {

QColor rgb(std::uint32_t value) {
    // 0x7C5CFF splits into 0x7C = 124, 0x5C = 92 and 0xFF = 255, giving about 0.486, 0.361 and
    // 1.0. The masks drop anything above bit 23.
    return QColor::fromRgbF(static_cast<float>((value >> 16) & 0xFF) / 255.0f, static_cast<float>((value >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(value & 0xFF) / 255.0f, 1.0f);
}

QFont systemFont(double points, QFont::Weight weight) {
    QFont font = QApplication::font();
    // The sizes are the platform's points, one pixel each: the same pixel size on every screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At 96 dots per inch, 13 becomes 13 * 72 / 96 = 9.75 points, which is 13 pixels again. With
    // no screen or a dpi of zero or less, 96 stands in, so the division is always defined.
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    font.setPointSizeF(points * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setWeight(weight);
    return font;
}

QFont sectionTitleFont() { return systemFont(17, QFont::DemiBold); }
QFont captionFont() { return systemFont(11.5, QFont::Bold); }
QFont rowTitleFont() { return systemFont(13); }
QFont rowSubtitleFont() { return systemFont(11.5); }
QFont sidebarItemFont() { return systemFont(13); }
QFont sidebarCaptionFont() { return systemFont(10.5, QFont::Bold); }

SettingsAppearance effectiveAppearance(const QWidget* widget) {
    // The lookup goes to the top-level widget, so the property has no effect when set on a child.
    const QWidget* window = widget ? widget->window() : nullptr;
    if (window) {
        const QVariant chosen = window->property(kAppearanceProperty);
        // An invalid variant means that no choice was stored. Of the stored values only 1 is dark.
        if (chosen.isValid()) return chosen.toInt() == 1 ? SettingsAppearance::dark : SettingsAppearance::light;
    }
    // This host reports no system-wide dark mode, so the system appearance is the light one.
    return SettingsAppearance::light;
}

void setAppearance(QWidget* window, std::optional<SettingsAppearance> appearance) {
    if (!window) return;
    // The property must be written before the palette is built, because effectiveAppearance reads
    // it back below. Setting an invalid QVariant removes a dynamic property, which returns the
    // window to the default.
    if (appearance) window->setProperty(kAppearanceProperty, *appearance == SettingsAppearance::dark ? 1 : 0);
    else window->setProperty(kAppearanceProperty, QVariant());
    // The palette change reaches every child as a palette-change event, which repaints it.
    window->setPalette(paletteFor(effectiveAppearance(window)));
    window->update();
}

void useSecondaryLabelColor(QWidget* label) {
    // paletteFor puts the secondary text colour in the PlaceholderText role. Choosing a role
    // instead of a fixed colour lets the label follow later palette changes.
    if (label) label->setForegroundRole(QPalette::PlaceholderText);
}

}  // namespace SettingsTheme

}  // namespace qor
