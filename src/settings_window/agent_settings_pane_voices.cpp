// The notice-voice and voice-model controls of the Agent pane.
#include "settings_window/agent_settings_pane.h"

#include "agent/agent_announcer.h"
#include "agent/agent_bridge.h"
#include "platform/tts_runtime/qwen3_tts_runtime.h"
#include "platform/tts_runtime/speech_runtimes.h"
#include "platform/tts_runtime/supertonic_runtime.h"
#include "settings/host_texts.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_window_controller.h"
#include "tts/agent_voice_pick.h"
#include "tts/file_size_text.h"
#include "tts/tts_catalog.h"
#include "tts/tts_choice.h"
#include "tts/tts_model_store.h"
#include "ui/alert.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace qor {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

std::string sizeText(std::int64_t bytes) { return FileSizeText::megabytesOrGigabytes(bytes); }

// The size in an action is already formatted text, and cancelling needs none. The empty result
// covers a value outside the enum.
std::string modelButtonTitle(const TTSVoiceList::Action& action) {
    switch (action.kind) {
    case TTSVoiceList::Action::Kind::download: return UIStrings::t(LKey::ttsDownloadFmt, action.size);
    case TTSVoiceList::Action::Kind::deleteFiles: return UIStrings::t(LKey::ttsDeleteFmt, action.size);
    case TTSVoiceList::Action::Kind::cancel: return UIStrings::t(LKey::ttsCancel);
    }
    return {};
}

/// Whether this build can fetch the model of `kind` (the system voices need none).
bool canDownload(TTSEngineKind kind) {
    switch (kind) {
    case TTSEngineKind::system: return true;
    case TTSEngineKind::supertonic: return platform::SpeechRuntimes::supertonic()->canDownload();
    case TTSEngineKind::qwen3tts: return platform::SpeechRuntimes::qwen3()->canDownload();
    }
    // Reached only by a value outside the enum, which then counts as not downloadable.
    return false;
}

/// The menu's rows: only items can be chosen; a header is a small semibold caption.
void fillVoiceMenu(QComboBox* popup, const std::vector<TTSListEntry>& entries) {
    SettingsControlFactory::replaceItems(popup, {});
    // Rows go straight into the item model because headers need their own font, colour and
    // disabled state. The cast gives null if the menu uses another kind of model.
    auto* model = qobject_cast<QStandardItemModel*>(popup->model());
    QFont headerFont = SettingsTheme::systemFont(11, QFont::DemiBold);
    for (const TTSListEntry& entry : entries) {
        auto* item = new QStandardItem(qs(entry.title));
        // Rows that cannot be chosen still take a position, so a menu index is also an index into
        // voiceEntries.
        item->setEnabled(entry.kind == TTSListEntry::Kind::item);
        if (entry.kind == TTSListEntry::Kind::header) {
            item->setFont(headerFont);
            item->setForeground(SettingsTheme::secondaryLabel.resolve(popup));
        }
        // appendRow hands the item to the model; without a model nobody would own it, so it is
        // deleted.
        if (model) model->appendRow(item);
        else delete item;
    }
}

}  // namespace

void AgentSettingsPane::reloadVoices() {
    if (!voicePopup) return;
    const AgentSettings s = bridge.settings();
    const std::vector<AgentVoiceInfo> voices = AgentVoicePick::systemVoices();
    const std::string lang(UIStrings::uiLanguage());
    // The entries and the menu are rebuilt together, because voiceChanged looks up the chosen row
    // in this vector by position.
    voiceEntries = TTSVoiceList::build(
        lang, voices, [this](TTSEngineKind kind) { return models.state(kind); }, models.discovery());
    fillVoiceMenu(voicePopup, voiceEntries);
    SettingsControlFactory::selectQuietly(voicePopup,
                                          static_cast<int>(TTSVoiceList::selectedIndex(s.voiceID, voiceEntries)));
    const bool hasGoodVoice = AgentVoicePick::hasHighQuality(AgentAnnouncer::voiceLanguage(lang), voices);
    voicePopup->setToolTip(hasGoodVoice ? QString() : qs(HostTexts::t(LKey::agentVoiceGetHint)));

    const bool speaks = s.enabled && s.announce;
    const TTSChoice choice = TTSChoice::parse(s.voiceID);
    const bool isModel = choice.kind == TTSChoice::Kind::model;
    // A system voice has no model, so loaded() merely fills the variable; the tests below look at
    // the state only for a model voice.
    const TTSModelState state = isModel ? models.state(choice.engine) : TTSModelState::loaded();
    // Cleared first, so the button cannot keep an action that belonged to an earlier choice.
    modelAction.reset();
    if (isModel && TTSCatalog::spec(choice.engine)) {
        // The disk is measured only for a usable model; otherwise the size is passed as 0.
        const std::int64_t onDisk = state.isUsable() ? TTSModelStore::diskBytes(choice.engine) : 0;
        if (const auto action = TTSVoiceList::action(choice, state, onDisk)) modelAction = {{choice.engine, *action}};
    }
    // A download that cannot work here is not offered; the note says why instead.
    const bool downloadImpossible = modelAction && modelAction->second.kind == TTSVoiceList::Action::Kind::download &&
                                    !canDownload(modelAction->first);
    // Dropping the action hides the button below and also makes modelButtonPressed return early.
    if (downloadImpossible) modelAction.reset();
    // Equal values mean the note is in the wrong state: hidden (true) while a download is
    // impossible (true), or shown (false) while it is not (false). Otherwise the window is left
    // alone.
    if (modelNoteLabel->isHidden() == downloadImpossible) {
        modelNoteLabel->setVisible(downloadImpossible);
        controller.refitWindowHeight(true);  // the row grows or shrinks by the note's lines
    }
    if (modelAction) modelButton->setText(qs(modelButtonTitle(modelAction->second)));
    modelButton->setVisible(modelAction.has_value());
    modelButton->setEnabled(speaks);

    rescanButton->setText(qs(UIStrings::t(models.scanning() ? LKey::ttsScanning : LKey::ttsRescan)));
    rescanButton->setEnabled(!models.scanning());
    // A system voice needs only spoken notices to be on; a model voice must also be usable, so
    // there is no preview during a download.
    previewButton->setEnabled(speaks && (!isModel || state.isUsable()));
}

