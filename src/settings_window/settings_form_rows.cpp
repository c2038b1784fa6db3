#include "settings_window/settings_form_rows.h"

#include "settings/ui_strings.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_views.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

/// A form row: the title column on the left, the control on the right, both centred, with the
/// margins of the form-row kit. Placed by hand, since the row's height depends on both sides.
/// The widest line `text` makes when wrapped at `width` (a word wider than that overflows).
int widestWrappedLine(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return static_cast<int>(std::ceil(widest));
}

class SettingsRowView final : public QWidget {
public:
    /// `title` (a child of `column`) must keep its longest word whole beside the control, or the
    /// row puts the column above the control.
    SettingsRowView(QWidget* column, QWidget* control, const QLabel* title)
        : column(column), control(control), title(title) {
        column->setParent(this);
        control->setParent(this);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    QSize sizeHint() const override {
        const QSize columnSize = effectiveHint(column);
        const QSize controlSize = effectiveHint(control);
        return {columnSize.width() + SettingsForm::kRowGap + controlSize.width(), rowHeight(columnSize.height(), controlSize.height())};
    }
    QSize minimumSizeHint() const override {
        // As narrow as the control allows (the title truncates), and as low as the row is at
        // its natural width: its height for a given width comes from `heightForWidth`.
        const QSize controlSize = effectiveHint(control);
        return {controlSize.width() + SettingsForm::kRowGap + 20, sizeHint().height()};
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QSize controlSize = effectiveHint(control);
        if (stacks(width)) return stackedHeight(width, controlSize.height());
        return rowHeight(columnHeight(columnWidth(width, controlSize.width())), controlSize.height());
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }
    void showEvent(QShowEvent*) override {
        // What changed while the row was hidden (a note shown, a text set) asked no one for a
        // new layout, since hidden widgets post no layout requests: the row asks now.
        updateGeometry();
        place();
    }
    bool event(QEvent* event) override {
        // A control whose size changed while shown (a status label's new text, a button shown
        // or hidden) asks for a new layout: the row gives it its new width and may grow.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    static int rowHeight(int columnHeight, int controlHeight) {
        return std::max(columnHeight + 2 * SettingsForm::kRowColumnMargin, controlHeight + 2 * SettingsForm::kRowControlMargin);
    }
    int columnWidth(int rowWidth, int controlWidth) const {
        // The column reaches up to 16 points left of the control.
        return std::max(0, rowWidth - controlWidth - SettingsForm::kRowGap);
    }
    int columnHeight(int width) const {
        if (column->hasHeightForWidth()) return column->heightForWidth(width);
        return effectiveHint(column).height();
    }
    /// Whether the title goes above the control: beside it, the title would need two more lines
    /// than at the row's full width (a long title in a narrow column).
    bool stacks(int width) const {
        const int controlWidth = std::min(effectiveHint(control).width(), width);
        const int besideWidth = columnWidth(width, controlWidth);
        if (title && widestWrappedLine(title->text(), title->font(), 1) > besideWidth) return true;
        const int beside = columnHeight(besideWidth);
        return beside > columnHeight(width) + 2 * QFontMetrics(SettingsTheme::rowTitleFont()).height();
    }
    int stackedHeight(int width, int controlHeight) const {
        return columnHeight(width) + kStackGap + controlHeight + 2 * SettingsForm::kRowColumnMargin;
    }
    void place() {
        const QSize controlSize = effectiveHint(control);
        if (stacks(width())) {
            const int controlWidth = std::min(controlSize.width(), width());
            const int ch = columnHeight(width());
            column->setGeometry(0, SettingsForm::kRowColumnMargin, width(), ch);
            control->setGeometry(width() - controlWidth, SettingsForm::kRowColumnMargin + ch + kStackGap, controlWidth,
                                 controlSize.height());
            return;
        }
        // The control keeps its natural width (the title wraps first).
        const int controlWidth = std::min(controlSize.width(), width());
        const int controlHeight = std::min(controlSize.height(), std::max(0, height() - 2 * SettingsForm::kRowControlMargin));
        control->setGeometry(width() - controlWidth, (height() - controlHeight) / 2, controlWidth, controlHeight);
        const int cw = columnWidth(width(), controlWidth);
        const int ch = std::min(columnHeight(cw), std::max(0, height() - 2 * SettingsForm::kRowColumnMargin));
        column->setGeometry(0, (height() - ch) / 2, cw, ch);
    }

    /// What a layout would give the widget: its size hint within its minimum and maximum.
    static QSize effectiveHint(const QWidget* widget) {
        return widget->sizeHint().expandedTo(widget->minimumSizeHint()).expandedTo(widget->minimumSize()).boundedTo(
            widget->maximumSize());
    }

    static constexpr int kStackGap = 6;  // between a stacked title and its control

    QWidget* const column;       // child
    QWidget* const control;      // child
    const QLabel* const title;   // inside `column`; may be null
};

/// A wrapping label whose height for a width respects its maximum width (a layout asks with
/// the whole column's width, while the text wraps at the cap).
class CappedWrappingLabel final : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override { return QLabel::heightForWidth(std::min(width, maximumWidth())); }
    /// The text wrapped at the cap (Qt's own hint wraps narrower, taller than any row shows it),
    /// so the row's minimum height is not that of lines it never has.
    QSize sizeHint() const override {
        const QSize natural = QLabel::sizeHint();
        if (maximumWidth() >= QWIDGETSIZE_MAX) return natural;
        // 2 points over the advance: the text layout's fractional widths must not wrap the last word.
        const int oneLine = fontMetrics().horizontalAdvance(text()) + 2 * margin() + 2 * frameWidth() + 2;
        const int width = std::min(maximumWidth(), std::max(natural.width(), oneLine));
        return {width, heightForWidth(width)};
    }
};

