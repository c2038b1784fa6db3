#pragma once

#include "settings/lkey.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace qor {

/// The control factories every pane uses, so pop-ups, fields and combo boxes look and size
/// alike. Each returns a new unparented widget.
/// Queue: main.
namespace SettingsControlFactory {

inline constexpr int kPopupMaxWidth = 220;

/// A pop-up with `titles` in order, truncating long titles at the end, at most 220 wide.
QComboBox* makePopup(const std::vector<std::string>& titles);
/// A plain editable field exactly `width` wide.
QLineEdit* makeTextField(int width);
/// Widens a field made `baseWidth` wide so that its placeholder shows whole, up to `maxWidth`
/// (narrower again when the placeholder gets shorter, never below `baseWidth`).
void fitPlaceholder(QLineEdit* field, int baseWidth, int maxWidth);
/// Whether the field's placeholder fits its current width.
bool showsPlaceholderWhole(QLineEdit* field);
/// An editable combo box `width` wide holding `presets`, completing typed text from them.
QComboBox* makeComboBox(int width, const std::vector<std::string>& presets);
/// A 16 × 16 busy indicator, hidden while stopped.
QWidget* makeSmallSpinner();
/// A frameless vertical scroll view around `document`, which is as wide as the view; neither
/// draws a background, so the surface beneath (window or card) shows through.
QScrollArea* makeScrollView(QWidget* document);
/// `views` side by side, `spacing` apart, centred vertically, in a plain container.
QWidget* hstack(const std::vector<QWidget*>& views, int spacing);
/// The interface texts of `keys`, in order (a pop-up's titles).
std::vector<std::string> titles(std::span<const LKey> keys);
/// Runs `action` when the user picks an item (never when the window selects one).
void onChoose(QComboBox* popup, std::function<void()> action);
/// Replaces the pop-up's items without reporting a selection change.
void replaceItems(QComboBox* popup, const std::vector<std::string>& titles);
/// Selects `index` without reporting it; an index outside the items selects nothing.
void selectQuietly(QComboBox* popup, int index);

}  // namespace SettingsControlFactory

}  // namespace qor
