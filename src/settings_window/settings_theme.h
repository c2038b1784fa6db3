#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <optional>

class QWidget;

namespace qor {

/// Light or dark, as a window shows its views.
enum class SettingsAppearance { light, dark };

/// A colour with a light and a dark variant (0xRRGGBB, opaque), resolved when drawn.
struct ThemeColor {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;
    QColor resolve(SettingsAppearance appearance) const;
    /// The variant of the widget's effective appearance.
    QColor resolve(const QWidget* widget) const;
};

/// The colours and fonts of the settings window, shared with the answer cards (`cardBG`, `line`)
/// and the live preview (`accent`). Every colour is a light/dark pair picked at drawing time
/// from the appearance of the window a view is in, so one set of views serves both.
/// Queue: main.
namespace SettingsTheme {

/// red = bits 16-23, green 8-15, blue 0-7, each over 255, alpha 1, sRGB.
QColor rgb(std::uint32_t value);

inline constexpr ThemeColor accent{0x7C5CFF, 0x9B82FF};
inline constexpr ThemeColor windowBG{0xECECEC, 0x28282C};
inline constexpr ThemeColor sidebarBG{0xE8E8ED, 0x2A2A2F};
inline constexpr ThemeColor cardBG{0xFFFFFF, 0x2E2E33};
inline constexpr ThemeColor line{0xD9D9DE, 0x3D3D44};
/// The text colours the window's labels and controls take in each appearance.
inline constexpr ThemeColor label{0x1D1D1F, 0xE6E6EB};
inline constexpr ThemeColor secondaryLabel{0x7A7A80, 0x9C9CA3};

QFont sectionTitleFont();    // 17 pt semibold
QFont captionFont();         // 11.5 pt bold
QFont rowTitleFont();        // 13 pt
QFont rowSubtitleFont();     // 11.5 pt
QFont sidebarItemFont();     // 13 pt
QFont sidebarCaptionFont();  // 10.5 pt bold
/// The system font at `points` with `weight`.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);

/// The appearance a widget draws in: its window's own appearance when one was set, else the
/// system's (light on a host that reports none).
SettingsAppearance effectiveAppearance(const QWidget* widget);
/// Gives the window (a top-level widget) an appearance, or the system's with none: its palette
/// follows, so labels and controls of every view inside repaint in the other variant without
/// being rebuilt.
void setAppearance(QWidget* window, std::optional<SettingsAppearance> appearance);
/// Draws a label in the secondary text colour of its appearance.
void useSecondaryLabelColor(QWidget* label);

}  // namespace SettingsTheme

}  // namespace qor
