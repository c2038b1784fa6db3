#include "settings_window/settings_panel_model.h"

#include "dictation/sensitivity.h"
#include "settings/language_options.h"
#include "settings/ui_strings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace qor::SettingsPanelModel {

namespace {

template <typename Table>
auto entryAt(const Table& table, int index) -> std::optional<std::decay_t<decltype(table[0])>> {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(table)) return std::nullopt;
    return table[static_cast<std::size_t>(index)];
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

constexpr std::string_view kWhitespaceAndNewlines = " \t\n\r\v\f";
constexpr std::string_view kHorizontalBlanks = " \t";

std::optional<std::string> presentTrimmed(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string_view t = trimmed(*text, kHorizontalBlanks);
    if (t.empty()) return std::nullopt;
    return std::string(t);
}

}  // namespace

const std::vector<EngineType>& engineOrder() {
    // Local engines in declaration order, the cloud engine last.
    static const std::vector<EngineType> order(kAllEngineTypes.begin(), kAllEngineTypes.end());
    return order;
}

const std::vector<std::string>& languageOrder() {
    static const std::vector<std::string> order = [] {
        std::vector<std::string> codes;
        for (const LanguageOption& option : kLanguageOptions) codes.emplace_back(option.code);
        return codes;
    }();
    return order;
}

const std::vector<std::string>& sensitivityOrder() {
    static const std::vector<std::string> order = [] {
        std::vector<std::string> keys;
        for (const SensitivityPreset& preset : Sensitivity::presets()) keys.emplace_back(preset.key);
        return keys;
    }();
    return order;
}

std::optional<EngineType> engine(int popupIndex) { return entryAt(engineOrder(), popupIndex); }
std::optional<std::string> language(int popupIndex) { return entryAt(languageOrder(), popupIndex); }
std::optional<double> speed(int popupIndex) { return entryAt(speedOrder, popupIndex); }

std::optional<double> enterDelay(int popupIndex, std::string_view customText) {
    if (popupIndex >= 0 && popupIndex < static_cast<int>(enterPresets.size())) {
        return enterPresets[static_cast<std::size_t>(popupIndex)];
    }
    if (popupIndex != kEnterCustomIndex) return std::nullopt;
    std::string text(trimmed(customText, kWhitespaceAndNewlines));
    std::replace(text.begin(), text.end(), ',', '.');
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+') ++begin;
    double value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || ptr != end) return std::nullopt;
    if (!std::isfinite(value) || value < 0 || value > kEnterCustomMaxSec) return std::nullopt;
    return value;
}

std::optional<std::string> speedPreset(int index) {
    const auto key = entryAt(speedPresetOrder, index);
    if (!key) return std::nullopt;
    return std::string(*key);
}

std::optional<std::string> sensitivity(int popupIndex) { return entryAt(sensitivityOrder(), popupIndex); }
std::optional<bool> inputMode(int popupIndex) { return entryAt(inputModeOrder, popupIndex); }
std::optional<InputTrigger> trigger(int index) { return entryAt(triggerOrder, index); }
std::optional<PreviewPosition> previewPosition(int index) { return entryAt(previewPositionOrder, index); }
std::optional<PreviewFontSize> previewFontSize(int index) { return entryAt(previewFontSizeOrder, index); }
std::optional<PreviewTextContrastMode> previewContrast(int index) { return entryAt(previewContrastOrder, index); }
std::optional<PreviewOpacity> previewOpacity(int index) { return entryAt(previewOpacityOrder, index); }

InputModeDisplay inputModeDisplay(bool realtimeSetting, bool cloudBatchOnly) {
    const bool shownRealtime = realtimeSetting && !cloudBatchOnly;
    return {indexOf(inputModeOrder, shownRealtime, 0), !cloudBatchOnly};
}

bool previewScreenControlEnabled(bool livePreview, PreviewPosition position) {
    return livePreview && (position == PreviewPosition::screenBottom || position == PreviewPosition::screenTop);
}

PreviewScreenItems previewScreenItems(const std::vector<PreviewScreenInfo>& screens) {
    std::vector<PreviewScreenInfo> sorted;
    for (const PreviewScreenInfo& screen : screens) {
        if (!screen.uuid.empty()) sorted.push_back(screen);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const PreviewScreenInfo& a, const PreviewScreenInfo& b) {
        if (a.frame.x != b.frame.x) return a.frame.x < b.frame.x;
        return a.frame.y < b.frame.y;
    });
    PreviewScreenItems items;
    items.titles = {UIStrings::t(LKey::previewScreenAuto), UIStrings::t(LKey::previewScreenPrimary)};
    items.choices = {PreviewScreenChoice::makeAuto(), PreviewScreenChoice::makePrimary()};
    for (std::string& title : PreviewScreens::displayTitles(sorted)) items.titles.push_back(std::move(title));
    for (const PreviewScreenInfo& screen : sorted) items.choices.push_back(PreviewScreenChoice::makeDisplay(screen.uuid));
    return items;
}

std::string versionText(const std::optional<std::string>& shortVersion, const std::optional<std::string>& build) {
    const auto version = presentTrimmed(shortVersion);
    const auto number = presentTrimmed(build);
    if (version && number) return *version == *number ? *version : *version + " (" + *number + ")";
    if (version) return *version;
    if (number) return "(" + *number + ")";
    return "—";
}

std::string permStatusText(bool granted) {
    return granted ? "✓ " + UIStrings::t(LKey::permAllowed) : UIStrings::t(LKey::permAllow);
}

const std::vector<SettingsSidebarRow>& sidebarRows() {
    static const std::vector<SettingsSidebarRow> rows = [] {
        std::vector<SettingsSidebarRow> built;
        bool captionAdded = false;
        for (const SettingsSection s : kAllSettingsSections) {
            // The experimental panes follow the permissions pane under one "Labs" caption.
            if (!captionAdded && SettingsSections::rawValue(s) > SettingsSections::rawValue(SettingsSection::permissions)) {
                built.push_back(SettingsSidebarRow::makeCaption(LKey::menuLabs));
                captionAdded = true;
            }
            built.push_back(SettingsSidebarRow::item(s));
        }
        return built;
    }();
    return rows;
}

std::optional<SettingsSection> section(int sidebarRow) {
    const auto row = entryAt(sidebarRows(), sidebarRow);
    if (!row || row->kind != SettingsSidebarRow::Kind::item) return std::nullopt;
    return row->section;
}

int sidebarRowIndex(SettingsSection s) { return indexOf(sidebarRows(), SettingsSidebarRow::item(s), 0); }

std::optional<int> selectableRow(int r, int current) {
    const auto& rows = sidebarRows();
    const int count = static_cast<int>(rows.size());
    if (r < 0 || r >= count) return std::nullopt;
    const auto isItem = [&](int i) { return rows[static_cast<std::size_t>(i)].kind == SettingsSidebarRow::Kind::item; };
    if (isItem(r)) return r;
    const auto searchUp = [&]() -> std::optional<int> {
        for (int i = r - 1; i >= 0; --i) {
            if (isItem(i)) return i;
        }
        return std::nullopt;
    };
    const auto searchDown = [&]() -> std::optional<int> {
        for (int i = r + 1; i < count; ++i) {
            if (isItem(i)) return i;
        }
        return std::nullopt;
    };
    if (r < current) {
        if (auto up = searchUp()) return up;
        return searchDown();
    }
    if (auto down = searchDown()) return down;
    return searchUp();
}

}  // namespace qor::SettingsPanelModel
