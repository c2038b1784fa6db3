#include "app/settings_window_link.h"

#include "app/shell_seams.h"
#include "dictation/dictation_core.h"
#include "settings_window/settings_section.h"
#include "settings_window/settings_window_controller.h"
#include "ui/window.h"

namespace qor {

namespace {

/// Adapts the controller to the shell's seam.
/// Queue: main.
class SettingsWindowAdapter final : public SettingsWindowLink {
public:
    explicit SettingsWindowAdapter(std::shared_ptr<DictationCore> core) : controller(std::move(core)) {}

    void setCallbacks(SettingsWindowCallbacks callbacks) override {
        controller.onChanged = std::move(callbacks.onChanged);
        if (callbacks.onSelectEngine) {
            controller.onSelectEngine = [select = std::move(callbacks.onSelectEngine)](EngineType engine) {
                select(static_cast<int>(engine));  // the shell's engine number is the declaration order
            };
        }
        controller.onSelectLanguage = std::move(callbacks.onSelectLanguage);
        controller.onRecordPTT = std::move(callbacks.onRecordPTT);
        controller.onTestMic = std::move(callbacks.onTestMic);
        controller.onOpenPermissions = std::move(callbacks.onOpenPermissions);
        controller.onCheckUpdates = std::move(callbacks.onCheckUpdates);
        controller.onShowAbout = std::move(callbacks.onShowAbout);
    }
    void show() override { controller.show(); }
    void showCloudPane() override {
        controller.show();
        controller.showSection(SettingsSection::cloud);
    }
    bool isWindowVisible() const override { return controller.window() && controller.window()->isVisible(); }
    void reloadEngineControls() override { controller.reloadEngineControls(); }
    void reloadWakeWordControl() override { controller.reloadWakeWordControl(); }
    void reloadInputModeControl() override { controller.reloadInputModeControl(); }

private:
    SettingsWindowController controller;
};

}  // namespace

std::unique_ptr<SettingsWindowLink> makeSettingsWindowLink(DictationCore& core) {
    // The shell owns the core for the whole run, past the delegate that owns this window: the
    // window holds it without a share in its ownership.
    return std::make_unique<SettingsWindowAdapter>(std::shared_ptr<DictationCore>(std::shared_ptr<void>(), &core));
}

}  // namespace qor
