#pragma once

#include "dictation/engines/engine_type.h"
#include "dictation/input_trigger.h"
#include "settings/lkey.h"
#include "settings/preview_display_config.h"
#include "settings_window/preview_screens.h"
#include "settings_window/settings_section.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qor {

/// One row of the settings sidebar: a selectable section or a caption.
struct SettingsSidebarRow {
    enum class Kind { item, caption };
    Kind kind = Kind::item;
    SettingsSection section = SettingsSection::general;  // only for `item`
    LKey caption = LKey::menuLabs;                       // only for `caption`

    static SettingsSidebarRow item(SettingsSection s) { return {Kind::item, s, LKey::menuLabs}; }
    static SettingsSidebarRow makeCaption(LKey key) { return {Kind::caption, SettingsSection::general, key}; }
    bool operator==(const SettingsSidebarRow& other) const {
        if (kind != other.kind) return false;
        return kind == Kind::item ? section == other.section : caption == other.caption;
    }
};

/// The titles of a pop-up and the value behind each item, of equal length.
struct PreviewScreenItems {
    std::vector<std::string> titles;
    std::vector<PreviewScreenChoice> choices;
};

/// The (index, enabled) state of the input-mode pop-up.
struct InputModeDisplay {
    int index = 0;
    bool enabled = true;
    bool operator==(const InputModeDisplay&) const = default;
};

/// The option tables of the settings window's pop-ups and radio groups, and the pure mappings
/// between their positions and the stored settings values. A pane builds its pop-up from a
/// table in table order and maps a chosen index through the `…AtIndex` function; a reload maps
/// the stored value back through `indexOf` on the same table, so both directions stay in step.
/// No view, no state: everything here is callable from any thread.
/// Queue: any.
namespace SettingsPanelModel {

// Tables (position = pop-up index).
const std::vector<EngineType>& engineOrder();        // local engines, then cloud
const std::vector<std::string>& languageOrder();     // the recognition-language codes
inline constexpr std::array<double, 3> speedOrder = {1, 2, 3};
inline constexpr std::array<double, 6> enterPresets = {-1, 0, 0.5, 1, 2, 3};
/// The auto-Enter pop-up's custom entry, after the six presets.
inline constexpr int kEnterCustomIndex = 6;
inline constexpr double kEnterCustomMaxSec = 10;
inline constexpr std::array<const char*, 3> speedPresetOrder = {"stable", "fast", "max"};
inline constexpr std::array<LKey, 3> speedPresetLabelKeys = {LKey::rtSpeedStable, LKey::rtSpeedFast, LKey::rtSpeedMax};
const std::vector<std::string>& sensitivityOrder();  // the keys of `Sensitivity::presets()`
inline constexpr std::array<bool, 2> inputModeOrder = {false, true};
inline constexpr std::array<LKey, 2> inputModeLabelKeys = {LKey::inputBatch, LKey::inputRealtimeBeta};
inline constexpr std::array<InputTrigger, 3> triggerOrder = {InputTrigger::always, InputTrigger::button,
                                                             InputTrigger::callword};
inline constexpr std::array<PreviewPosition, 4> previewPositionOrder = {
    PreviewPosition::screenBottom, PreviewPosition::screenTop, PreviewPosition::windowBottom, PreviewPosition::caret};
inline constexpr std::array<PreviewFontSize, 4> previewFontSizeOrder = {
    PreviewFontSize::small, PreviewFontSize::medium, PreviewFontSize::large, PreviewFontSize::xlarge};
inline constexpr std::array<PreviewTextContrastMode, 3> previewContrastOrder = {
    PreviewTextContrastMode::outline, PreviewTextContrastMode::band, PreviewTextContrastMode::plain};
inline constexpr std::array<PreviewOpacity, 4> previewOpacityOrder = {PreviewOpacity::clear, PreviewOpacity::light,
                                                                      PreviewOpacity::medium, PreviewOpacity::strong};

/// The position of `value` in `table` (exact equality), `fallback` when it is not there: the
/// reload direction of every table above.
template <typename Table, typename Value>
int indexOf(const Table& table, const Value& value, int fallback) {
    int index = 0;
    for (const auto& entry : table) {
        if (entry == value) return index;
        ++index;
    }
    return fallback;
}

// Index to value; an index outside the table gives none.
std::optional<EngineType> engine(int popupIndex);
std::optional<std::string> language(int popupIndex);
std::optional<double> speed(int popupIndex);
/// Indexes 0 to 5: the preset (the text is ignored). Index 6: the custom text, trimmed, with ","
/// read as ".", when it is a finite number from 0 to 10. Anything else: none.
std::optional<double> enterDelay(int popupIndex, std::string_view customText);
std::optional<std::string> speedPreset(int index);
std::optional<std::string> sensitivity(int popupIndex);
std::optional<bool> inputMode(int popupIndex);
std::optional<InputTrigger> trigger(int index);
std::optional<PreviewPosition> previewPosition(int index);
std::optional<PreviewFontSize> previewFontSize(int index);
std::optional<PreviewTextContrastMode> previewContrast(int index);
std::optional<PreviewOpacity> previewOpacity(int index);

/// Realtime is shown only when the setting asks for it and no cloud batch-only state holds;
/// the pop-up is enabled exactly when there is none.
InputModeDisplay inputModeDisplay(bool realtimeSetting, bool cloudBatchOnly);
/// The display choice applies only to the screen-anchored positions while the preview is on.
bool previewScreenControlEnabled(bool livePreview, PreviewPosition position);
/// "Screen with Pointer", "Main Display", then the screens with a UUID ordered by their frame's
/// minimum x, then minimum y (stable).
PreviewScreenItems previewScreenItems(const std::vector<PreviewScreenInfo>& screens);

/// The About card's version: "1.4.2 (87)", "1.4.2" when both agree or only it is known,
/// "(87)" for only a build, "—" for neither (blanks and tabs trimmed first).
std::string versionText(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build);
/// "✓ Allowed" or "Allow" in the interface language.
std::string permStatusText(bool granted);

// Sidebar rows.
/// The sections in order with a "Labs" caption before the first section above permissions:
/// ten rows, the caption at index 4.
const std::vector<SettingsSidebarRow>& sidebarRows();
/// The section of an item row; none for a caption or an index outside the rows.
std::optional<SettingsSection> section(int sidebarRow);
/// The index of the section's item row; 0 when none matches.
int sidebarRowIndex(SettingsSection section);
/// `r` itself for an item row; for a caption the nearest item row, first in the direction of
/// travel (up when `r` < `current`), then the other way; none outside the rows or with no item.
std::optional<int> selectableRow(int r, int current);

}  // namespace SettingsPanelModel

}  // namespace qor
