/*
 * Builds the cloud recogniser's settings form, shows the state of engine and key, and carries out
 * Apply and the turn-off button. Apply goes through fixed stages: check the URL, secure a key,
 * store the configuration, start or restart the engine, then bring the fields and the engine
 * pop-up into line. An early failure ends it before the configuration is touched. The status is
 * computed afresh from the core and the key store on each refresh, so the pane keeps no copy of
 * its own that could go stale.
 */
#include "settings_window/cloud_pane.h"

#include "dictation/cloud_key_store.h"
#include "dictation/cloud_url_policy.h"
#include "dictation/dictation_core.h"
#include "dictation/engines/engine_type.h"
#include "dictation/engines/model_catalog.h"
#include "settings/host_texts.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/server_pane_kit.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_window_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace qor {

namespace {

using ServerPaneKit::NoteTone;

/// The transcription models first, then every other id, each group in the server's order.
std::vector<std::string> transcriptionFirst(const std::vector<std::string>& ids) {
    // Starts with the recognised transcription models and appends the ids not yet present. If only
    // "whisper-1" of "x", "whisper-1", "y" is recognised, the result is "whisper-1", "x", "y". The
    // search covers ids appended earlier too, so a repeated remaining id is added once.
    std::vector<std::string> ordered = ModelCatalog::transcribeModels(ids);
    for (const std::string& id : ids) {
        if (std::find(ordered.begin(), ordered.end(), id) == ordered.end()) ordered.push_back(id);
    }
    return ordered;
}

}  // namespace

CloudPane::CloudPane(SettingsWindowController& controller) : CloudPane(controller, Options{}) {}

// The model control receives its starting list and the ordering function here; the request it
// needs for the server is supplied in build().
CloudPane::CloudPane(SettingsWindowController& controller, Options options)
    : models({"gpt-4o-mini-transcribe", "gpt-4o-transcribe", "whisper-1"}, "whisper-1", &transcriptionFirst,
             options.catalogSession),
      controller(controller) {}

QWidget* CloudPane::build() {
    using namespace SettingsForm;
    SettingsControls& c = controller.controls;

    statusLabel = settingsValueLabel(true, 260);
    statusLabel->setFont(SettingsTheme::systemFont(12, QFont::DemiBold));
    keyHintLabel = ServerPaneKit::makeKeyHintLabel();
    keyField = ServerPaneKit::makeKeyField();
    // Ending an edit stores nothing: only Apply does (and Return, its key equivalent).
    urlField = SettingsControlFactory::makeTextField(ServerPaneKit::kFieldWidth);
    // The placeholder comes from a default-constructed Settings, so it shows the built-in URL and
    // not the saved one.
    urlField->setPlaceholderText(QString::fromStdString(Settings().cloudBaseURL));
    c.cloudURLField = urlField;
    QWidget* modelControl = models.build();
    c.cloudModelField = models.field();
    // Evaluated when the model list is requested, with the fields as they then stand, so a new URL
    // or key can be tried before Apply. A typed key wins over the stored one; with neither, the
    // request carries an empty key.
    models.request = [this] {
        std::string key = ServerPaneKit::trimmedText(keyField);
        if (key.empty()) key = CloudKeyStore::key().value_or(std::string());
        return ModelListControl::Request{ServerPaneKit::trimmedText(urlField), std::move(key)};
    };
    // A note that appears changes the height of the form, so the window has to be fitted again.
    models.onNoteShown = [this] { controller.refitWindowHeight(true); };

    applyButton = settingsButton(UIStrings::t(LKey::btnApply), [this] { applyClicked(); });
    applyButton->setDefault(true);
    deleteButton = settingsButton(UIStrings::t(LKey::cloudDeleteDisable), [this] { disableClicked(); });
    for (QLineEdit* field : {keyField, urlField, models.field()}) {
        QObject::connect(field, &QLineEdit::returnPressed, field, [this] { applyClicked(); });
    }

    auto row = [](LKey title, QWidget* control) {
        return settingsRow(UIStrings::t(title), std::nullopt, nullptr, false, control);
    };
    std::vector<QWidget*> rows = {row(LKey::settingsStatus, statusLabel),
                                  settingsNoteRow(HostTexts::t(LKey::cloudConsentBody))};
    ServerPaneKit::addMemoryOnlyKeyNote(rows);
    for (QWidget* more : {row(LKey::cloudKeyLabel, settingsControlWithNote(keyField, keyHintLabel)),
                          row(LKey::cloudURLLabel, urlField), row(LKey::cloudModelLabel, modelControl),
                          settingsButtonRow({deleteButton, applyButton})}) {
        rows.push_back(more);
    }
    return settingsSection({{std::nullopt, settingsCard(rows)}});
}

void CloudPane::reload(const Settings&, bool) { reloadCloudStatus(); }

