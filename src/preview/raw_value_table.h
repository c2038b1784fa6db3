#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace qor {

/// Look-ups in a table of (raw value, case) pairs, for enumerations stored as their names.
/// Queue: any (pure).
namespace RawValueTable {

template <typename Enum, std::size_t N>
std::optional<Enum> find(const std::array<std::pair<std::string_view, Enum>, N>& table, std::string_view raw) {
    for (const auto& [name, value] : table) {
        if (name == raw) return value;
    }
    return std::nullopt;
}

/// The case's raw value; the first entry's for a value outside the table.
template <typename Enum, std::size_t N>
std::string_view name(const std::array<std::pair<std::string_view, Enum>, N>& table, Enum value) {
    for (const auto& [raw, candidate] : table) {
        if (candidate == value) return raw;
    }
    return table[0].first;
}

}  // namespace RawValueTable

}  // namespace qor
