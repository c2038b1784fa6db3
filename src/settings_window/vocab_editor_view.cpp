/*
 * Builds two plain-text areas, one for words and one for replacement rules, and turns their text
 * into values on demand. `load` fills both and records two references: the raw text, against which
 * `isDirty` compares, and the parsed values, which a caller compares with `currentValues` to find
 * the user's edits. Each change to the word text parses it again to decide whether the warning
 * shows.
 */
#include "settings_window/vocab_editor_view.h"

#include "output/user_dictionary.h"
#include "output/vocabulary.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_theme.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qor {

namespace {

// Created without a parent; adding it to the column layout makes the editor its owner.
QPlainTextEdit* makeTextView() {
    auto* text = new QPlainTextEdit;
    QFont mono = SettingsTheme::systemFont(12);
    // Only the families are replaced, so the size of 12 from the theme font stays.
    mono.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    mono.setStyleHint(QFont::Monospace);
    text->setFont(mono);
    text->setReadOnly(false);
    text->setUndoRedoEnabled(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text->document()->setDocumentMargin(4);
    text->setFrameShape(QFrame::StyledPanel);
    return text;
}

QLabel* wrappingLabel(LKey key, double pointSize) {
    auto* label = new QLabel(QString::fromStdString(UIStrings::t(key)));
    label->setWordWrap(true);
    label->setFont(SettingsTheme::systemFont(pointSize));
    return label;
}

}  // namespace

VocabEditorView::VocabEditorView(QWidget* parent) : QWidget(parent) {
    vocabText = makeTextView();
    replText = makeTextView();
    scrolls = {vocabText, replText};

    warning = wrappingLabel(LKey::vocabTooMany, 11);
    warning->setStyleSheet(QStringLiteral("color: #FF9500;"));  // the system orange
    warning->hide();
    hintStatus = wrappingLabel(LKey::vocabHintUnsupported, 11);
    SettingsTheme::useSecondaryLabelColor(hintStatus);
    hintStatus->hide();

    QObject::connect(vocabText, &QPlainTextEdit::textChanged, this, [this] { updateWarning(); });

    QLabel* vocabHelp = wrappingLabel(LKey::vocabHint, 12);
    QLabel* replHelp = wrappingLabel(LKey::replHint, 12);
    SettingsTheme::useSecondaryLabelColor(vocabHelp);
    SettingsTheme::useSecondaryLabelColor(replHelp);

    vocabText->setMinimumHeight(110);
    replText->setMinimumHeight(100);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(vocabHelp);
    column->addSpacing(6);
    // The stretch factors 11 and 10 match the minimum heights of 110 and 100: 420 pixels for the
    // two areas split into 220 and 200.
    column->addWidget(vocabText, 11);  // the word list gets 1.1 times the rule area
    column->addSpacing(5);
    column->addWidget(hintStatus);
    column->addSpacing(4);
    column->addWidget(warning);
    column->addSpacing(10);
    column->addWidget(replHelp);
    column->addSpacing(6);
    column->addWidget(replText, 10);
    // The notices keep their slot while hidden, so the text areas do not jump.
    for (QLabel* notice : {hintStatus, warning}) {
        // `sizePolicy` returns a copy, so the changed policy has to be set back on the label.
        QSizePolicy policy = notice->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        notice->setSizePolicy(policy);
    }
}

void VocabEditorView::load(const std::vector<std::string>& vocabulary,
                           const std::map<std::string, std::string>& replacements) {
    std::string words;
    for (const std::string& word : vocabulary) {
        if (!words.empty()) words += '\n';
        words += word;
    }
    // The example is real text in the area, not a placeholder. Whatever it parses to also enters
    // the baseline below, so an untouched example does not count as an edit.
    if (vocabulary.empty()) words = UIStrings::t(LKey::vocabExample);
    const std::string rules =
        replacements.empty() ? UIStrings::t(LKey::replExample) : UserDictionary::editorText(replacements);
    // `setPlainText` also resets the undo history, so undo cannot bring back text from before the
    // load.
    vocabText->setPlainText(QString::fromStdString(words));
    replText->setPlainText(QString::fromStdString(rules));
    // The snapshot is what the areas now hold, so a freshly loaded editor is never dirty.
    loadedSnapshot = Snapshot{vocabText->toPlainText().toStdString(), replText->toPlainText().toStdString()};
    // Parsed from the areas, not taken from the arguments, so that later comparisons have the same
    // parser on both sides.
    baseline = currentValues();
    updateWarning();
}

VocabEditorView::Values VocabEditorView::currentValues() const {
    return {Vocabulary::parse(vocabText->toPlainText().toStdString()),
            UserDictionary::parse(replText->toPlainText().toStdString())};
}

// Compares raw text, so even an added blank line counts as dirty when the parsed values are
// unchanged. `markApplied` leaves the snapshot alone: after a save, edited text still reads as
// dirty, and an unforced pane reload keeps it.
bool VocabEditorView::isDirty() const {
    if (!loadedSnapshot) return false;
    return vocabText->toPlainText().toStdString() != loadedSnapshot->vocab ||
           replText->toPlainText().toStdString() != loadedSnapshot->repl;
}

void VocabEditorView::useCardStyle() {
    for (QPlainTextEdit* scroll : scrolls) scroll->setFrameShape(QFrame::NoFrame);
}

void VocabEditorView::updateWarning() {
    const std::size_t count = Vocabulary::parse(vocabText->toPlainText().toStdString()).size();
    // Exactly 30 parsed words stay quiet, and the 31st brings the warning up.
    warning->setVisible(count > kMaxQuietWords);
}

}  // namespace qor
