/*
 * Builds the widgets for dictation input and writes what the user picks in them to the dictation
 * core. `build` puts the widgets the handlers need into the controller's shared `controls`, so it
 * has to run before the pop-up handlers. A pop-up handler has `SettingsPanelModel` turn the chosen
 * index into a value, passes that to a setter of the core and then calls `notifyChanged`; a choice
 * that maps to no value is not stored. Text fields commit when editing ends, and a refused entry
 * gives way to what the core holds.
 */
#include "settings_window/input_pane.h"

#include "dictation/dictation_core.h"
#include "dictation/sensitivity.h"
#include "platform/desktop/key_event_monitors.h"
#include "settings/setting_texts.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_window_controller.h"
#include "ui/alert.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <charconv>
#include <cmath>
#include <system_error>

namespace qor {

namespace {

using SettingsControlFactory::makePopup;
using SettingsControlFactory::makeTextField;
namespace Model = SettingsPanelModel;

using SettingsControlFactory::onChoose;
using SettingsControlFactory::titles;

void alertOK(LKey message, std::optional<LKey> informative) {
    ui::Alert alert;
    alert.messageText = UIStrings::t(message);
    if (informative) alert.informativeText = UIStrings::t(*informative);
    alert.buttons = {UIStrings::t(LKey::btnOK)};
    alert.runModal();
}

/// The call-word time-out typed by the user, when it is a finite number of 3 to 300 seconds.
std::optional<double> typedTimeout(const std::string& text) {
    std::string cleaned = text;
    const auto first = cleaned.find_first_not_of(" \t\r\n");
    // Blank text counts as no entry. Returning here also keeps npos out of the substr below, which
    // would throw.
    if (first == std::string::npos) return std::nullopt;
    // Both positions are inclusive, hence the + 1: in " 12,5 " the text runs from 1 to 4, so 4 - 1
    // + 1 = 4 characters remain.
    cleaned = cleaned.substr(first, cleaned.find_last_not_of(" \t\r\n") - first + 1);
    // A decimal comma is accepted, so "12,5" reads as 12.5. A comma never groups thousands:
    // "1,000" becomes 1.000, which is 1 and falls below the minimum.
    for (char& ch : cleaned) {
        if (ch == ',') ch = '.';
    }
    // from_chars reads "12.5" the same under every locale; std::stod would stop at the point
    // where the C locale's decimal separator is a comma.
    double value = 0;
    const char* end = cleaned.data() + cleaned.size();
    const auto [stop, failure] = std::from_chars(cleaned.data(), end, value);
    // Trailing characters refuse the whole text, so "12s" is not read as 12. The finite test is
    // needed because from_chars accepts "nan", and NaN would pass both range comparisons. The
    // limits 3 and 300 themselves are valid.
    if (failure != std::errc() || stop != end || !std::isfinite(value) || value < 3 || value > 300) return std::nullopt;
    return value;
}

}  // namespace

// In the initialisers `controller` names the parameter, not the member. That matters because
// `preview` and `devices` are declared before the reference member and so are initialised before
// it is bound.
InputPane::InputPane(SettingsWindowController& controller, PreviewRows::ScreenSource screens)
    : preview(controller, std::move(screens)), devices(controller), controller(controller) {}

// The signal handlers set up here capture `this`, so the pane must stay alive for as long as its
// widgets can report a click or a commit.
QWidget* InputPane::build() {
    using namespace SettingsForm;
    using SettingsControlFactory::hstack;
    SettingsControls& c = controller.controls;

    // The radios are appended below and later found by position. Entries left from an earlier
    // build would shift those positions.
    c.triggerRadios.clear();
    std::vector<QWidget*> radios;
    for (const InputTrigger trigger : Model::triggerOrder) {
        auto* radio = new QRadioButton(QString::fromStdString(InputTriggers::displayName(trigger)));
        // `clicked` comes from the user and not from setChecked, so a reload that sets the radios
        // does not store the trigger again.
        QObject::connect(radio, &QRadioButton::clicked, radio, [this] { triggerChanged(); });
        c.triggerRadios.push_back(radio);
        radios.push_back(radio);
    }
    QWidget* triggerStack = hstack(radios, 10);  // one parent: the radios form one exclusive group

    // The desktop's key names ("Super droite") are longer than the symbols: a long label
    // wraps instead of pushing the row out of the card.
    c.pttKeyLabel = settingsValueLabel(true, 236);
    QPushButton* record = settingsButton(UIStrings::t(LKey::settingsRecordKey), [this] { recordPTTClicked(); });
    QWidget* pttStack = hstack({c.pttKeyLabel, record}, 10);

    c.callWordField = makeTextField(170);
    c.stopWordField = makeTextField(170);
    c.wakeWordField = makeTextField(170);
    c.wakeWordField->setPlaceholderText(QString::fromStdString(UIStrings::t(LKey::wakeDefaultPlaceholder)));
    c.callTimeoutField = makeTextField(70);
    c.callTimeoutField->setPlaceholderText(QStringLiteral("10"));
    // The command word commits on its own because the core can refuse it; see `applyWakeWord`.
    controller.commitOnEditingEnd(c.wakeWordField, [this] { applyWakeWord(); });
    // These three share one handler since the core takes them in a single call: ending the edit of
    // one writes all three.
    for (QLineEdit* field : {c.callWordField, c.stopWordField, c.callTimeoutField}) {
        controller.commitOnEditingEnd(field, [this] { applyCallwordConfig(); });
    }

    c.inputModePopup = makePopup(titles(Model::inputModeLabelKeys));
    onChoose(c.inputModePopup, [this] { inputModeChanged(); });
    // The handler passes on just the index, so the order of these titles must match the order
    // `Model::speed` expects.
    c.speedPopup = makePopup(titles(std::array{LKey::speedFast, LKey::speedMedium, LKey::speedSlow}));
    onChoose(c.speedPopup, [this] { speedChanged(); });
    // Positions carry the meaning here: off is 0, immediate 1, the four fixed delays 2 to 5 and
    // custom 6. A new entry has to be matched in `Model::enterDelay` and
    // `Model::kEnterCustomIndex`.
    c.enterPopup = makePopup({UIStrings::t(LKey::enterOff), UIStrings::t(LKey::enterImmediate),
                              UIStrings::t(LKey::secondsFmt, std::string("0.5")), UIStrings::t(LKey::secondsFmt, std::string("1")),
                              UIStrings::t(LKey::secondsFmt, std::string("2")), UIStrings::t(LKey::secondsFmt, std::string("3")),
                              UIStrings::t(LKey::enterCustom)});
    onChoose(c.enterPopup, [this] { enterChanged(); });
    c.enterCustomField = makeTextField(70);
    c.enterCustomField->setPlaceholderText(QStringLiteral("1.5"));
    // Hidden until the custom entry is chosen; `enterChanged` shows and hides it afterwards.
    c.enterCustomField->hide();
    controller.commitOnEditingEnd(c.enterCustomField, [this] { applyEnterCustom(); });
    QWidget* enterStack = hstack({c.enterPopup, c.enterCustomField}, 8);
    c.speedPresetPopup = makePopup(titles(Model::speedPresetLabelKeys));
    onChoose(c.speedPresetPopup, [this] { speedPresetChanged(); });

    std::vector<std::string> sensTitles;
    // The titles follow the order of `presets()`, and `sensChanged` later looks the choice up by
    // that position.
    for (const SensitivityPreset& preset : Sensitivity::presets()) sensTitles.push_back(preset.label());
    c.sensPopup = makePopup(sensTitles);
    onChoose(c.sensPopup, [this] { sensChanged(); });
    QPushButton* test = settingsButton(UIStrings::t(LKey::menuMicTest), [this] { testMicClicked(); });
    QWidget* sensStack = hstack({c.sensPopup, test}, 10);

    auto row = [](LKey title, QWidget* control, bool labs = false) {
        return settingsRow(UIStrings::t(title), std::nullopt, nullptr, labs, control);
    };
    // The list is built in steps so that the optional note lands directly under the push-to-talk
    // row it explains.
    std::vector<QWidget*> listening{row(LKey::menuInputTrigger, triggerStack), row(LKey::triggerButton, pttStack)};
    // A Wayland desktop hands no client the keys of another: without its global shortcuts the
    // key reaches push-to-talk only in this application's own windows.
    if (platform::KeyEventMonitors::systemWideKeys() == platform::SystemWideKeys::needsGlobalShortcuts)
        listening.push_back(settingsNoteRow(UIStrings::t(LKey::pttNeedsGlobalShortcuts)));
    for (QWidget* more : {row(LKey::callStartLabel, c.callWordField), row(LKey::settingsStopWord, c.stopWordField),
                          row(LKey::settingsCallTimeout, c.callTimeoutField), row(LKey::settingsWakeLabel, c.wakeWordField)})
        listening.push_back(more);
    return settingsSection(
        {{UIStrings::t(LKey::settingsGroupListening), settingsCard(listening)},
         {UIStrings::t(LKey::settingsGroupTyping),
          settingsCard({row(LKey::menuInputMode, c.inputModePopup), row(LKey::menuResponseSpeed, c.speedPopup),
                        row(LKey::menuAutoEnter, enterStack), row(LKey::menuSpeedPreset, c.speedPresetPopup, true)})},
         {UIStrings::t(LKey::settingsGroupPreview), settingsCard(preview.build())},
         {UIStrings::t(LKey::settingsGroupMic), settingsCard({row(LKey::menuMicSensitivity, sensStack)})},
         {UIStrings::t(LKey::settingsAudioAdvanced), settingsCard(devices.build())}});
}

// The force flag is ignored: both groups of rows get just the settings, so a forced reload does
// nothing extra here.
void InputPane::reload(const Settings& settings, bool) {
    preview.reloadPreviewControls(settings);
    devices.reloadAudioDevicePopups(settings);
}

// Finds the checked radio and maps its position back to a trigger, relying on the order `build`
// added them in: with the third radio checked, i is 2 and `Model::trigger(2)` decides.
void InputPane::triggerChanged() {
    const auto& radios = controller.controls.triggerRadios;
    for (std::size_t i = 0; i < radios.size(); ++i) {
        if (!radios[i] || !radios[i]->isChecked()) continue;
        const auto trigger = Model::trigger(static_cast<int>(i));
        if (!trigger) return;
        controller.dictationCore().setInputTrigger(*trigger);
        controller.notifyChanged();
        return;
    }
}

// Reads the key from the core rather than from the recording, so the label shows what is actually
// set.
void InputPane::refreshPTTLabel() {
    if (QLabel* label = controller.controls.pttKeyLabel) {
        label->setText(QString::fromStdString(
            UIStrings::t(LKey::pttKeyLabelFmt, controller.dictationCore().pttHotkey().localizedDisplayString())));
    }
}

void InputPane::recordPTTClicked() {
    // The callback is optional, and calling an empty std::function would throw.
    if (controller.onRecordPTT) controller.onRecordPTT();
    refreshPTTLabel();  // the key in force, also after a cancelled recording
}

void InputPane::inputModeChanged() {
    QComboBox* popup = controller.controls.inputModePopup;
    if (!popup) return;
    // In this state the user's choice is not stored; the controller reloads the control instead,
    // and no change is announced.
    if (controller.cloudBatchOnly()) {
        controller.reloadInputModeControl();
        return;
    }
    const auto realtime = Model::inputMode(popup->currentIndex());
    // Tests whether there is a value, not whether it is true: a mode that maps to false must still
    // reach the core.
    if (!realtime) return;
    controller.dictationCore().setRealtimeTyping(*realtime);
    controller.notifyChanged();
}

void InputPane::speedChanged() {
    const auto seconds = Model::speed(controller.controls.speedPopup->currentIndex());
    if (!seconds) return;
    controller.dictationCore().setVadSilence(*seconds);
    controller.notifyChanged();
}

void InputPane::enterChanged() {
    SettingsControls& c = controller.controls;
    const int index = c.enterPopup->currentIndex();
    // Choosing custom stores nothing yet, so the previous delay stays in force until
    // `applyEnterCustom` accepts a number.
    if (index == Model::kEnterCustomIndex) {
        c.enterCustomField->show();
        c.enterCustomField->setFocus();
        return;  // stored when editing of the field ends
    }
    c.enterCustomField->hide();
    const auto seconds = Model::enterDelay(index, "");
    if (!seconds) return;
    controller.dictationCore().setAutoEnterDelay(*seconds);
    controller.notifyChanged();
}

// The preset is found by index, so the translated title plays no part in what is stored.
void InputPane::speedPresetChanged() {
    const auto key = Model::speedPreset(controller.controls.speedPresetPopup->currentIndex());
    if (!key) return;
    controller.dictationCore().setSpeedPreset(*key);
    controller.notifyChanged();
}

void InputPane::sensChanged() {
    const auto key = Model::sensitivity(controller.controls.sensPopup->currentIndex());
    if (!key) return;
    controller.dictationCore().setSensitivity(*key);
    controller.notifyChanged();
}

void InputPane::testMicClicked() {
    if (controller.onTestMic) controller.onTestMic();
}

void InputPane::applyWakeWord() {
    QLineEdit* field = controller.controls.wakeWordField;
    if (!field) return;
    // The setter's result decides: on success the change is announced, on refusal the core's word
    // goes back into the field and nothing is announced.
    if (controller.dictationCore().setWakeWord(field->text().toStdString())) {
        controller.notifyChanged();
        return;
    }
    alertOK(LKey::wakeCantSave, LKey::wakeCantSaveBody);
    field->setText(QString::fromStdString(controller.dictationCore().displayWakeWord()));
}

void InputPane::applyCallwordConfig() {
    SettingsControls& c = controller.controls;
    if (!c.callWordField || !c.stopWordField || !c.callTimeoutField) return;
    DictationCore& core = controller.dictationCore();
    // Unusable input falls back to the stored time-out without an alert, so the two words are
    // still saved: "2" or "abc" keeps the old number, while "12,5" gives 12.5.
    const double timeout = typedTimeout(c.callTimeoutField->text().toStdString()).value_or(core.settings().callSilenceTimeout);
    core.setCallwordConfig(c.callWordField->text().toStdString(), c.stopWordField->text().toStdString(), timeout);
    // Read back from the core after the call, so that rejected or differently written input is
    // replaced by the number in force.
    c.callTimeoutField->setText(QString::fromStdString(formatEnterNum(core.settings().callSilenceTimeout)));
    // Has to follow setText, so that the baseline belongs to the rewritten text and not to the
    // typed one.
    controller.noteFieldBaseline(c.callTimeoutField);
    controller.notifyChanged();
}

void InputPane::applyEnterCustom() {
    SettingsControls& c = controller.controls;
    // Editing may end after the pop-up has moved to another entry; without the index test the old
    // custom text would overwrite the delay just chosen there.
    if (!c.enterPopup || !c.enterCustomField || c.enterPopup->currentIndex() != Model::kEnterCustomIndex) return;
    DictationCore& core = controller.dictationCore();
    const auto seconds = Model::enterDelay(Model::kEnterCustomIndex, c.enterCustomField->text().toStdString());
    if (seconds) {
        core.setAutoEnterDelay(*seconds);
        controller.notifyChanged();
        return;
    }
    alertOK(LKey::errEnterRange, std::nullopt);
    // The field returns to the delay in force, while the pop-up stays on custom so the user can
    // try again.
    c.enterCustomField->setText(QString::fromStdString(formatEnterNum(core.settings().autoEnterDelay)));
}

}  // namespace qor
