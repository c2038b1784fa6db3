/*
 * Edits how dictated text is polished by a chat model: on or off, preset, prompt, model, server
 * address and key. `reloadPolishTab` copies the stored settings into the controls, and
 * `applyClicked` goes the other way, then reloads so that the controls show what the core kept.
 * Toggling the switch applies the whole form at once, while other edits wait for Apply or Return.
 * The key takes its own path into `PolishKeyStore` and is not written back into its field.
 */
#include "settings_window/polish_pane.h"

#include "dictation/cloud_key_store.h"
#include "dictation/cloud_url_policy.h"
#include "dictation/dictation_core.h"
#include "dictation/engines/model_catalog.h"
#include "dictation/engines/polish_preset.h"
#include "dictation/polish_key_store.h"
#include "settings/host_texts.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/server_pane_kit.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_views.h"
#include "settings_window/settings_window_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qor {

namespace {

constexpr int kRadioSpacing = 6;
constexpr int kRadioRowInset = 11;

/// The key the polish would send to `polishURL` without a key of its own: the cloud key, and
/// only to the cloud's own server (a key given one service never reaches another).
std::optional<std::string> cloudKeyFor(std::string_view polishURL, const Settings& settings) {
    if (!PolishKeyStore::cloudKeyAllowedFor(polishURL, settings.cloudBaseURL)) return std::nullopt;
    return CloudKeyStore::key();
}

}  // namespace

PolishPane::PolishPane(SettingsWindowController& controller) : PolishPane(controller, Options{}) {}

PolishPane::PolishPane(SettingsWindowController& controller, Options options)
    : models({"gpt-4o-mini", "gpt-4o"}, "gpt-4o-mini", &ModelCatalog::chatPreferred, options.catalogSession),
      controller(controller) {}

std::string PolishPane::polishPresetLabel(PolishPreset preset) {
    switch (preset) {
        case PolishPreset::grammar: return UIStrings::t(LKey::polishPresetGrammar);
        case PolishPreset::format: return UIStrings::t(LKey::polishPresetFormat);
        case PolishPreset::translate: return UIStrings::t(LKey::polishPresetTranslate);
        case PolishPreset::custom: return UIStrings::t(LKey::polishPresetCustom);
    }
    // Serves a value outside the enumerators. As the switch has no `default`, a compiler can warn
    // when a new preset lacks a label.
    return UIStrings::t(LKey::polishPresetGrammar);
}