/// A row's title: one line while the column is wide enough, more lines (the row grows) when
/// it is not, so a long title is never cut.
class RowTitleLabel final : public QLabel {
public:
    explicit RowTitleLabel(const QString& text) : QLabel(text) {
        setWordWrap(true);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    QSize sizeHint() const override {
        // 2 points over the advance: the text layout's fractional widths must not wrap the last word.
        // Shaped scripts (Devanagari, Thai) can lay out wider than the plain advance.
        const QFontMetrics metrics(font());
        const int oneLine = std::max(metrics.horizontalAdvance(text()), widestWrappedLine(text(), font(), QWIDGETSIZE_MAX));
        return {oneLine + 2 * margin() + 2, metrics.height() + 2 * margin()};
    }
    QSize minimumSizeHint() const override {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(QStringLiteral("W")), metrics.height()};
    }
};

/// Whether `text` holds full-width characters (CJK, Hangul, full-width forms), whose glyphs fill
/// their whole advance: the style's narrow padding then leaves them against the frame.
bool holdsFullWidthCharacters(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xFF00 && u <= 0xFFEF)) return true;
    }
    return false;
}

/// A push button with room beside a full-width title: the style pads a title by a few pixels
/// only, which Latin letters' own side bearings fill out and CJK glyphs do not.
class PaddedButton final : public QPushButton {
public:
    using QPushButton::QPushButton;
    static constexpr int kFullWidthPadding = 12;  // each side, inside the frame
    QSize sizeHint() const override {
        QSize hint = QPushButton::sizeHint();
        if (!holdsFullWidthCharacters(text())) return hint;
        hint.setWidth(std::max(hint.width(), fontMetrics().horizontalAdvance(text()) + 2 * kFullWidthPadding));
        return hint;
    }
    QSize minimumSizeHint() const override {
        QSize hint = QPushButton::minimumSizeHint();
        hint.setWidth(std::max(hint.width(), sizeHint().width()));
        return hint;
    }
};

QLabel* wrappingLabel(const std::string& text) {
    auto* label = new QLabel(QString::fromStdString(text));
    label->setWordWrap(true);
    return label;
}

}  // namespace

namespace SettingsForm {

QWidget* settingsSection(const std::vector<SettingsGroup>& groups, std::optional<int> fillIndex) {
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    bool hasPreviousCard = false;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const SettingsGroup& group = groups[i];
        if (hasPreviousCard) stack->addSpacing(kGroupSpacing);
        if (group.caption && !group.caption->empty()) {
            stack->addWidget(settingsGroupCaption(*group.caption));
            stack->addSpacing(kCaptionSpacing);
        }
        if (!group.card) continue;
        const bool fills = fillIndex && static_cast<std::size_t>(*fillIndex) == i;
        QSizePolicy policy = group.card->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Preferred);
        // A card is as tall as its rows at its width (wrapped notes need more lines there than
        // at their preferred width, so a cap at the hint would cut them); the stretch below
        // takes the rest. Only a card holding a stretching row is capped, so that it does not
        // stretch without the fill index.
        const bool stretchingRows = group.card->layout() && (group.card->layout()->expandingDirections() & Qt::Vertical);
        policy.setVerticalPolicy(fills ? QSizePolicy::Expanding : stretchingRows ? QSizePolicy::Maximum : QSizePolicy::Preferred);
        group.card->setSizePolicy(policy);
        stack->addWidget(group.card, fills ? 1 : 0);
        hasPreviousCard = true;
    }
    if (!fillIndex) stack->addStretch(0);
    return body;
}

QLabel* settingsGroupCaption(const std::string& text) {
    auto* label = new SettingsElidedLabel(QString::fromStdString(text));
    label->setFont(SettingsTheme::captionFont());
    SettingsTheme::useSecondaryLabelColor(label);
    return label;
}

