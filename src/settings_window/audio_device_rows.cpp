/*
 * Fills four audio pop-ups from the device lists and turns the user's choices into calls on the
 * dictation core or on the system output. Each reload stores the UIDs or device IDs beside the
 * titles, so a later choice is looked up by its row number; titles and stored vectors have to
 * change together. Device changes arrive on a separate queue and hop to the main queue before they
 * touch a widget. Building the rows starts that listening and the destructor ends it.
 */
#include "settings_window/audio_device_rows.h"

#include "audio/audio_device_picker.h"
#include "audio/audio_devices.h"
#include "audio/system_output.h"
#include "dictation/dictation_core.h"
#include "platform/dispatch/dispatch_queue.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_window_controller.h"

#include <QComboBox>

namespace qor {

namespace {

using SettingsControlFactory::makePopup;

// Pairs each device's UID with its name for the picker, which also gets the localised title for
// the system default. The result carries titles and UIDs side by side.
AudioPickerOptions pickerOptions(AudioScope scope) {
    std::vector<std::pair<std::string, std::string>> devices;
    for (const AudioInputDevice& device : AudioDevices::list(scope)) devices.emplace_back(device.uid, device.name);
    return AudioDevicePicker::options(devices, UIStrings::t(LKey::micSystemDefault));
}

// Titles are made unique for display only. The row to select is found through the UIDs, so two
// devices with the same name still resolve to the right one.
void fill(QComboBox* popup, const AudioPickerOptions& options, const std::optional<std::string>& saved) {
    SettingsControlFactory::replaceItems(popup, AudioDevicePicker::uniqueTitles(options.titles));
    SettingsControlFactory::selectQuietly(popup, static_cast<int>(AudioDevicePicker::selectedIndex(options.uids, saved)));
}

// Adding and removing the listener both walk this table, so an address added here is registered
// and released without further changes. A change in the device list can affect all four pop-ups, a
// new default output the last one.
const platform::AudioObjectPropertyAddress kWatched[] = {
    {platform::HALProperty::hardwareDevices, platform::HALScope::global, platform::kAudioObjectPropertyElementMain},
    {platform::HALProperty::defaultOutputDevice, platform::HALScope::global, platform::kAudioObjectPropertyElementMain},
};

// Translates the current row back into a UID through the vector saved at the last reload. Before
// the pop-up exists the answer is an empty optional, the same value that clears the backup
// microphone.
std::optional<std::string> selectedUID(const QComboBox* popup, const std::vector<std::optional<std::string>>& uids) {
    if (!popup) return std::nullopt;
    return AudioDevicePicker::uid(popup->currentIndex(), uids);
}

}  // namespace

AudioDeviceRows::~AudioDeviceRows() {
    // Blocks already waiting on the main queue find their weak pointer expired from here on and
    // skip the reload, so none of them uses the destroyed object.
    alive.reset();
    if (!deviceListener) return;
    // Removal passes the same queue and the same listener object as registration did.
    for (const auto& address : kWatched) {
        platform::AudioHAL::current().removePropertyListener(platform::kAudioObjectSystemObject, address,
                                                             watchQueue, deviceListener);
    }
}

void AudioDeviceRows::watchDevices() {
    // The stored listener doubles as the "already registered" mark, so a second build does not
    // register twice.
    if (deviceListener) return;
    deviceListener = std::make_shared<const platform::PropertyListenerBlock>(
        [this, weak = std::weak_ptr<int>(alive)](std::span<const platform::AudioObjectPropertyAddress>) {
            // The weak pointer is checked inside the main-queue block, not before posting. The
            // rows may be destroyed between the report and this block, and as both run on the main
            // queue, the object cannot vanish between the check and the reload.
            platform::DispatchQueue::main().async([this, weak] {
                if (weak.lock()) reloadAudioDevicePopups(controller.dictationCore().settings());
            });
        });
    for (const auto& address : kWatched) {
        platform::AudioHAL::current().addPropertyListener(platform::kAudioObjectSystemObject, address,
                                                          watchQueue, deviceListener);
    }
}

std::vector<QWidget*> AudioDeviceRows::build() {
    using SettingsForm::settingsRow;
    // The pop-ups start without items; titles and UIDs come with the first reload.
    inputDevicePopup = makePopup({});
    inputFallbackPopup = makePopup({});
    outputDevicePopup = makePopup({});
    systemOutputPopup = makePopup({});
    SettingsControlFactory::onChoose(inputDevicePopup, [this] { inputDeviceChanged(); });
    SettingsControlFactory::onChoose(inputFallbackPopup, [this] { inputFallbackChanged(); });
    SettingsControlFactory::onChoose(outputDevicePopup, [this] { outputDeviceChanged(); });
    SettingsControlFactory::onChoose(systemOutputPopup, [this] { systemOutputChanged(); });
    watchDevices();
    return {settingsRow(UIStrings::t(LKey::settingsInputDevice), std::nullopt, nullptr, false, inputDevicePopup),
            settingsRow(UIStrings::t(LKey::settingsInputFallback), std::nullopt, nullptr, false, inputFallbackPopup),
            settingsRow(UIStrings::t(LKey::settingsOutputDevice), UIStrings::t(LKey::settingsOutputDeviceHint), nullptr,
                        false, outputDevicePopup),
            settingsRow(UIStrings::t(LKey::menuSystemOutput), std::nullopt, nullptr, false, systemOutputPopup)};
}

void AudioDeviceRows::reloadAudioDevicePopups(const Settings& settings) {
    // Does nothing until the rows are built. The backup pop-up is tested separately below, so the
    // other lists are refilled even without it.
    if (!inputDevicePopup || !outputDevicePopup) return;
    const AudioPickerOptions inputs = pickerOptions(AudioScope::input);
    inputDeviceUIDs = inputs.uids;
    fill(inputDevicePopup, inputs, settings.inputDeviceUID);
    if (inputFallbackPopup) {
        inputFallbackUIDs = inputs.uids;
        fill(inputFallbackPopup, inputs, settings.inputDeviceFallbackUID);
        // A backup can be chosen only while a specific first-choice microphone is saved. With no
        // UID, or an empty one, the pop-up is greyed out.
        inputFallbackPopup->setEnabled(settings.inputDeviceUID.has_value() && !settings.inputDeviceUID->empty());
    }
    const AudioPickerOptions outputs = pickerOptions(AudioScope::output);
    outputDeviceUIDs = outputs.uids;
    fill(outputDevicePopup, outputs, settings.outputDeviceUID);
    reloadSystemOutputPopup();
}

void AudioDeviceRows::reloadSystemOutputPopup() {
    if (!systemOutputPopup) return;
    std::vector<std::string> names;
    // IDs and names are pushed in the same pass, so row i of the pop-up belongs to entry i of the
    // ID vector.
    systemOutputIDs.clear();
    for (const AudioInputDevice& device : AudioDevices::list(AudioScope::output)) {
        systemOutputIDs.push_back(device.id);
        names.push_back(device.name);
    }
    SettingsControlFactory::replaceItems(systemOutputPopup, AudioDevicePicker::uniqueTitles(names));
    // With IDs 41 and 57 listed and 57 as the current default, the loop selects row 1.
    if (const auto current = SystemOutput::currentDefault()) {
        for (std::size_t i = 0; i < systemOutputIDs.size(); ++i) {
            if (systemOutputIDs[i] == *current) SettingsControlFactory::selectQuietly(systemOutputPopup, static_cast<int>(i));
        }
    }
}

void AudioDeviceRows::inputDeviceChanged() {
    const auto uid = selectedUID(inputDevicePopup, inputDeviceUIDs);
    DictationCore& core = controller.dictationCore();
    // The menu's rule: the second choice goes first, so the two never disagree.
    if (AudioDevicePicker::clearsFallback(uid, core.settings().inputDeviceFallbackUID)) {
        core.setFallbackInputDevice(std::nullopt);
    }
    core.setInputDevice(uid);
    // The whole set is reloaded because the new first choice decides whether the backup pop-up is
    // enabled, and the backup may just have been cleared.
    reloadAudioDevicePopups(core.settings());
    controller.notifyChanged();
}

void AudioDeviceRows::inputFallbackChanged() {
    controller.dictationCore().setFallbackInputDevice(selectedUID(inputFallbackPopup, inputFallbackUIDs));
}

void AudioDeviceRows::outputDeviceChanged() {
    controller.dictationCore().setOutputDevice(selectedUID(outputDevicePopup, outputDeviceUIDs));
}

void AudioDeviceRows::systemOutputChanged() {
    if (!systemOutputPopup) return;
    const int index = systemOutputPopup->currentIndex();
    // Rejects the index -1 of a pop-up without a selection, and any row beyond the stored IDs.
    if (index < 0 || index >= static_cast<int>(systemOutputIDs.size())) return;
    (void)SystemOutput::setDefault(systemOutputIDs[static_cast<std::size_t>(index)]);  // logs a refusal itself
    // Runs whether or not the change was accepted, so after a refusal the pop-up returns to the
    // real default output.
    reloadSystemOutputPopup();
}

}  // namespace qor
