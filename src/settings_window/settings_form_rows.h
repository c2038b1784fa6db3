#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QWidget;

namespace qor {

class SettingsSwitch;

/// One group of a pane: an optional caption above a card.
struct SettingsGroup {
    std::optional<std::string> caption;
    QWidget* card = nullptr;
};

/// The builders every pane is assembled from, so all panes look alike: groups of rows on
/// rounded cards under small bold captions; a row has its title (and subtitle) on the left and
/// its control on the right; notes, hosted editors and button rows span the card. Each returns
/// a new widget laid out by Qt layouts (the caller parents it); none keeps state.
///
/// A pane typically returns
///     settingsSection({{std::nullopt, settingsCard({settingsRow(title, {}, nullptr, false, control)})},
///                      {"Caption", settingsCard({...})}});
/// Geometry (points): groups are 26 apart, a caption 8 above its card; rows sit 16 in from the
/// card's sides, the first 2 below its top, the last 2 above its bottom, with a 1-point line
/// between rows; a row is at least 22 taller than its title column and 14 taller than its
/// control, both centred, the control at the right edge and at least 16 right of the column.
/// Queue: main.
namespace SettingsForm {

inline constexpr int kGroupSpacing = 26;
inline constexpr int kCaptionSpacing = 8;
inline constexpr int kCardInset = 16;
inline constexpr int kCardEdge = 2;
inline constexpr int kRowColumnMargin = 11;
inline constexpr int kRowControlMargin = 7;
inline constexpr int kRowGap = 16;
inline constexpr int kSubtitleMaxWidth = 250;

/// A pane body: the groups stacked from the top. The card at `fillIndex` stretches to the
/// height the pane gets; without it every card keeps its fitting height.
QWidget* settingsSection(const std::vector<SettingsGroup>& groups, std::optional<int> fillIndex = std::nullopt);
/// The caption above a card (11.5 pt bold, secondary colour, truncating).
QLabel* settingsGroupCaption(const std::string& text);
/// A card holding `rows` separated by lines; an empty list gives the bare card.
QWidget* settingsCard(const std::vector<QWidget*>& rows);
/// One form row. An empty `subtitle` shows no subtitle line; `subtitleView` (already coloured
/// by the caller) goes under it; `labsTag` adds "[Labs]" after the title.
QWidget* settingsRow(const std::string& title, const std::optional<std::string>& subtitle, QLabel* subtitleView,
                     bool labsTag, QWidget* control);
/// A row spanning the card's width, `top` and `bottom` points inside it; with `fills` the view
/// takes all the height the card gives it (hosted editors with `fillIndex`).
QWidget* settingsFullRow(QWidget* view, int top, int bottom, bool fills);
/// A full-width note row around `label` (its font becomes the subtitle font).
QWidget* settingsNoteRow(QLabel* label);
/// A full-width note row with a new wrapping label in the secondary colour.
QWidget* settingsNoteRow(const std::string& text);
/// A new wrapping label that wraps at its maximum width also when a layout offers it more (a
/// row's `subtitleView`).
QLabel* settingsWrappingLabel(const std::string& text);
/// An empty right-aligned value label at most `maxWidth` wide, filled in by its pane.
QLabel* settingsValueLabel(bool wrapping, int maxWidth);
/// A control with a small right-aligned note under it, for the control side of a row.
QWidget* settingsControlWithNote(QWidget* control, QLabel* note);
/// Buttons at the right edge of a row with an empty title.
QWidget* settingsButtonRow(const std::vector<QWidget*>& views);
/// A push button that runs `action` when clicked.
QPushButton* settingsButton(const std::string& title, std::function<void()> action);
/// A switch that runs `action` with the new state when the user flips it.
SettingsSwitch* settingsSwitch(std::function<void(bool on)> action);

}  // namespace SettingsForm

}  // namespace qor
