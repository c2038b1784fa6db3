#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qor {

/// The key of one interface text. The cases and their order come from
/// settings/ui_strings/lkey_list.inc; a key's raw value is its own case name.
enum class LKey : std::uint16_t {
#define LKEY(name) name,
#include "settings/ui_strings/lkey_list.inc"
};

namespace lkey_detail {
inline constexpr std::string_view kNames[] = {
#define LKEY(name) #name,
#include "settings/ui_strings/lkey_list.inc"
};
}  // namespace lkey_detail

inline constexpr std::size_t kLKeyCount = std::size(lkey_detail::kNames);

/// The key's position in declaration order (also its index into every texts array).
constexpr std::size_t lkeyIndex(LKey key) { return static_cast<std::size_t>(key); }

/// `LKey.rawValue`: the case name ("statusIdle" for `LKey::statusIdle`).
constexpr std::string_view rawValue(LKey key) { return lkey_detail::kNames[lkeyIndex(key)]; }

/// `LKey(rawValue:)`: the key whose case name is `name`; none for any other text.
std::optional<LKey> lkeyFromRawValue(std::string_view name);

/// `LKey.allCases`: every key in declaration order.
inline constexpr std::array<LKey, kLKeyCount> kAllLKeys = [] {
    std::array<LKey, kLKeyCount> all{};
    for (std::size_t i = 0; i < kLKeyCount; ++i) all[i] = static_cast<LKey>(i);
    return all;
}();

/// One of the seven sub-tables the interface texts are grouped in: a contiguous range of keys in
/// declaration order.
struct LKeyRange {
    std::string_view name;  // "uiStringsTable", "uiStringsAgentTable", …
    std::size_t first = 0;
    std::size_t count = 0;
};

namespace lkey_detail {
struct ListEntry {
    bool opensTable = false;
    std::string_view name;
};
inline constexpr ListEntry kList[] = {
#define LKEY_TABLE(name) {true, #name},
#define LKEY(name) {false, #name},
#include "settings/ui_strings/lkey_list.inc"
};
inline constexpr std::size_t kTableCount = [] {
    std::size_t n = 0;
    for (const ListEntry& e : kList) n += e.opensTable ? 1 : 0;
    return n;
}();
}  // namespace lkey_detail

/// The sub-tables in declaration order: main, agent, phrase, summary, TTS, card, connect.
inline constexpr std::array<LKeyRange, lkey_detail::kTableCount> kLKeySubTables = [] {
    std::array<LKeyRange, lkey_detail::kTableCount> ranges{};
    std::size_t table = 0;
    std::size_t key = 0;
    bool open = false;
    for (const lkey_detail::ListEntry& e : lkey_detail::kList) {
        if (e.opensTable) {
            if (open) ++table;
            ranges[table] = LKeyRange{e.name, key, 0};
            open = true;
            continue;
        }
        ++ranges[table].count;
        ++key;
    }
    return ranges;
}();

static_assert(kLKeySubTables.size() == 7, "the interface texts live in seven sub-tables");
static_assert(kLKeySubTables[0].first == 0, "the key list must open with a sub-table");

}  // namespace qor