QWidget* settingsCard(const std::vector<QWidget*>& rows) {
    auto* card = new SettingsCardView;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kCardInset, kCardEdge, kCardInset, kCardEdge);
    column->setSpacing(0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            auto* line = new SettingsLineView;
            line->setFixedHeight(1);
            column->addWidget(line);
        }
        const bool fills = rows[i]->sizePolicy().verticalPolicy() == QSizePolicy::Expanding;
        column->addWidget(rows[i], fills ? 1 : 0);
    }
    return card;
}

QWidget* settingsRow(const std::string& title, const std::optional<std::string>& subtitle, QLabel* subtitleView,
                     bool labsTag, QWidget* control) {
    auto* column = new QWidget;
    auto* columnStack = new QVBoxLayout(column);
    columnStack->setContentsMargins(0, 0, 0, 0);
    columnStack->setSpacing(2);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(6);
    auto* titleLabel = new RowTitleLabel(QString::fromStdString(title));
    titleLabel->setFont(SettingsTheme::rowTitleFont());
    header->addWidget(titleLabel, 0);
    if (labsTag) {
        const QString tag = QString::fromStdString(UIStrings::t(LKey::labsTabPrefixFmt, std::string())).trimmed();
        auto* tagLabel = new QLabel(tag);
        tagLabel->setFont(SettingsTheme::systemFont(11));
        SettingsTheme::useSecondaryLabelColor(tagLabel);
        header->addWidget(tagLabel, 0, Qt::AlignBaseline);
    }
    header->addStretch(1);
    columnStack->addLayout(header);

    if (subtitle && !subtitle->empty()) {
        QLabel* sub = new CappedWrappingLabel(QString::fromStdString(*subtitle));
        sub->setWordWrap(true);
        sub->setFont(SettingsTheme::rowSubtitleFont());
        SettingsTheme::useSecondaryLabelColor(sub);
        sub->setMaximumWidth(kSubtitleMaxWidth);
        columnStack->addWidget(sub);
    }
    if (subtitleView) {
        subtitleView->setFont(SettingsTheme::rowSubtitleFont());
        subtitleView->setMaximumWidth(kSubtitleMaxWidth);
        subtitleView->setSizePolicy(QSizePolicy::Preferred, subtitleView->sizePolicy().verticalPolicy());
        columnStack->addWidget(subtitleView);
    }
    return new SettingsRowView(column, control, titleLabel);
}

QWidget* settingsFullRow(QWidget* view, int top, int bottom, bool fills) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, top, 0, bottom);
    column->setSpacing(0);
    column->addWidget(view, fills ? 1 : 0);
    if (fills) {
        view->setSizePolicy(view->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    }
    return row;
}

QWidget* settingsNoteRow(QLabel* label) {
    label->setFont(SettingsTheme::rowSubtitleFont());
    return settingsFullRow(label, 9, 9, false);
}

QWidget* settingsNoteRow(const std::string& text) {
    QLabel* label = wrappingLabel(text);
    SettingsTheme::useSecondaryLabelColor(label);
    return settingsNoteRow(label);
}

QLabel* settingsWrappingLabel(const std::string& text) {
    auto* label = new CappedWrappingLabel(QString::fromStdString(text));
    label->setWordWrap(true);
    return label;
}

QLabel* settingsValueLabel(bool wrapping, int maxWidth) {
    // A wrapping value asks for one line up to its cap, so a short status is not broken up.
    QLabel* label = wrapping ? settingsWrappingLabel(std::string()) : new QLabel;
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMaximumWidth(maxWidth);
    return label;
}

QWidget* settingsControlWithNote(QWidget* control, QLabel* note) {
    note->setFont(SettingsTheme::rowSubtitleFont());
    note->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* stack = new QWidget;
    auto* column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(control, 0, Qt::AlignRight);
    column->addWidget(note, 0, Qt::AlignRight);
    return stack;
}

QWidget* settingsButtonRow(const std::vector<QWidget*>& views) {
    auto* buttons = new QWidget;
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QWidget* view : views) row->addWidget(view, 0, Qt::AlignVCenter);
    return settingsRow(std::string(), std::nullopt, nullptr, false, buttons);
}

QPushButton* settingsButton(const std::string& title, std::function<void()> action) {
    auto* button = new PaddedButton(QString::fromStdString(title));
    QObject::connect(button, &QPushButton::clicked, button, [action = std::move(action)] {
        if (action) action();
    });
    return button;
}

SettingsSwitch* settingsSwitch(std::function<void(bool on)> action) {
    auto* toggle = new SettingsSwitch;
    toggle->onToggle = std::move(action);
    return toggle;
}

}  // namespace SettingsForm

}  // namespace qor
