// The snapshot judge's text check: every text the window shows must fit the space it is given.
#include "settings_window/settings_preview.h"

#include "settings_window/settings_views.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace qor::SettingsPreview {

namespace {

/// Slack for rounding between the font's advance and the laid-out width.
constexpr int kFitSlack = 1;
/// The line edit's text margins on each side (the style's frame and its 2-point inset).
constexpr int kLineEditInset = 6;

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

/// Whether `widget` is shown: visible in the window and not scrolled wholly out of view.
bool isOnScreen(const QWidget* widget, const QWidget* content) {
    if (!widget->isVisibleTo(content) || widget->width() < 1 || widget->height() < 1) return false;
    QRect area(widget->mapTo(content, QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != content; up = up->parentWidget()) {
        if (const auto* scroll = qobject_cast<const QScrollArea*>(up)) {
            const QWidget* viewport = scroll->viewport();
            area = area.intersected(QRect(viewport->mapTo(content, QPoint(0, 0)), viewport->size()));
        }
    }
    return !area.intersected(content->rect()).isEmpty();
}

std::string quoted(const QString& text) { return "“" + text.simplified().toStdString() + "”"; }

std::string shortfall(int needed, int shown) {
    return "(전체 " + std::to_string(needed) + "pt, 보이는 폭 " + std::to_string(shown) + "pt)";
}

void checkLabel(const QLabel* label, std::vector<std::string>& found) {
    if (const auto* elided = dynamic_cast<const SettingsElidedLabel*>(label); elided && elided->isTruncationExpected()) return;
    const QString text = label->text();
    if (text.trimmed().isEmpty() || Qt::mightBeRichText(text)) return;
    const QFontMetrics metrics(label->font());
    const QRect area = label->contentsRect();
    const int oneLine = widestLine(metrics, text);
    if (!label->wordWrap()) {
        if (oneLine > area.width() + kFitSlack) found.push_back("잘린 글자 " + quoted(text) + " " + shortfall(oneLine, area.width()));
        return;
    }
    const int neededHeight = label->heightForWidth(label->width());
    if (neededHeight > label->height() + kFitSlack) {
        found.push_back("잘린 줄 " + quoted(text) + " (필요 높이 " + std::to_string(neededHeight) + "pt, 보이는 높이 " +
                        std::to_string(label->height()) + "pt)");
        return;
    }
    // A short text broken over lines although its own maximum width would hold it on one.
    const bool capped = label->maximumWidth() < QWIDGETSIZE_MAX;
    const bool wouldFit = capped && !text.contains(QLatin1Char('\n')) && oneLine <= label->maximumWidth();
    if (wouldFit && oneLine > area.width() + kFitSlack) {
        found.push_back("불필요한 줄바꿈 " + quoted(text) + " " + shortfall(oneLine, area.width()));
    }
}

void checkButton(const QAbstractButton* button, std::vector<std::string>& found) {
    if (button->text().trimmed().isEmpty()) return;
    // A push button's size hint has a floor of 80 points that no text needs: its text and
    // the style's margins are what must fit; other buttons (radios) need their whole hint.
    int needed = button->sizeHint().width();
    if (qobject_cast<const QPushButton*>(button)) {
        const int margins = 2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                 button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        needed = QFontMetrics(button->font()).horizontalAdvance(button->text()) + margins + icon;
    }
    if (needed > button->width() + kFitSlack) found.push_back("잘린 버튼 " + quoted(button->text()) + " " + shortfall(needed, button->width()));
}

void checkLineEdit(const QLineEdit* field, std::vector<std::string>& found) {
    if (!field->text().isEmpty() || field->placeholderText().isEmpty()) return;
    const QFontMetrics metrics(field->font());
    const int needed = metrics.horizontalAdvance(field->placeholderText());
    const int shown = field->width() - 2 * kLineEditInset;
    if (needed > shown + kFitSlack) found.push_back("잘린 안내 글자 " + quoted(field->placeholderText()) + " " + shortfall(needed, shown));
}

}  // namespace

std::vector<std::string> clippedTexts(const SettingsWindowController& controller) {
    std::vector<std::string> found;
    const QWidget* content = controller.hostView();
    if (!content) return found;
    for (const QWidget* widget : content->findChildren<QWidget*>()) {
        if (!isOnScreen(widget, content)) continue;
        // A pop-up's own line edit shows the chosen item; the pop-up elides that on purpose.
        if (qobject_cast<const QComboBox*>(widget->parentWidget())) continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) checkLabel(label, found);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) checkButton(button, found);
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) checkLineEdit(field, found);
    }
    return found;
}

}  // namespace qor::SettingsPreview
