/*
 * Turns menu choices, a switch and typed wording into voice summary settings and shows the
 * instruction that results. A user action passes its widget to `changed`, which takes the settings
 * from the bridge, replaces the one matching field with what `current` reads, applies them if they
 * differ and calls `reload`. `reload` runs the other way, from the bridge to the widgets. Both
 * directions depend on the two tables that tie menu positions to values. Typed text only has its
 * length limited by `textDidChange` until the text view loses focus.
 */
#include "settings_window/voice_summary_controls.h"

#include "agent/agent_bridge.h"
#include "platform/text/text.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_views.h"
#include "tts/voice_summary.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>

#include <algorithm>
#include <array>

namespace qor {

namespace {

using Style = VoiceSummarySettings::Style;
using Length = VoiceSummarySettings::Length;

// The order must match the titles given to `stylePopup`: position 2 is both the third title and
// `Style::brief`. `current` reads the table by position, `reload` searches it by value.
constexpr std::array<Style, 4> kStyles = {Style::oneLine, Style::actions, Style::brief, Style::custom};
constexpr std::array<Length, 3> kLengths = {Length::short_, Length::normal, Length::long_};
constexpr int kCustomWidth = 260;
constexpr int kCustomHeight = 40;
constexpr int kPreviewWidth = 260;
constexpr int kPreviewLines = 2;

template <typename Table, typename Value>
int positionOf(const Table& table, Value value, int fallback) {
    const auto it = std::find(table.begin(), table.end(), value);
    return it == table.end() ? fallback : static_cast<int>(it - table.begin());
}

/// `text` as it fits in `lines` lines of `width` at `font`: the last shown line cut at its end
/// with an ellipsis when more text follows.
QString fitLines(const QString& text, const QFont& font, int width, int lines) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    QString shown;
    for (int n = 0; n < lines; ++n) {
        QTextLine line = layout.createLine();
        // Text that needs fewer lines ends the loop here.
        if (!line.isValid()) break;
        // The width decides where the line breaks, so it must be set before the line's length is
        // read.
        line.setLineWidth(width);
        const QString part = text.mid(line.textStart(), line.textLength());
        const bool last = n == lines - 1;
        // The last line hands all remaining text to the elision, since the part that fits would
        // get no ellipsis by itself. With two lines, 100 characters that break at 40 and 80 give
        // characters 0 to 39 unchanged, then 40 to 99 shortened to the width.
        if (last && line.textStart() + line.textLength() < text.size()) {
            shown += QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
        } else {
            shown += part;
        }
    }
    layout.endLayout();
    return shown;
}

}  // namespace

SummaryTextView::SummaryTextView(QWidget* parent) : QPlainTextEdit(parent) {}

void SummaryTextView::setEditable(bool isEditable) {
    editable = isEditable;
    setReadOnly(!editable);
    applyTextColour();
}

void SummaryTextView::applyTextColour() {
    const QColor wanted = (editable ? SettingsTheme::label : SettingsTheme::secondaryLabel).resolve(this);
    // `setPalette` sends another PaletteChange, which leads back here through `changeEvent`;
    // returning when the colour is already right ends that loop.
    if (palette().color(QPalette::Text) == wanted) return;
    QPalette own = palette();
    own.setColor(QPalette::Text, wanted);
    setPalette(own);
}

void SummaryTextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    // The window's appearance changed: the label colours of the other variant.
    if (event->type() == QEvent::PaletteChange) applyTextColour();
}

void SummaryTextView::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // The callback may be unset, and calling an empty std::function throws.
    if (onEditingEnd) onEditingEnd();
}

