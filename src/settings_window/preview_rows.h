#pragma once

#include "settings/preview_display_config.h"
#include "preview/preview_screens.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QObject;
class QWidget;

namespace qor {

struct Settings;
class SettingsSwitch;
class SettingsWindowController;

/// The Preview card of the Input pane: the live preview on or off, and where and how its
/// capsule is shown. Every display change is stored through the dictation core and shows a
/// sample capsule near the settings window at once. The display pop-up lists the connected
/// screens and is rebuilt whenever the screen configuration changes; rebuilding never stores:
/// a saved display that is gone shows "Main Display" while the setting keeps it.
/// Queue: main.
class PreviewRows final {
public:
    /// The connected screens; default: the application's screens.
    using ScreenSource = std::function<std::vector<PreviewScreenInfo>()>;

    explicit PreviewRows(SettingsWindowController& controller, ScreenSource screens = {});
    ~PreviewRows();

    /// The six rows, in display order.
    std::vector<QWidget*> build();
    void reloadPreviewControls(const Settings& settings);
    void rebuildPreviewScreenItems(const std::optional<PreviewScreenChoice>& selecting);
    void reloadPreviewDisplayEnabled();
    /// The position, text-size, contrast and opacity pop-ups (not the display pop-up).
    std::vector<QComboBox*> previewDisplayPopups() const;
    void showPreviewSample();

    void livePreviewToggled(bool on);
    void previewPositionChanged();
    void previewScreenChanged();
    void previewFontSizeChanged();
    void previewContrastChanged();
    void previewOpacityChanged();

    SettingsSwitch* livePreviewSwitch = nullptr;
    QComboBox* previewPositionPopup = nullptr;
    QComboBox* previewScreenPopup = nullptr;
    QComboBox* previewFontSizePopup = nullptr;
    QComboBox* previewContrastPopup = nullptr;
    QComboBox* previewOpacityPopup = nullptr;
    std::vector<PreviewScreenChoice> previewScreenChoices;

private:
    void stored();

    SettingsWindowController& controller;
    ScreenSource screens;
    std::unique_ptr<QObject> screenParamsObserver;  // registered once, lives with the rows
};

/// The application's screens as the preview rows list them: the live preview's own list, so
/// both name a screen by the same identity.
std::vector<PreviewScreenInfo> applicationScreens();

}  // namespace qor