QWidget* PolishPane::build() {
    using namespace SettingsForm;
    enableSwitch = settingsSwitch([this](bool) { applyClicked(); });
    realtimeNoticeLabel = settingsWrappingLabel(UIStrings::t(LKey::polishRealtimeNotice));
    ServerPaneKit::setTone(realtimeNoticeLabel, ServerPaneKit::NoteTone::orange);

    auto* radioStack = new QWidget;  // one parent: the radios form one exclusive group
    auto* radioColumn = new QVBoxLayout(radioStack);
    radioColumn->setContentsMargins(0, 0, 0, 0);
    radioColumn->setSpacing(kRadioSpacing);
    // Radio `i` has to stand for `kAllPolishPresets[i]`: `reloadPolishTab` and `chosenPreset` pair
    // them by index alone. Clearing first keeps that true if the pane is built again.
    presetRadios.clear();
    for (const PolishPreset preset : kAllPolishPresets) {
        auto* radio = new QRadioButton(QString::fromStdString(polishPresetLabel(preset)));
        // `clicked` does not fire for `setChecked`, which is why `reloadPolishTab` calls
        // `updateCustomEnabled` itself.
        QObject::connect(radio, &QRadioButton::clicked, radio, [this] { presetChanged(); });
        radioColumn->addWidget(radio, 0, Qt::AlignLeft);
        presetRadios.push_back(radio);
    }

    customField = SettingsControlFactory::makeTextField(ServerPaneKit::kFieldWidth);
    customField->setPlaceholderText(QString::fromStdString(UIStrings::t(LKey::polishCustomPlaceholder)));
    SettingsControlFactory::fitPlaceholder(customField, ServerPaneKit::kFieldWidth, ServerPaneKit::kWideFieldWidth);
    QWidget* modelControl = models.build();
    // Evaluated when the model list asks, not now, so it uses an address and key that are typed
    // but not yet applied.
    models.request = [this] {
        const Settings settings = controller.dictationCore().settings();
        const std::string base = typedOrDefaultURL();
        std::string key = ServerPaneKit::trimmedText(keyField);
        if (key.empty()) {
            // Order of preference: the typed key, the stored polish key, the cloud key if `base`
            // may have it, then an empty string. `value_or` evaluates its argument first, so the
            // cloud key is looked up even when a polish key exists.
            key = PolishKeyStore::ownKey().value_or(cloudKeyFor(base, settings).value_or(std::string()));
        }
        return ModelListControl::Request{base, std::move(key)};
    };
    models.onNoteShown = [this] { controller.refitWindowHeight(true); };
    urlField = SettingsControlFactory::makeTextField(ServerPaneKit::kFieldWidth);
    // A default-constructed `Settings` supplies the address, the same one `typedOrDefaultURL` uses
    // when this field is blank.
    urlField->setPlaceholderText(QString::fromStdString(Settings().polishBaseURL));
    keyField = ServerPaneKit::makeKeyField();
    keyHintLabel = ServerPaneKit::makeKeyHintLabel();

    applyButton = settingsButton(UIStrings::t(LKey::btnApply), [this] { applyClicked(); });
    applyButton->setDefault(true);
    // Ending an edit stores nothing: only Apply does (and Return, its key equivalent).
    for (QLineEdit* field : {customField, models.field(), urlField, keyField}) {
        QObject::connect(field, &QLineEdit::returnPressed, field, [this] { applyClicked(); });
    }

    auto row = [](LKey title, QWidget* control) {
        return settingsRow(UIStrings::t(title), std::nullopt, nullptr, false, control);
    };
    std::vector<QWidget*> mainRows = {
        settingsRow(UIStrings::t(LKey::polishEnable), std::nullopt, realtimeNoticeLabel, false, enableSwitch),
        settingsNoteRow(HostTexts::t(LKey::polishConsentBody))};
    ServerPaneKit::addMemoryOnlyKeyNote(mainRows);
    mainRows.push_back(settingsFullRow(radioStack, kRadioRowInset, kRadioRowInset, false));
    return settingsSection(
        {{std::nullopt, settingsCard(mainRows)},
         {UIStrings::t(LKey::cloudTitle),
          settingsCard({row(LKey::polishCustomLabel, customField), row(LKey::cloudModelLabel, modelControl),
                        row(LKey::cloudURLLabel, urlField),
                        row(LKey::cloudKeyLabel, settingsControlWithNote(keyField, keyHintLabel)),
                        settingsButtonRow({applyButton})})}});
}

void PolishPane::reload(const Settings& settings, bool force) { reloadPolishTab(settings, force); }

void PolishPane::reloadPolishTab(const Settings& s, bool force) {
    // Nothing exists to fill before `build`; the switch stands for all the controls.
    if (!enableSwitch) return;
    // Remembered so that the window is refitted only when a note appears or disappears, not at
    // every reload.
    const bool noticeWasHidden = realtimeNoticeLabel->isHidden();
    const bool hintWasHidden = keyHintLabel->isHidden();

    enableSwitch->setChecked(s.polishEnabled);
    // A stored preset name that is not recognised shows as grammar.
    const PolishPreset preset = polishPresetFromRawValue(s.polishPreset).value_or(PolishPreset::grammar);
    // The checked radio of an exclusive group ignores `setChecked(false)`. Going from the first to
    // the third, the first stays checked until the third is set, which then clears it.
    for (std::size_t i = 0; i < presetRadios.size(); ++i) presetRadios[i]->setChecked(kAllPolishPresets[i] == preset);
    controller.fillEditable(customField, s.polishCustomPrompt, force);
    controller.fillEditable(models.field(), s.polishModel, force);
    controller.fillEditable(urlField, s.polishBaseURL, force);
    // The stored key is not shown in the field; the hint below gives a masked form of it instead.
    controller.fillEditable(keyField, std::string(), force);
    updateCustomEnabled();

    const std::optional<std::string> own = PolishKeyStore::ownKey();
    std::string hint;
    // A polish key wins over the cloud key. The fallback hint depends on the stored address, not
    // on one still being typed, and with neither key the hint is empty.
    if (own) hint = ServerPaneKit::maskedKeyHint(*own);
    else if (cloudKeyFor(s.polishBaseURL, s)) hint = UIStrings::t(LKey::polishKeyFallback);
    ServerPaneKit::showNote(keyHintLabel, hint);
    models.refreshNoteVisibility();
    ServerPaneKit::setKeyPlaceholder(keyField, own.has_value());
    realtimeNoticeLabel->setVisible(s.realtimeTyping);

    if (noticeWasHidden != realtimeNoticeLabel->isHidden() || hintWasHidden != keyHintLabel->isHidden()) {
        controller.refitWindowHeight(true);
    }
}

