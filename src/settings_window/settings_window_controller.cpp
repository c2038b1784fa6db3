/*
 * Brings the settings window up and keeps its widgets in step with the dictation core. On a
 * reload, values flow from one copy of the settings into the widgets in `controls`, and the same
 * copy then goes to each built pane. A launch toggle flows the other way: into the core, then out
 * through `notifyChanged`. Editable text passes through `fillEditable`, which consults
 * `loadedFieldText` to spare typing in progress. Login-item reports and the second pass of `show`
 * arrive later, so they check `lifetime` before they touch the controller.
 */
#include "settings_window/settings_window_controller.h"

#include "settings/launch_at_login.h"
#include "dictation/dictation_core.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"
#include "settings/setting_texts.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/app_activation.h"
#include "settings_window/settings_pane.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_views.h"
#include "ui/window.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace qor {

namespace {

// A stored engine value that maps to no known engine is shown as whisper, so the callers always
// have an engine to select.
EngineType storedEngine(const Settings& s) { return engineTypeFromRawValue(s.engineType).value_or(EngineType::whisper); }

// An index outside the popup's items leaves the selection as it was: with three items, 2 is
// selected and 3 is ignored. The lower bound matters too, because Qt takes -1 as a request to
// clear the selection.
void selectIndex(QComboBox* popup, int index) {
    if (popup && index >= 0 && index < popup->count()) popup->setCurrentIndex(index);
}

}  // namespace

// Only collaborators are set up here; the window waits for `show`. The integer behind `lifetime`
// is never read: what counts is whether the shared pointer still exists.
SettingsWindowController::SettingsWindowController(std::shared_ptr<DictationCore> dictation, Options options)
    : core(std::move(dictation)),
      launchApplier(options.launchApplier ? std::move(options.launchApplier) : LaunchAtLoginApplier::make()),
      makePane(options.makePane ? std::move(options.makePane) : PaneMaker(&makeSettingsPane)),
      lifetime(std::make_shared<int>(0)) {}

// The order of the steps matters. Dropping `lifetime` first turns queued work and late login-item
// reports into no-ops, since each holds only a weak reference to it.
SettingsWindowController::~SettingsWindowController() {
    lifetime.reset();
    // The panes may hold pointers into the window's views: they go before the window.
    panes.clear();
    // Cleared before the window is destroyed, so that its destruction cannot call back through
    // this closure when the panes are already gone.
    if (windowView) windowView->onWillClose = nullptr;
    windowView.reset();  // its fields report their destruction to `loadedFieldText`, declared later
}

SettingsPane* SettingsWindowController::pane(SettingsSection section) const {
    const auto found = panes.find(section);
    return found == panes.end() ? nullptr : found->second.get();
}

// Takes two passes when the policy has to change: the first switches it and queues the second,
// which then builds and shows. If the switch is refused, the same pass goes on and shows the
// window anyway.
void SettingsWindowController::show() {
    if (AppActivation::policy() != AppActivation::Policy::regular) {
        if (AppActivation::setPolicy(AppActivation::Policy::regular)) {
            // The second pass finds the policy regular, as after the platform's own switch.
            platform::DispatchQueue::main().async([alive = std::weak_ptr<void>(lifetime), this] {
                if (alive.lock()) show();
            });
            return;
        }
    }
    if (!windowView) buildWindow();
    if (!windowView) {
        logLine("⚠️ 설정 창 표시 실패: window=nil (buildWindow 미완)");
        return;
    }
    // The forced reload replaces text that was typed but not committed before the window was last
    // closed.
    reloadFromSettings(true);
    layoutSubtree(windowView.get());
    // Fitted before centring, so that the centre is worked out from the height the window will
    // have.
    fitWindowHeight(shownSection, false);
    windowView->center();
    windowView->makeKeyAndOrderFront();
    // Shown widgets have their final fonts and sizes: fit once more on the real layout.
    layoutSubtree(windowView.get());
    fitWindowHeight(shownSection, false);
    const QRect frame = windowView->frameGeometry();
    logLine(std::string("설정 창 표시: visible=") + (windowView->isVisible() ? "true" : "false") +
            " frame=" + std::to_string(frame.width()) + "x" + std::to_string(frame.height()) +
            " screen=" + (windowView->screen() ? "true" : "false") + " 섹션=" +
            std::string(SettingsSections::caseName(shownSection)));
}

