#pragma once

#include "settings/launch_at_login.h"
#include "dictation/coordinator.h"
#include "platform/audio_hal/simulated_audio_hal.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/keychain/simulated_keychain.h"
#include "settings/settings.h"
#include "settings_window/app_activation.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_pane.h"
#include "settings_window/settings_views.h"
#include "settings_window/settings_window_controller.h"
#include "support/qt_test_app.h"
#include "support/test_platform.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qor::testing {

/// The descendants of `root` of type `T` in creation order (our widget classes carry no
/// meta-object, so `findChildren` cannot tell them apart); only its children with `direct`.
template <typename T>
std::vector<T*> childrenOfType(const QObject* root, bool direct = false) {
    std::vector<T*> found;
    for (QObject* child : root->children()) {
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        if (!direct) {
            for (T* deeper : childrenOfType<T>(child, false)) found.push_back(deeper);
        }
    }
    return found;
}

/// A pane made of the form-row kit the way the real panes are: a scrolled pane gets two
/// groups of rows (a switch, a pop-up, a field) and fills the controller's controls when asked;
/// a pane that fills the height hosts an editor on a stretching card.
class SamplePane final : public SettingsPane {
public:
    SamplePane(SettingsSection section, SettingsWindowController& controller, bool fillsControls)
        : section(section), controller(controller), fillsControls(fillsControls) {}

    QWidget* build() override {
        using namespace SettingsForm;
        if (SettingsSections::fillsHeight(section)) {
            editor = new QPlainTextEdit;
            editor->setPlainText(QStringLiteral("# one entry a line\nVelmora\n벨모라"));
            return settingsSection({{std::string("Words"), settingsCard({settingsFullRow(editor, 8, 8, true)})},
                                    {std::nullopt, settingsCard({settingsNoteRow(std::string("Saved when the window closes."))})}},
                                   0);
        }
        auto* launch = settingsSwitch([this](bool on) { controller.launchToggled(on); });
        auto* popup = new QComboBox;
        for (const char* title : {"Off", "Immediate", "0.5 s", "1 s", "2 s", "3 s", "Custom…"}) popup->addItem(title);
        auto* custom = new QLineEdit;
        auto* word = new QLineEdit;
        word->setFixedWidth(160);
        if (fillsControls) {
            controller.controls.launchSwitch = launch;
            controller.controls.enterPopup = popup;
            controller.controls.enterCustomField = custom;
            controller.controls.callWordField = word;
        }
        return settingsSection(
            {{std::string("App"), settingsCard({settingsRow("Launch at Login", std::nullopt, nullptr, false, launch),
                                                settingsRow("Auto-Enter", std::string("Presses Return after a pause"), nullptr,
                                                            false, popup)})},
             {std::string("Call word"), settingsCard({settingsRow("Call Word", std::nullopt, nullptr, true, word),
                                                      settingsRow("Custom delay", std::nullopt, nullptr, false, custom),
                                                      settingsButtonRow({settingsButton("Test", [] {})})})}});
    }

    void reload(const Settings&, bool force) override {
        ++reloads;
        lastForce = force;
    }
    void windowWillClose() override { ++closes; }

    const SettingsSection section;
    SettingsWindowController& controller;
    const bool fillsControls;
    QPlainTextEdit* editor = nullptr;
    int reloads = 0;
    int closes = 0;
    bool lastForce = false;
};

/// The simulated desktop, HAL and keychain, a real coordinator on them (never started) and a
/// login item the test sets; `makeController` builds the window controller with sample panes.
class SettingsWindowTest : public PlatformTest {
protected:
    SettingsWindowTest() {
        ensureQtApplication();
        platform::AudioHAL::install(&hal);
        platform::Desktop::install(&desktop);
        platform::Keychain::install(&keychain);
        AppActivation::setPolicy(AppActivation::Policy::regular);
    }
    ~SettingsWindowTest() override {
        controller.reset();
        pump();
        coordinator.reset();
        pump();
        platform::Keychain::install(nullptr);
        platform::Desktop::install(nullptr);
        platform::AudioHAL::install(nullptr);
    }

    std::shared_ptr<Coordinator> makeCoordinator() {
        Coordinator::Services services;
        services.warmCommandIndexes = false;
        services.ghostRingURL = home() / "ghost-ring-test.json";
        auto made = Coordinator::create(std::nullopt, services);
        pump();
        return made;
    }

    /// The controller's options: sample panes for `built` (all nine when empty), the login item
    /// read from `loginItemEnabled`.
    SettingsWindowController::Options windowOptions(std::set<SettingsSection> built = {}) {
        SettingsWindowController::Options options;
        options.launchApplier = LaunchAtLoginApplier::make(
            launchQueue,
            [this](bool desired) {
                if (!loginItemRefuses) loginItemEnabled = desired;
                return loginItemEnabled;
            },
            [this] { return loginItemEnabled; });
        options.makePane = [this, built](SettingsSection section, SettingsWindowController& owner)
            -> std::unique_ptr<SettingsPane> {
            if (!built.empty() && !built.contains(section)) return nullptr;
            auto pane = std::make_unique<SamplePane>(section, owner, section == SettingsSection::general);
            panes.push_back(pane.get());
            return pane;
        };
        return options;
    }

    void makeController(std::set<SettingsSection> built = {}) {
        if (!coordinator) coordinator = makeCoordinator();
        controller = std::make_unique<SettingsWindowController>(coordinator, windowOptions(std::move(built)));
        controller->onChanged = [this] { ++changes; };
    }

    /// Writes settings.json before the coordinator reads it.
    void saveSettings(const std::function<void(Settings&)>& change) {
        Settings s;
        change(s);
        ASSERT_TRUE(s.save());
    }

    platform::SimulatedAudioHAL hal;
    platform::SimulatedDesktop desktop;
    platform::SimulatedKeychain keychain;
    std::shared_ptr<platform::DispatchQueue> launchQueue = platform::DispatchQueue::serial("com.velmora.qor.launch-at-login");
    bool loginItemEnabled = true;
    bool loginItemRefuses = false;
    std::shared_ptr<Coordinator> coordinator;
    std::unique_ptr<SettingsWindowController> controller;
    std::vector<SamplePane*> panes;
    int changes = 0;
};

}  // namespace qor::testing
