#include "settings_window/preview_rows.h"

#include "dictation/dictation_core.h"
#include "preview/preview_screens.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_views.h"
#include "settings_window/settings_window_controller.h"
#include "ui/window.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>

namespace qor {

namespace {

using SettingsControlFactory::makePopup;
namespace Model = SettingsPanelModel;

using SettingsControlFactory::onChoose;
using SettingsControlFactory::titles;

constexpr std::array<LKey, 4> kPositionKeys = {LKey::previewPosScreenBottom, LKey::previewPosScreenTop,
                                               LKey::previewPosWindowBottom, LKey::previewPosCaret};
constexpr std::array<LKey, 4> kFontSizeKeys = {LKey::previewSizeSmall, LKey::previewSizeMedium, LKey::previewSizeLarge,
                                               LKey::previewSizeXLarge};
constexpr std::array<LKey, 3> kContrastKeys = {LKey::previewContrastOutline, LKey::previewContrastBand,
                                               LKey::previewContrastPlain};
constexpr std::array<LKey, 4> kOpacityKeys = {LKey::previewOpacityClear, LKey::previewOpacityLight,
                                              LKey::previewOpacityMedium, LKey::previewOpacityStrong};

}  // namespace

std::vector<PreviewScreenInfo> applicationScreens() {
    // The overlay's own screen list (the application installs Qt's at start), so a chosen
    // display names the screen the capsule goes to.
    return PreviewScreens::current();
}

PreviewRows::PreviewRows(SettingsWindowController& controller, ScreenSource screens)
    : controller(controller), screens(screens ? std::move(screens) : ScreenSource(&applicationScreens)) {}

PreviewRows::~PreviewRows() = default;

std::vector<QWidget*> PreviewRows::build() {
    using SettingsForm::settingsRow;
    livePreviewSwitch = SettingsForm::settingsSwitch([this](bool on) { livePreviewToggled(on); });
    previewPositionPopup = makePopup(titles(kPositionKeys));
    previewScreenPopup = makePopup({});
    rebuildPreviewScreenItems(std::nullopt);
    if (!screenParamsObserver) {
        screenParamsObserver = std::make_unique<QObject>();
        auto rebuild = [this] { rebuildPreviewScreenItems(std::nullopt); };
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QObject::connect(app, &QGuiApplication::screenAdded, screenParamsObserver.get(), rebuild);
            QObject::connect(app, &QGuiApplication::screenRemoved, screenParamsObserver.get(), rebuild);
            QObject::connect(app, &QGuiApplication::primaryScreenChanged, screenParamsObserver.get(), rebuild);
        }
    }
    previewFontSizePopup = makePopup(titles(kFontSizeKeys));
    previewContrastPopup = makePopup(titles(kContrastKeys));
    previewOpacityPopup = makePopup(titles(kOpacityKeys));
    onChoose(previewPositionPopup, [this] { previewPositionChanged(); });
    onChoose(previewScreenPopup, [this] { previewScreenChanged(); });
    onChoose(previewFontSizePopup, [this] { previewFontSizeChanged(); });
    onChoose(previewContrastPopup, [this] { previewContrastChanged(); });
    onChoose(previewOpacityPopup, [this] { previewOpacityChanged(); });
    return {settingsRow(UIStrings::t(LKey::settingsLivePreview), std::nullopt, nullptr, false, livePreviewSwitch),
            settingsRow(UIStrings::t(LKey::settingsPreviewPosition), std::nullopt, nullptr, false, previewPositionPopup),
            settingsRow(UIStrings::t(LKey::settingsPreviewScreen), std::nullopt, nullptr, false, previewScreenPopup),
            settingsRow(UIStrings::t(LKey::settingsPreviewFontSize), std::nullopt, nullptr, false, previewFontSizePopup),
            settingsRow(UIStrings::t(LKey::settingsPreviewContrast), std::nullopt, nullptr, false, previewContrastPopup),
            settingsRow(UIStrings::t(LKey::settingsPreviewOpacity), std::nullopt, nullptr, false, previewOpacityPopup)};
}

void PreviewRows::rebuildPreviewScreenItems(const std::optional<PreviewScreenChoice>& selecting) {
    if (!previewScreenPopup) return;
    const PreviewScreenItems items = Model::previewScreenItems(screens());
    SettingsControlFactory::replaceItems(previewScreenPopup, items.titles);
    previewScreenChoices = items.choices;
    const PreviewScreenChoice target = selecting ? *selecting : controller.dictationCore().settings().previewScreen;
    int index = Model::indexOf(previewScreenChoices, target, -1);
    if (index < 0) index = Model::indexOf(previewScreenChoices, PreviewScreenChoice::makePrimary(), 0);
    SettingsControlFactory::selectQuietly(previewScreenPopup, index);
}