void SettingsWindowController::reloadFromSettings(bool force) {
    if (!windowView) return;
    // One copy serves this whole method and the panes' `reload`; the input mode and speed preset
    // helpers read the core again, because they are also called on their own.
    const Settings s = core->settings();
    SettingsControls& c = controls;

    selectIndex(c.enginePopup, SettingsPanelModel::indexOf(SettingsPanelModel::engineOrder(), storedEngine(s), 0));
    selectIndex(c.languagePopup, SettingsPanelModel::indexOf(SettingsPanelModel::languageOrder(), s.language, 0));
    if (c.launchSwitch) {
        c.launchSwitch->setChecked(s.launchAtLogin);
        // The switch shows the stored flag at once, and the system's answer corrects it later if
        // the two differ.
        reconcileLaunchAtLogin();
    }
    if (c.voiceArchiveSwitch) c.voiceArchiveSwitch->setChecked(s.voiceArchiveEnabled);
    if (c.appLangValueLabel) {
        c.appLangValueLabel->setText(QString::fromStdString(
            UIStrings::t(LKey::settingsFollowsSystemFmt, std::string(UIStrings::uiLanguage()))));
    }

    // An unknown stored trigger counts as `always`, and a trigger missing from the order falls
    // back to the first radio button.
    const InputTrigger trigger = InputTriggers::fromRaw(s.inputTrigger).value_or(InputTrigger::always);
    const int triggerIndex = SettingsPanelModel::indexOf(SettingsPanelModel::triggerOrder, trigger, 0);
    for (std::size_t i = 0; i < c.triggerRadios.size(); ++i) {
        if (c.triggerRadios[i]) c.triggerRadios[i]->setChecked(static_cast<int>(i) == triggerIndex);
    }
    if (c.pttKeyLabel) {
        c.pttKeyLabel->setText(QString::fromStdString(UIStrings::t(LKey::pttKeyLabelFmt, core->pttHotkey().localizedDisplayString())));
    }
    fillEditable(c.callWordField, s.callWord, force);
    fillEditable(c.stopWordField, s.callStopWord, force);
    fillEditable(c.callTimeoutField, formatEnterNum(s.callSilenceTimeout), force);
    if (c.wakeWordField) fillEditable(c.wakeWordField, displayWakeWord(), force);

    reloadInputModeControl();
    // The last argument is the index used when the stored value matches no entry; for the speed it
    // is the second entry, not the first.
    selectIndex(c.speedPopup, SettingsPanelModel::indexOf(SettingsPanelModel::speedOrder, s.vadSilence, 1));
    if (c.enterPopup) {
        // A delay that equals no preset gets the custom index, which selects the custom entry and
        // reveals the field with the formatted number. A preset delay hides the field and empties
        // it, so no old number waits there.
        const int enterIndex =
            SettingsPanelModel::indexOf(SettingsPanelModel::enterPresets, s.autoEnterDelay, SettingsPanelModel::kEnterCustomIndex);
        selectIndex(c.enterPopup, enterIndex);
        const bool custom = enterIndex == SettingsPanelModel::kEnterCustomIndex;
        if (c.enterCustomField) {
            c.enterCustomField->setHidden(!custom);
            fillEditable(c.enterCustomField, custom ? formatEnterNum(s.autoEnterDelay) : std::string(), force);
        }
    }
    selectIndex(c.sensPopup, SettingsPanelModel::indexOf(SettingsPanelModel::sensitivityOrder(), s.micSensitivity, 0));
    reloadSpeedPresetControl();
    applyVocabHintVisibility(storedEngine(s));
    fillEditable(c.cloudURLField, s.cloudBaseURL, force);
    fillEditable(c.cloudModelField, s.cloudModel, force);

    // Pane-owned controls: the About card, preview and device rows, the vocabulary editor, the
    // excluded list, the navigation rows, the cloud, polish, agent and permission panes.
    for (const SettingsSection section : kAllSettingsSections) {
        // `pane` gives null for a section that has no pane, and such a section is skipped.
        if (SettingsPane* p = pane(section)) p->reload(s, force);
    }
}

// Handles a login item that was changed outside the application: the system's state wins over the
// stored flag.
void SettingsWindowController::reconcileLaunchAtLogin() {
    // Captured by value to date the read. If it starts at generation 3 and the user toggles
    // meanwhile, the counter is 4 when the answer comes, and the answer is dropped.
    const std::uint64_t generation = launchGeneration;
    launchApplier->readEffective([this, alive = std::weak_ptr<void>(lifetime), generation](bool real) {
        if (!alive.lock()) return;
        // A toggle since the read asked for a new state; its own report settles the switch.
        if (generation != launchGeneration) return;
        SettingsSwitch* toggle = controls.launchSwitch;
        // The reload has just set the switch from the stored flag, so agreement with the switch
        // means there is nothing to store or announce.
        if (!toggle || toggle->isChecked() == real) return;
        toggle->setChecked(real);
        core->setLaunchAtLogin(real);
        notifyChanged();
    });
}

void SettingsWindowController::launchToggled(bool requested) {
    // Must come before the request, so that a read already under way is stale from this moment.
    ++launchGeneration;
    core->setLaunchAtLogin(requested);
    notifyChanged();
    launchApplier->request(requested, [this, alive = std::weak_ptr<void>(lifetime), requested](bool effective) {
        // The requested value was stored above, so a matching report needs no further work; only a
        // mismatch rolls back the switch and the setting.
        if (!alive.lock() || effective == requested) return;
        if (controls.launchSwitch) controls.launchSwitch->setChecked(effective);
        core->setLaunchAtLogin(effective);
        notifyChanged();
        logLine(std::string("로그인 시 자동 실행: 요청(") + (requested ? "켜기" : "끄기") + ") 미반영 — 실제 상태 " +
                (effective ? "켜짐" : "꺼짐") + " 로 되돌림");
    });
}