void AgentSettingsPane::voiceChanged() {
    const int position = voicePopup->currentIndex();
    // The negative test comes first because -1, Qt's index for no selection, would turn into a
    // huge number in the cast. Rows without a saved value, such as captions, are turned away too.
    if (position < 0 || static_cast<std::size_t>(position) >= voiceEntries.size() ||
        !voiceEntries[static_cast<std::size_t>(position)].saved) {
        reloadVoices();  // back to the stored voice
        return;
    }
    // A copy, not a reference: save reloads the pane, which rebuilds voiceEntries and would leave
    // a reference dangling.
    const std::string saved = *voiceEntries[static_cast<std::size_t>(position)].saved;
    const TTSChoice choice = TTSChoice::parse(saved);
    if (choice.kind == TTSChoice::Kind::model) {
        const std::optional<TTSModelSpec> spec = TTSCatalog::spec(choice.engine);
        if (spec && !models.state(choice.engine).isUsable()) {
            if (!canDownload(choice.engine)) {
                explainNoDownload(*spec);
                // Nothing was saved, so rebuilding puts the menu back on the stored voice;
                // declining the download below does the same.
                reloadVoices();
                return;
            }
            if (!confirmDownload(*spec)) {
                reloadVoices();
                return;
            }
            // Saved before the model is ready: notices use a system voice until it is.
            save(saved);
            models.ensureLoaded(choice.engine);
            // Returns without a preview, since the chosen model cannot speak yet.
            return;
        }
    }
    // Reached by system voices, by models that are already usable and by a model with no catalog
    // entry. Saving comes before the preview so that the sample is spoken under the new choice.
    save(saved);
    if (choice.kind == TTSChoice::Kind::model) models.ensureLoaded(choice.engine);
    bridge.announcer().preview(previewSentence());
}

void AgentSettingsPane::previewVoice() { bridge.announcer().preview(previewSentence()); }

void AgentSettingsPane::modelButtonPressed() {
    if (!modelAction) return;
    // Copied out because the confirmation runs a modal loop, during which a store callback can
    // call reloadVoices and reset modelAction.
    const auto [kind, action] = *modelAction;
    const std::optional<TTSModelSpec> spec = TTSCatalog::spec(kind);
    if (!spec) return;
    switch (action.kind) {
    case TTSVoiceList::Action::Kind::download:
        if (confirmDownload(*spec)) models.ensureLoaded(kind);
        break;
    case TTSVoiceList::Action::Kind::deleteFiles: (void)models.deleteModel(kind); break;
    case TTSVoiceList::Action::Kind::cancel: models.cancel(kind); break;
    }
    // Runs after each action, and after a declined download too, so title and visibility match the
    // store's state.
    reloadVoices();
}

void AgentSettingsPane::rescanVoices() { models.rescan(); }

bool AgentSettingsPane::confirmDownload(const TTSModelSpec& spec) {
    const std::string size = sizeText(spec.approxBytes);
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::ttsConfirmFmt, spec.title, size);
    alert.informativeText = HostTexts::t(LKey::ttsConfirmBody);
    alert.buttons = {UIStrings::t(LKey::ttsDownloadFmt, size), UIStrings::t(LKey::ttsCancel)};
    // Zero stands for the first button, the download, so the order of the list above must not
    // change.
    return alert.runModal() == 0;
}

void AgentSettingsPane::explainNoDownload(const TTSModelSpec& spec) {
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::ttsNoDownloadFmt, spec.title);
    alert.informativeText = UIStrings::t(LKey::ttsNoDownloadNote);
    alert.buttons = {UIStrings::t(LKey::btnOK)};
    (void)alert.runModal();
}

// Ends in a full reload, so callers must not hold references into voiceEntries across this call.
void AgentSettingsPane::save(const std::string& choice) {
    AgentSettings s = bridge.settings();
    s.voiceID = choice;
    bridge.apply(s);
    reload();
}

}  // namespace qor
