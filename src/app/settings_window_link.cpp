#include "app/settings_window_link.h"

#include "app/coordinator_core.h"
#include "app/shell_seams.h"
#include "dictation/coordinator.h"
#include "settings/log_line.h"
#include "settings_window/settings_section.h"
#include "settings_window/settings_window_controller.h"
#include "ui/window.h"

namespace qor {

namespace {

/// Adapts the controller to the shell's seam.
/// Queue: main.
class SettingsWindowAdapter final : public SettingsWindowLink {
public:
    explicit SettingsWindowAdapter(std::shared_ptr<Coordinator> coordinator) : controller(std::move(coordinator)) {}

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
    auto* real = dynamic_cast<CoordinatorCore*>(&core);
    if (!real) {
        logLine("설정 창 없음: 실제 받아쓰기 코어가 아님");
        return nullptr;
    }
    return std::make_unique<SettingsWindowAdapter>(real->coordinator().shared_from_this());
}

}  // namespace qor
