#include "settings_window/vocab_pane.h"

#include "dictation/coordinator.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_window_controller.h"
#include "settings_window/vocab_editor_view.h"

#include <QLabel>
#include <QPushButton>

namespace qor {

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
    VocabEditorView::Values values = vocabEditor->currentValues();
    Coordinator& core = controller.coordinator();
    core.setVocabulary(std::move(values.words));
    core.setUserDictionary(std::move(values.dict));
}

}  // namespace qor
