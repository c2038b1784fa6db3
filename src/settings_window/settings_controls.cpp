#include "settings_window/settings_controls.h"

#include "settings/ui_strings.h"

#include <QComboBox>
#include <QCompleter>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QSignalBlocker>

namespace qor::SettingsControlFactory {

QComboBox* makePopup(const std::vector<std::string>& titles) {
    auto* popup = new QComboBox;
    popup->setEditable(false);
    for (const std::string& title : titles) popup->addItem(QString::fromStdString(title));
    popup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    popup->setMaximumWidth(kPopupMaxWidth);
    popup->setMinimumContentsLength(4);
    return popup;
}

QLineEdit* makeTextField(int width) {
    auto* field = new QLineEdit;
    field->setFixedWidth(width);
    return field;
}

namespace {

// The style's frame and text margins take about 7 points on each side of a field's text.
constexpr int kFieldTextInsets = 14;

int placeholderNeed(QLineEdit* field) {
    field->ensurePolished();  // measured in the font it is drawn in
    return QFontMetrics(field->font()).horizontalAdvance(field->placeholderText()) + kFieldTextInsets;
}

}  // namespace

void fitPlaceholder(QLineEdit* field, int baseWidth, int maxWidth) {
    if (!field) return;
    field->setFixedWidth(std::clamp(placeholderNeed(field), baseWidth, std::max(baseWidth, maxWidth)));
}

bool showsPlaceholderWhole(QLineEdit* field) { return field && placeholderNeed(field) <= field->width(); }

QComboBox* makeComboBox(int width, const std::vector<std::string>& presets) {
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& preset : presets) box->addItem(QString::fromStdString(preset));
    box->setFixedWidth(width);
    if (box->completer()) box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    return box;
}

QWidget* makeSmallSpinner() {
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);  // indeterminate
    spinner->setTextVisible(false);
    spinner->setFixedSize(16, 16);
    spinner->hide();
    return spinner;
}

QScrollArea* makeScrollView(QWidget* document) {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(document);
    document->setAutoFillBackground(false);  // after `setWidget`, which turns it on
    return scroll;
}

QWidget* hstack(const std::vector<QWidget*>& views, int spacing) {
    auto* stack = new QWidget;
    auto* row = new QHBoxLayout(stack);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    for (QWidget* view : views) row->addWidget(view, 0, Qt::AlignVCenter);
    return stack;
}

std::vector<std::string> titles(std::span<const LKey> keys) {
    std::vector<std::string> texts;
    for (const LKey key : keys) texts.push_back(UIStrings::t(key));
    return texts;
}

void onChoose(QComboBox* popup, std::function<void()> action) {
    QObject::connect(popup, &QComboBox::activated, popup, [action = std::move(action)](int) {
        if (action) action();
    });
}

void replaceItems(QComboBox* popup, const std::vector<std::string>& titles) {
    if (!popup) return;
    const QSignalBlocker quiet(popup);
    popup->clear();
    for (const std::string& title : titles) popup->addItem(QString::fromStdString(title));
    popup->setCurrentIndex(-1);
}

void selectQuietly(QComboBox* popup, int index) {
    if (!popup) return;
    const QSignalBlocker quiet(popup);
    popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : -1);
}

}  // namespace qor::SettingsControlFactory