void CloudPane::engineDidChange() { reloadCloudStatus(); }

void CloudPane::reloadCloudStatus() {
    // The engine callback and reloads may come before build(), when there are no labels to update.
    if (!statusLabel) return;
    const DictationCore& core = controller.dictationCore();
    const bool active = core.isCloudActive();
    const std::optional<std::string> key = CloudKeyStore::key();
    // The settings may name the cloud while no engine could be loaded, or while the engine in
    // use has lost its key (it reads the key for every request, so every take fails): the pane
    // says that, and why, instead of "in use".
    std::optional<std::string> problem;
    // The core is asked for a problem only while the cloud is active, and its answer takes
    // precedence. The missing key is reported only if the core names nothing: active, no problem
    // and no key gives the no-key text in orange.
    if (active) problem = core.engineProblem();
    if (active && !problem && !key) problem = UIStrings::t(LKey::errNoKey);
    const std::string status = problem ? UIStrings::t(LKey::statusEngineNotReadyFmt, *problem)
                                       : UIStrings::t(active ? LKey::settingsCloudActive : LKey::settingsCloudInactive);
    statusLabel->setText(QString::fromStdString(status));
    ServerPaneKit::setTone(statusLabel, problem ? NoteTone::orange : active ? NoteTone::green : NoteTone::secondary);

    // isHidden() reports the label's own hidden flag, whereas isVisible() would also be false
    // whenever the pane around it is not on screen. The old state is read before showNote can
    // change it, and the window is refitted only on a real difference.
    const bool hintWasHidden = keyHintLabel->isHidden();
    ServerPaneKit::showNote(keyHintLabel, key ? ServerPaneKit::maskedKeyHint(*key) : std::string());
    models.refreshNoteVisibility();
    ServerPaneKit::setKeyPlaceholder(keyField, key.has_value());
    if (hintWasHidden != keyHintLabel->isHidden()) controller.refitWindowHeight(true);
}

// Validation comes before any write, so a rejected URL leaves the stored key, the configuration
// and the running engine as they were.
void CloudPane::applyClicked() {
    if (!urlField) return;
    const std::string url = ServerPaneKit::trimmedText(urlField);
    const CloudURLValidation validation = CloudURLPolicy::validate(url);
    if (!validation.ok) {
        ServerPaneKit::alert(UIStrings::t(LKey::cloudURLInvalidTitle),
                             validation.reason.value_or(UIStrings::t(LKey::cloudURLInvalidBody)));
        return;
    }
    const std::string key = ServerPaneKit::trimmedText(keyField);
    // An empty key field means "keep the stored key", and Apply stops only if there is none. A
    // typed key that cannot be stored also ends the method, before the configuration changes.
    if (!key.empty()) {
        if (!ServerPaneKit::storeTypedKey(key, &CloudKeyStore::setKey)) return;
    } else if (!CloudKeyStore::key()) {
        ServerPaneKit::alert(UIStrings::t(LKey::cloudKeyNeededTitle), UIStrings::t(LKey::cloudKeyNeededBody));
        return;
    }

    DictationCore& core = controller.dictationCore();
    // A running cloud engine keeps the URL and model it was made with: it is made anew below.
    const bool wasActive = core.isCloudActive();
    core.setCloudConfig(url, models.text());
    // Raised before the core is asked for the engine, so code that runs during that call already
    // sees the switch as under way.
    controller.cloudSwitchInFlight = true;
    core.enableCloudEngine();
    if (wasActive) (void)core.reloadCloudEngine();
    controller.reloadInputModeControl();

    // The typed key is dropped from the field once it has been used; the status refresh below
    // shows its masked hint instead.
    keyField->clear();
    // The text is read back from the core, so the field shows the URL that is really in the
    // settings. The baseline is noted only after this, since it has to match the final text.
    urlField->setText(QString::fromStdString(core.settings().cloudBaseURL));
    controller.noteFieldBaseline(urlField);
    controller.noteFieldBaseline(models.field());
    selectEngine(EngineType::cloud);
    reloadCloudStatus();
    controller.notifyChanged();
}

// Removes the key before the engine is disabled, and refreshes the status last, so the hint and
// placeholder reflect the deleted key. The stored URL and model are not touched here.
void CloudPane::disableClicked() {
    CloudKeyStore::deleteKey();
    controller.dictationCore().disableCloudEngine();
    if (keyField) keyField->clear();
    selectEngine(EngineType::whisper);
    reloadCloudStatus();
    controller.notifyChanged();
}

// Brings the engine pop-up, which the General pane creates, into line with a switch made here. An
// engine not found in the order falls back to row 0.
void CloudPane::selectEngine(EngineType engine) {
    SettingsControlFactory::selectQuietly(controller.controls.enginePopup,
                                          SettingsPanelModel::indexOf(SettingsPanelModel::engineOrder(), engine, 0));
}

}  // namespace qor
