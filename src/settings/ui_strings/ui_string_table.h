#pragma once

#include "settings/lkey.h"
#include "settings/ui_strings/ui_texts.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace qor {

/// One key's texts, one per interface language in the order of `kUILanguages`; an empty text
/// means the language has none.
struct UIStringRecord {
    LKey key{};
    std::array<std::string_view, kUILanguages.size()> texts{};
};

/// The merged interface-text table: at most one record per key.
/// Queue: any once built (read-only); built by one thread.
class UIStringTable final {
public:
    UIStringTable();

    /// Adds every record whose key the table does not hold yet: on a key present in both, the
    /// entry merged first stays.
    void merge(std::span<const UIStringRecord> records);

    bool contains(LKey key) const { return present[lkeyIndex(key)]; }
    std::size_t size() const { return count; }

    /// The text of `key` in the language at `languageIndex`, else its English text, else the
    /// key's own name. Never empty.
    std::string_view lookUp(LKey key, std::size_t languageIndex) const;

    /// The text of `key` in exactly that language; empty when the table has none.
    std::string_view text(LKey key, std::size_t languageIndex) const;

private:
    std::vector<UIStringRecord> records;  // indexed by key
    std::vector<bool> present;
    std::size_t count = 0;
};

namespace UIStringTables {

/// The records of one sub-table (`kLKeySubTables[subTableIndex]`), built once at first use from
/// the registered language arrays. Empty for an index out of range.
std::span<const UIStringRecord> subTable(std::size_t subTableIndex);

/// The sub-table names in the order they are merged: main, agent, connect, TTS, card, phrase,
/// summary.
inline constexpr std::array<std::string_view, 7> kMergeOrder = {
    "uiStringsTable", "uiStringsAgentTable", "uiStringsConnectTable", "uiStringsTTSTable",
    "uiStringsCardTable", "uiStringsPhraseTable", "uiStringsSummaryTable"};

/// The table of this process: the sub-tables merged in `kMergeOrder`, built once at first use.
const UIStringTable& shared();

}  // namespace UIStringTables

}  // namespace qor