void PreviewRows::reloadPreviewControls(const Settings& s) {
    if (!livePreviewSwitch) return;
    livePreviewSwitch->setChecked(s.livePreview);
    SettingsControlFactory::selectQuietly(previewPositionPopup, Model::indexOf(Model::previewPositionOrder, s.previewPosition, 0));
    rebuildPreviewScreenItems(s.previewScreen);
    SettingsControlFactory::selectQuietly(previewFontSizePopup, Model::indexOf(Model::previewFontSizeOrder, s.previewFontSize, 1));
    SettingsControlFactory::selectQuietly(previewContrastPopup,
                                          Model::indexOf(Model::previewContrastOrder, s.previewTextContrast, 0));
    SettingsControlFactory::selectQuietly(previewOpacityPopup, Model::indexOf(Model::previewOpacityOrder, s.previewOpacity, 0));
    reloadPreviewDisplayEnabled();
}

std::vector<QComboBox*> PreviewRows::previewDisplayPopups() const {
    std::vector<QComboBox*> popups;
    for (QComboBox* popup : {previewPositionPopup, previewFontSizePopup, previewContrastPopup, previewOpacityPopup}) {
        if (popup) popups.push_back(popup);
    }
    return popups;
}

void PreviewRows::reloadPreviewDisplayEnabled() {
    const bool on = livePreviewSwitch && livePreviewSwitch->isChecked();
    for (QComboBox* popup : previewDisplayPopups()) popup->setEnabled(on);
    if (!previewScreenPopup) return;
    const PreviewPosition position =
        (previewPositionPopup ? Model::previewPosition(previewPositionPopup->currentIndex()) : std::nullopt)
            .value_or(PreviewPosition::screenBottom);
    previewScreenPopup->setEnabled(Model::previewScreenControlEnabled(on, position));
}

void PreviewRows::showPreviewSample() {
    std::optional<PreviewWindowRect> frame;
    if (const ui::Window* window = controller.window()) {
        const QRect r = window->frameGeometry();
        frame = PreviewWindowRect{double(r.x()), double(r.y()), double(r.width()), double(r.height())};
    }
    controller.dictationCore().showPreviewSample(frame);
}

void PreviewRows::stored() {
    showPreviewSample();
    controller.notifyChanged();
}

void PreviewRows::livePreviewToggled(bool on) {
    controller.dictationCore().setLivePreview(on);
    reloadPreviewDisplayEnabled();
    controller.notifyChanged();
}

void PreviewRows::previewPositionChanged() {
    const auto position = Model::previewPosition(previewPositionPopup->currentIndex());
    if (!position) return;
    controller.dictationCore().setPreviewDisplay(position, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    reloadPreviewDisplayEnabled();
    stored();
}

void PreviewRows::previewScreenChanged() {
    const int index = previewScreenPopup->currentIndex();
    if (index < 0 || index >= static_cast<int>(previewScreenChoices.size())) return;
    controller.dictationCore().setPreviewDisplay(std::nullopt, previewScreenChoices[static_cast<std::size_t>(index)],
                                               std::nullopt, std::nullopt, std::nullopt);
    stored();
}

void PreviewRows::previewFontSizeChanged() {
    const auto size = Model::previewFontSize(previewFontSizePopup->currentIndex());
    if (!size) return;
    controller.dictationCore().setPreviewDisplay(std::nullopt, std::nullopt, size, std::nullopt, std::nullopt);
    stored();
}

void PreviewRows::previewContrastChanged() {
    const auto contrast = Model::previewContrast(previewContrastPopup->currentIndex());
    if (!contrast) return;
    controller.dictationCore().setPreviewDisplay(std::nullopt, std::nullopt, std::nullopt, contrast, std::nullopt);
    stored();
}

void PreviewRows::previewOpacityChanged() {
    const auto opacity = Model::previewOpacity(previewOpacityPopup->currentIndex());
    if (!opacity) return;
    controller.dictationCore().setPreviewDisplay(std::nullopt, std::nullopt, std::nullopt, std::nullopt, opacity);
    stored();
}

}  // namespace qor
