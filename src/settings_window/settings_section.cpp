/*
 * Keeps the fixed properties of each settings section in one constant table and converts raw
 * numbers and names back to sections. The getters all read through `traits`, and `fromCaseName`
 * compares against the same names that `caseName` returns, so the two agree.
 */
#include "settings_window/settings_section.h"

namespace qor::SettingsSections {

namespace {

struct SectionTraits {
    std::string_view caseName;
    LKey labelKey;
    std::string_view symbol;
    bool fillsHeight;
};

// Indexed by raw value.
constexpr SectionTraits kTraits[] = {
    {"general", LKey::tabGeneral, "gearshape", false},
    {"input", LKey::tabInput, "mic", false},
    {"vocab", LKey::tabVocab, "book.closed", true},
    {"permissions", LKey::tabPermissions, "lock.shield", false},
    {"cloud", LKey::tabCloud, "cloud", false},
    {"polish", LKey::tabPolish, "wand.and.stars", false},
    {"excluded", LKey::tabExcluded, "nosign", true},
    {"nav", LKey::tabNav, "arrow.triangle.turn.up.right.diamond", true},
    {"agent", LKey::tabAgent, "waveform", false},
};
// Stops the build when a section has no row, but compares only the counts; the row order must be
// kept by hand.
static_assert(std::size(kTraits) == kAllSettingsSections.size());

// Does no range check, so integers should come through `fromRawValue` first.
const SectionTraits& traits(SettingsSection section) { return kTraits[static_cast<std::size_t>(rawValue(section))]; }

}  // namespace

std::optional<SettingsSection> fromRawValue(int raw) {
    // With nine sections, 8 is the last valid value; -1 and 9 give none.
    if (raw < 0 || raw >= static_cast<int>(kAllSettingsSections.size())) return std::nullopt;
    return kAllSettingsSections[static_cast<std::size_t>(raw)];
}

std::string_view caseName(SettingsSection section) { return traits(section).caseName; }

std::optional<SettingsSection> fromCaseName(std::string_view name) {
    for (const SettingsSection section : kAllSettingsSections) {
        // Exact, case-sensitive match: "General" finds nothing.
        if (caseName(section) == name) return section;
    }
    return std::nullopt;
}

LKey labelKey(SettingsSection section) { return traits(section).labelKey; }
std::string_view symbol(SettingsSection section) { return traits(section).symbol; }
bool fillsHeight(SettingsSection section) { return traits(section).fillsHeight; }

}  // namespace qor::SettingsSections