void PolishPane::presetChanged() { updateCustomEnabled(); }

// Treats the last radio as the custom preset, so `kAllPolishPresets` has to end with it. The size
// comparison keeps `back` from being called before the radios exist.
void PolishPane::updateCustomEnabled() {
    if (!customField) return;
    // Disabled, the field greys its text through the palette and keeps it.
    customField->setEnabled(presetRadios.size() == kAllPolishPresets.size() && presetRadios.back()->isChecked());
}

PolishPreset PolishPane::chosenPreset() const {
    for (std::size_t i = 0; i < presetRadios.size(); ++i) {
        if (presetRadios[i]->isChecked()) return kAllPolishPresets[i];
    }
    // Used when no radio is checked, and matches the fallback in `reloadPolishTab`.
    return PolishPreset::grammar;
}

std::string PolishPane::typedOrDefaultURL() const {
    const std::string typed = ServerPaneKit::trimmedText(urlField);
    return typed.empty() ? Settings().polishBaseURL : typed;
}

// Takes `enabled` from the caller instead of the switch, so that `applyClicked` can store the form
// with polish off. The custom prompt is stored untrimmed and for every preset, so choosing another
// one does not lose it.
void PolishPane::storeConfig(bool enabled, const std::string& url) {
    controller.dictationCore().setPolishConfig(enabled, std::string(rawValue(chosenPreset())),
                                             customField->text().toStdString(), models.text(), url);
}

void PolishPane::applyClicked() {
    if (!enableSwitch) return;
    const bool on = enableSwitch->isChecked();
    const std::string url = typedOrDefaultURL();
    const CloudURLValidation validation = CloudURLPolicy::validate(url);
    const std::string refusal = validation.reason.value_or(UIStrings::t(LKey::cloudURLInvalidBody));
    // Turning polish on with a refused address stops here, before the key or any setting is
    // stored. With polish off the same address goes on and is reported at the end.
    if (on && !validation.ok) {
        ServerPaneKit::alert(UIStrings::t(LKey::cloudURLInvalidTitle), refusal);
        enableSwitch->setChecked(false);
        return;
    }
    const std::string key = ServerPaneKit::trimmedText(keyField);
    // The key is stored before the configuration, and a failure leaves the configuration
    // unchanged. A blank field skips this and keeps the key already stored.
    if (!key.empty() && !ServerPaneKit::storeTypedKey(key, &PolishKeyStore::setKey)) return;

    const Settings settings = controller.dictationCore().settings();
    // Checked after the typed key was stored, so that key counts. The cloud key is tested against
    // the address in the form: if that is another server and there is no polish key, `hasKey` is
    // false even though a cloud key exists.
    const bool hasKey = PolishKeyStore::ownKey() || cloudKeyFor(url, settings);
    if (on && !hasKey) {
        ServerPaneKit::alert(UIStrings::t(LKey::cloudKeyNeededTitle), UIStrings::t(LKey::cloudKeyNeededBody));
        enableSwitch->setChecked(false);
        // Unlike a refused address, a missing key still stores the preset, prompt, model and
        // address, with polish off.
        storeConfig(false, url);
        reloadPolishTab(controller.dictationCore().settings(), true);
        controller.notifyChanged();
        return;
    }
    storeConfig(on, url);
    keyField->clear();
    // Forced, so the typed text gives way to the values the core holds after storing.
    reloadPolishTab(controller.dictationCore().settings(), true);
    controller.notifyChanged();
    // Polish off stores the rest; the core never stores an address the policy refuses, so the
    // field went back to the stored one: say why instead of dropping the text silently.
    if (!validation.ok) ServerPaneKit::alert(UIStrings::t(LKey::cloudURLInvalidTitle), refusal);
}

}  // namespace qor
