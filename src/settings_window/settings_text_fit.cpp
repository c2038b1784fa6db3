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
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>

namespace qor::SettingsPreview {

namespace {

/// Slack for rounding between the font's advance and the laid-out width.
constexpr int kFitSlack = 1;
/// The least room a push button's text needs on each side inside its frame.
constexpr int kButtonTextInset = 2;
/// The margin a line edit keeps between its contents rectangle and its text, on each side.
constexpr int kLineEditMargin = 2;

int widestLine(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

/// The part of `widget` its ancestors leave visible, in the content view's coordinates; empty
/// when it is hidden or scrolled wholly out of view.
QRect visibleArea(const QWidget* widget, const QWidget* content) {
    if (!widget->isVisibleTo(content) || widget->width() < 1 || widget->height() < 1) return {};
    QRect area(widget->mapTo(content, QPoint(0, 0)), widget->size());
    for (const QWidget* up = widget->parentWidget(); up && up != content; up = up->parentWidget()) {
        area = area.intersected(QRect(up->mapTo(content, QPoint(0, 0)), up->size()));
        if (const auto* scroll = qobject_cast<const QScrollArea*>(up)) {
            const QWidget* viewport = scroll->viewport();
            area = area.intersected(QRect(viewport->mapTo(content, QPoint(0, 0)), viewport->size()));
        }
    }
    return area.intersected(content->rect());
}

std::string quoted(const QString& text) { return "“" + text.simplified().toStdString() + "”"; }

std::string shortfall(int needed, int shown) {
    return "(전체 " + std::to_string(needed) + "pt, 보이는 폭 " + std::to_string(shown) + "pt)";
}

/// `cut`: how much of the widget's width its ancestors hide (0 when none).
void checkLabel(const QLabel* label, int cut, std::vector<std::string>& found) {
    if (const auto* elided = dynamic_cast<const SettingsElidedLabel*>(label); elided && elided->isTruncationExpected()) return;
    const QString text = label->text();
    if (text.trimmed().isEmpty() || Qt::mightBeRichText(text)) return;
    const QFontMetrics metrics(label->font());
    const QRect area = label->contentsRect().adjusted(0, 0, -cut, 0);
    const int oneLine = widestLine(metrics, text);
    if (!label->wordWrap()) {
        if (oneLine > area.width() + kFitSlack) found.push_back("잘린 글자 " + quoted(text) + " " + shortfall(oneLine, area.width()));
        return;
    }
    if (cut > kFitSlack) {
        found.push_back("잘린 줄 " + quoted(text) + " (보이는 폭 " + std::to_string(area.width()) + "pt)");
        return;
    }
    // A word longer than the line overflows it: word wrap cannot break it.
    QTextLayout layout(text, label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    if (widest > area.width() + kFitSlack) {
        found.push_back("잘린 낱말 " + quoted(text) + " " + shortfall(static_cast<int>(widest), area.width()));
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
    const bool severalLines = label->heightForWidth(label->width()) > metrics.height() * 3 / 2;
    if (wouldFit && severalLines) {
        found.push_back("불필요한 줄바꿈 " + quoted(text) + " " + shortfall(oneLine, area.width()));
    }
}

void checkButton(const QAbstractButton* button, int cut, std::vector<std::string>& found) {
    if (button->text().trimmed().isEmpty()) return;
    // A push button's size hint has a floor of 80 points and padding no text needs: its text
    // inside the frame is what must fit; other buttons (radios) need their whole hint.
    int needed = button->sizeHint().width();
    if (qobject_cast<const QPushButton*>(button)) {
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        needed = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * (frame + kButtonTextInset) + icon;
    }
    const int shown = button->width() - cut;
    if (needed > shown + kFitSlack) found.push_back("잘린 버튼 " + quoted(button->text()) + " " + shortfall(needed, shown));
}

void checkLineEdit(const QLineEdit* field, int cut, std::vector<std::string>& found) {
    if (!field->text().isEmpty() || field->placeholderText().isEmpty()) return;
    const QFontMetrics metrics(field->font(), field);
    const int needed = metrics.horizontalAdvance(field->placeholderText());
    // Where the field draws text: inside the style's frame, its text margins and the 2-point
    // margin a line edit keeps on each side; and no wider than what its ancestors leave visible.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    const int textWidth = contents.width() - margins.left() - margins.right() - 2 * kLineEditMargin;
    const int shown = textWidth - cut;
    if (needed > shown + kFitSlack) found.push_back("잘린 안내 글자 " + quoted(field->placeholderText()) + " " + shortfall(needed, shown));
}

}  // namespace

std::vector<std::string> clippedTexts(const SettingsWindowController& controller) {
    std::vector<std::string> found;
    const QWidget* content = controller.hostView();
    if (!content) return found;
    for (const QWidget* widget : content->findChildren<QWidget*>()) {
        const QRect area = visibleArea(widget, content);
        if (area.isEmpty()) continue;
        // A pop-up's own line edit shows the chosen item; the pop-up elides that on purpose.
        if (qobject_cast<const QComboBox*>(widget->parentWidget())) continue;
        // What a parent leaves visible counts, not only the widget's own width: one that
        // overflows its row or card is cut there.
        const int cut = widget->width() - area.width();
        if (const auto* label = qobject_cast<const QLabel*>(widget)) checkLabel(label, cut, found);
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) checkButton(button, cut, found);
        else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) checkLineEdit(field, cut, found);
    }
    return found;
}

}  // namespace qor::SettingsPreview