// Creates and wires the widgets but does not load the stored values; `reload` does that.
VoiceSummaryControls::VoiceSummaryControls(AgentBridge& bridge) : bridge(bridge) {
    using SettingsControlFactory::makePopup;
    stylePopup = makePopup(SettingsControlFactory::titles(std::array{LKey::agentSumOneLine, LKey::agentSumActions,
                                                                    LKey::agentSumBrief, LKey::agentSumCustom}));
    stylePopup->setMaximumWidth(190);
    lengthPopup =
        makePopup(SettingsControlFactory::titles(std::array{LKey::agentSumShort, LKey::agentSumNormal, LKey::agentSumLong}));
    lengthPopup->setToolTip(QString::fromStdString(UIStrings::t(LKey::agentSumLength)));
    lengthPopup->setMaximumWidth(90);
    for (QComboBox* popup : {stylePopup, lengthPopup}) {
        popup->setSizePolicy(QSizePolicy::Preferred, popup->sizePolicy().verticalPolicy());
        // The pointer is captured by value, so each menu reports itself and `changed` can compare
        // it with the members.
        SettingsControlFactory::onChoose(popup, [this, popup] { changed(popup); });
    }
    projectSwitch = SettingsForm::settingsSwitch([this](bool) { changed(projectSwitch); });

    customScroll = new QWidget;
    // No layout manages this box, so the text view and the placeholder get fixed positions inside
    // it.
    customScroll->setFixedSize(kCustomWidth, kCustomHeight);
    customText = new SummaryTextView(customScroll);
    customText->setGeometry(0, 0, kCustomWidth, kCustomHeight);
    customText->setFont(SettingsTheme::systemFont(12));
    customText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    customText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    customText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    customText->document()->setDocumentMargin(2);
    customText->setContentsMargins(0, 1, 0, 0);  // 3 points down with the document margin
    // A null sender matches neither menu nor the switch, so `changed` takes its wording branch.
    customText->onEditingEnd = [this] { changed(nullptr); };
    QObject::connect(customText, &QPlainTextEdit::textChanged, customText, [this] { textDidChange(); });

    // Wrapped, not cut: the example may need a second line in the 250-point box.
    placeholder = new QLabel(QString::fromStdString(UIStrings::t(LKey::agentSumCustomPlaceholder)), customScroll);
    placeholder->setWordWrap(true);
    placeholder->setFont(SettingsTheme::systemFont(12));
    SettingsTheme::useSecondaryLabelColor(placeholder);
    // Clicks on the hint pass through to the text view below it.
    placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    const int placeholderWidth = kCustomWidth - 7 - 6;
    // The width is 260 - 7 - 6 = 247, and the height is capped at 40 - 5 = 35 so that a long text
    // stays inside the box.
    placeholder->setGeometry(7, 5, placeholderWidth, std::min(placeholder->heightForWidth(placeholderWidth), kCustomHeight - 5));

    previewLabel = new QLabel;
    previewLabel->setFont(SettingsTheme::systemFont(11));
    SettingsTheme::useSecondaryLabelColor(previewLabel);
    previewLabel->setWordWrap(true);
    previewLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    previewLabel->setFixedWidth(kPreviewWidth);
    // Room for two lines whatever the instruction's length, so the rows do not move when it
    // changes.
    previewLabel->setFixedHeight(QFontMetrics(previewLabel->font()).lineSpacing() * kPreviewLines + 2);
    previewLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget* VoiceSummaryControls::styleRow() { return SettingsControlFactory::hstack({stylePopup, lengthPopup}, 6); }

void VoiceSummaryControls::reload() {
    const AgentSettings s = bridge.settings();
    const VoiceSummarySettings& v = s.voiceSummary;
    // A value missing from its table shows as position 0, `oneLine`, or for the length as position
    // 1, `normal`.
    SettingsControlFactory::selectQuietly(stylePopup, positionOf(kStyles, v.style, 0));
    SettingsControlFactory::selectQuietly(lengthPopup, positionOf(kLengths, v.length, 1));
    projectSwitch->setChecked(v.projectFirst);

    // Text the user is typing is never overwritten.
    const QString stored = QString::fromStdString(v.custom);
    if (!customText->hasFocus() && customText->toPlainText() != stored) customText->setPlainText(stored);
    // `textDidChange` sets this too, but it does not run when the text was already equal, as on a
    // first load with no stored wording.
    placeholder->setVisible(customText->toPlainText().isEmpty());

    const bool speaks = s.announce && s.enabled;
    stylePopup->setEnabled(speaks);
    lengthPopup->setEnabled(speaks);
    projectSwitch->setEnabled(speaks);
    // Under another style the wording stays in view, read-only.
    customText->setEditable(v.style == Style::custom && speaks);

    const QString instruction = QString::fromStdString(VoiceSummary::instruction(v));
    previewLabel->setText(fitLines(instruction, previewLabel->font(), kPreviewWidth, kPreviewLines));
    previewLabel->setToolTip(instruction);
}

VoiceSummarySettings VoiceSummaryControls::current() const {
    VoiceSummarySettings n;
    // `currentIndex` is -1 when nothing is selected; clamping makes that 0, thus `oneLine`,
    // instead of reading outside the array. The bounds 3 and 2 are the last positions of the
    // tables and must follow their sizes.
    n.style = kStyles[static_cast<std::size_t>(std::clamp(stylePopup->currentIndex(), 0, 3))];
    n.custom = VoiceSummarySettings::cleanCustom(customText->toPlainText().toStdString());
    n.length = kLengths[static_cast<std::size_t>(std::clamp(lengthPopup->currentIndex(), 0, 2))];
    n.projectFirst = projectSwitch->isChecked();
    return n;
}

void VoiceSummaryControls::changed(const QObject* sender) {
    const VoiceSummarySettings n = current();
    AgentSettings s = bridge.settings();
    // Only the part the sender edits is taken over, so a stored value the controls cannot show
    // exactly stays as it is.
    VoiceSummarySettings v = s.voiceSummary;
    if (sender == stylePopup) v.style = n.style;
    else if (sender == lengthPopup) v.length = n.length;
    else if (sender == projectSwitch) v.projectFirst = n.projectFirst;
    else v.custom = n.custom;  // the end of editing
    // Picking the value already stored applies nothing.
    if (v != s.voiceSummary) {
        s.voiceSummary = v;
        bridge.apply(s);
    }
    // Runs even when nothing was applied, so wording that cleans to the stored text is shown in
    // its stored form once the view has lost focus.
    reload();
    // Has to follow `reload`, which is where the text view becomes editable for the new style.
    if (sender == stylePopup && n.style == Style::custom && customText->window()) customText->setFocus();
}

void VoiceSummaryControls::textDidChange() {
    const std::string text = customText->toPlainText().toStdString();
    placeholder->setVisible(text.empty());
    constexpr std::size_t kMax = VoiceSummarySettings::kMaxCustomCharacters;
    // The replacement below fires textChanged again; that nested call finds the shortened text
    // within the limit and returns here.
    if (platform::Text::graphemeCount(text) <= kMax) return;
    // A paste past the limit keeps its first 500 characters; nothing is saved while typing.
    customText->setPlainText(QString::fromStdString(platform::Text::graphemePrefix(text, kMax)));
    // `setPlainText` puts the cursor at the start. A character typed into the middle of a full
    // text also ends up here: the last character drops off and the cursor jumps to the end.
    customText->moveCursor(QTextCursor::End);
}

}  // namespace qor
