#pragma once

#include "settings_window/settings_pane.h"

namespace qor {

class VocabEditorView;

/// The Vocabulary pane: the vocabulary editor on one card that fills the window height, with a
/// Save button. Saving hands the user's edits of the word list and dictionary to the dictation
/// core; so does every close of the window. The editor is reloaded from the settings only when the
/// window is shown or the user has not edited it, so saved text stays as typed.
/// Queue: main.
class VocabPane final : public SettingsPane {
public:
    explicit VocabPane(SettingsWindowController& controller) : controller(controller) {}

    QWidget* build() override;
    void reload(const Settings& settings, bool force) override;
    void windowWillClose() override { applyVocab(); }

    /// Stores what the user changed in the editor since it was loaded or last stored, merged
    /// into the current vocabulary and dictionary; nothing when nothing changed.
    void applyVocab();
    VocabEditorView* vocabEditor = nullptr;

private:
    SettingsWindowController& controller;
};

}  // namespace qor
