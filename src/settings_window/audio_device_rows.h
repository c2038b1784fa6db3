#pragma once

#include "platform/audio_hal/audio_hal.h"
#include "platform/dispatch/dispatch_queue.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QWidget;

namespace qor {

struct Settings;
class SettingsWindowController;

/// The Audio Devices card of the Input pane: the first-choice and backup microphones and the
/// sound-effect output (settings of the dictation core), and the system's default output
/// (changed directly, never stored). The item lists are rebuilt from the HAL on every reload;
/// reloading never writes a setting, so a saved device that is unplugged shows "System
/// Default" while its UID stays saved.
/// While the rows exist they also follow the HAL: a device plugged in or out, or a new system
/// default output, refills the pop-ups at once (still without writing a setting).
/// Queue: main.
class AudioDeviceRows final {
public:
    explicit AudioDeviceRows(SettingsWindowController& controller) : controller(controller) {}
    ~AudioDeviceRows();
    AudioDeviceRows(const AudioDeviceRows&) = delete;
    AudioDeviceRows& operator=(const AudioDeviceRows&) = delete;

    /// The four rows; their pop-ups are filled by the reloads.
    std::vector<QWidget*> build();
    void reloadAudioDevicePopups(const Settings& settings);
    void reloadSystemOutputPopup();

    void inputDeviceChanged();
    void inputFallbackChanged();
    void outputDeviceChanged();
    void systemOutputChanged();

    QComboBox* inputDevicePopup = nullptr;
    QComboBox* inputFallbackPopup = nullptr;
    QComboBox* outputDevicePopup = nullptr;
    QComboBox* systemOutputPopup = nullptr;
    std::vector<std::optional<std::string>> inputDeviceUIDs;
    std::vector<std::optional<std::string>> inputFallbackUIDs;
    std::vector<std::optional<std::string>> outputDeviceUIDs;
    std::vector<platform::AudioDeviceID> systemOutputIDs;

private:
    void watchDevices();

    SettingsWindowController& controller;
    std::shared_ptr<platform::DispatchQueue> watchQueue =
        platform::DispatchQueue::serial("com.velmora.qor.settings-devices");  // HAL reports, passed on to main
    platform::PropertyListener deviceListener;  // registered by `build`, removed by the destructor
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

}  // namespace qor
