#pragma once

#include "settings_window/audio_device_rows.h"
#include "settings_window/preview_rows.h"
#include "settings_window/settings_pane.h"

namespace qor {

/// The Input pane: how dictation starts (trigger, push-to-talk key, call word, command word),
/// how text is typed (input mode, response speed, auto-Return, realtime speed), the live
/// preview, microphone sensitivity with its test, and the audio devices. The controller's
/// reload sets the controls held in `SettingsControls`; the pane reloads its preview and device
/// rows. Fields commit when editing ends.
/// Queue: main.
class InputPane final : public SettingsPane {
public:
    explicit InputPane(SettingsWindowController& controller, PreviewRows::ScreenSource screens = {});

    QWidget* build() override;
    void reload(const Settings& settings, bool force) override;

    void triggerChanged();
    void recordPTTClicked();
    void inputModeChanged();
    void speedChanged();
    void enterChanged();
    void speedPresetChanged();
    void sensChanged();
    void testMicClicked();
    void applyWakeWord();
    void applyCallwordConfig();
    void applyEnterCustom();

    PreviewRows preview;
    AudioDeviceRows devices;

private:
    void refreshPTTLabel();

    SettingsWindowController& controller;
};

}  // namespace qor
