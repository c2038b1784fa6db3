#include "settings_window/vocab_pane.h"

#include "dictation/dictation_core.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_window_controller.h"
#include "settings_window/vocab_editor_view.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace qor {

namespace {

bool contains(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

/// The editor's list in the user's order, then the stored words it never showed (added
/// elsewhere while the window was open); words the user deleted stay deleted.
std::vector<std::string> mergedWords(const std::vector<std::string>& stored, const std::vector<std::string>& before,
                                     const std::vector<std::string>& edited) {
    std::vector<std::string> merged = edited;
    for (const std::string& word : stored) {
        if (!contains(before, word) && !contains(merged, word)) merged.push_back(word);
    }
    return merged;
}

/// The stored rules with only the user's edits applied: rules removed in the editor go, rules
/// added or changed there are set, every other stored rule (from the menu or by voice) stays.
UserDictionary::Map mergedRules(UserDictionary::Map stored, const UserDictionary::Map& before,
                                const UserDictionary::Map& edited) {
    for (const auto& [wrong, right] : before) {
        if (!edited.count(wrong)) stored.erase(wrong);
    }
    for (const auto& [wrong, right] : edited) {
        const auto was = before.find(wrong);
        if (was == before.end() || was->second != right) stored[wrong] = right;
    }
    return stored;
}

}  // namespace

QWidget* VocabPane::build() {
    using namespace SettingsForm;
    vocabEditor = new VocabEditorView;
    vocabEditor->useCardStyle();
    controller.controls.vocabHintLabel = vocabEditor->hintStatusLabel();
    QPushButton* save = settingsButton(UIStrings::t(LKey::btnSave), [this] { applyVocab(); });
    save->setMinimumWidth(90);
    return settingsSection({{std::nullopt, settingsCard({settingsFullRow(vocabEditor, 12, 12, true), settingsButtonRow({save})})}},
                           0);
}

void VocabPane::reload(const Settings& settings, bool force) {
    if (!vocabEditor) return;
    if (force || !vocabEditor->isDirty()) vocabEditor->load(settings.vocabulary, settings.userDictionary);
}

void VocabPane::applyVocab() {
    if (!vocabEditor) return;
    // The editor's lists are as old as the window; writing them back whole would drop what the
    // menu or a voice command stored meanwhile. Only the user's edits go into the current lists.
    VocabEditorView::Values values = vocabEditor->currentValues();
    const VocabEditorView::Values& before = vocabEditor->baselineValues();
    DictationCore& core = controller.dictationCore();
    const Settings stored = core.settings();
    if (values.words != before.words) core.setVocabulary(mergedWords(stored.vocabulary, before.words, values.words));
    if (values.dict != before.dict) core.setUserDictionary(mergedRules(stored.userDictionary, before.dict, values.dict));
    vocabEditor->markApplied(std::move(values));
}

}  // namespace qor