void SettingsWindowController::reloadEngineControls() {
    if (!windowView) return;
    // Has to be cleared before `reloadInputModeControl`, which asks `cloudBatchOnly`; left set, it
    // would keep the input mode locked after a switch to a local engine.
    cloudSwitchInFlight = false;
    const EngineType engine = storedEngine(core->settings());
    selectIndex(controls.enginePopup, SettingsPanelModel::indexOf(SettingsPanelModel::engineOrder(), engine, 0));
    reloadInputModeControl();
    applyVocabHintVisibility(engine);
    for (const SettingsSection section : kAllSettingsSections) {
        if (SettingsPane* p = pane(section)) p->engineDidChange();
    }
}

void SettingsWindowController::applyVocabHintVisibility(EngineType engine) {
    if (!controls.vocabHintLabel) return;
    controls.vocabHintLabel->setVisible(engine == EngineType::velmoraV1 || engine == EngineType::velmoraFast);
}

void SettingsWindowController::reloadWakeWordControl() {
    if (!windowView || !controls.wakeWordField) return;
    fillEditable(controls.wakeWordField, displayWakeWord(), false);
}

std::string SettingsWindowController::displayWakeWord() const { return core->displayWakeWord(); }

void SettingsWindowController::reloadInputModeControl() {
    if (!windowView || !controls.inputModePopup) return;
    const InputModeDisplay shown = SettingsPanelModel::inputModeDisplay(core->settings().realtimeTyping, cloudBatchOnly());
    selectIndex(controls.inputModePopup, shown.index);
    controls.inputModePopup->setEnabled(shown.enabled);
}

void SettingsWindowController::reloadSpeedPresetControl() {
    if (!windowView || !controls.speedPresetPopup) return;
    const std::string key = core->settings().speedPreset;
    selectIndex(controls.speedPresetPopup, SettingsPanelModel::indexOf(SettingsPanelModel::speedPresetOrder, key, 0));
}

bool SettingsWindowController::cloudBatchOnly() const { return core->isCloudActive() || cloudSwitchInFlight; }

void SettingsWindowController::fillEditable(QLineEdit* field, const std::string& text, bool force) {
    if (!field) return;
    const std::string current = field->text().toStdString();
    const auto baseline = loadedFieldText.find(field);
    // With a baseline of "30" and "45" typed, an unforced call returns here and keeps "45". If the
    // field still reads "30", the new text goes in.
    if (!force && baseline != loadedFieldText.end() && current != baseline->second) return;  // being edited
    // In Qt, `setText` does not emit `editingFinished`, so a reload does not trigger the commit
    // attached by `commitOnEditingEnd`.
    field->setText(QString::fromStdString(text));
    loadedFieldText[field] = text;
}

void SettingsWindowController::noteFieldBaseline(QLineEdit* field) {
    if (field) loadedFieldText[field] = field->text().toStdString();
}

void SettingsWindowController::commitOnEditingEnd(QLineEdit* field, std::function<void()> commit) {
    if (!field) return;
    // The field is also the context object, so the connection ends with it. The baseline is read
    // after the commit, so a commit that rewrites the field leaves the rewritten text as the
    // baseline.
    QObject::connect(field, &QLineEdit::editingFinished, field, [this, field, commit = std::move(commit)] {
        if (commit) commit();
        noteFieldBaseline(field);
    });
    // The pointer serves only as a map key here and is not dereferenced. Without the erase, a
    // later field at the same address would inherit a foreign baseline.
    QObject::connect(field, &QObject::destroyed, field, [this, field] { loadedFieldText.erase(field); });
}

bool SettingsWindowController::isEditingText() const {
    if (!windowView) return false;
    const QWidget* focused = windowView->focusWidget();
    if (!focused) return false;
    // A read-only editor can hold the focus for selecting and copying, but does not count as
    // editing.
    if (const auto* line = qobject_cast<const QLineEdit*>(focused)) return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focused)) return !text->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(focused)) return !plain->isReadOnly();
    return false;
}

void SettingsWindowController::notifyChanged() {
    if (onChanged) onChanged();
}

// Picks up settings changed elsewhere while the window was in the background, and reads the login
// item again.
void SettingsWindowController::windowDidBecomeKey() { reloadFromSettings(false); }

void SettingsWindowController::windowWillClose() {
    // After this, the next `show` finds a policy other than regular and goes through its two
    // passes again.
    AppActivation::setPolicy(AppActivation::Policy::accessory);
    for (const SettingsSection section : kAllSettingsSections) {
        if (SettingsPane* p = pane(section)) p->windowWillClose();
    }
}

}  // namespace qor
