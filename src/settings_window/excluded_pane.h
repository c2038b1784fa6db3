#pragma once

#include "settings_window/settings_pane.h"

namespace qor {

class ExcludedAppsView;

/// The Excluded apps pane: the explanation and the excluded-applications list on one card that
/// stretches with the window. Every change of the list goes whole to the dictation core.
/// Queue: main.
class ExcludedPane final : public SettingsPane {
public:
    explicit ExcludedPane(SettingsWindowController& controller) : controller(controller) {}

    QWidget* build() override;
    void reload(const Settings& settings, bool force) override;

    ExcludedAppsView* excludedView = nullptr;

private:
    SettingsWindowController& controller;
};

}  // namespace qor
