/*
 * Serves interface texts by key and language out of one merged table. Each sub-table is cut from
 * the registered language arrays over its key range, and `shared` merges them in `kMergeOrder`, so
 * an earlier sub-table wins a key that a later one repeats. A look-up then reads the record at the
 * key's index and falls back to English, then to the key's own name.
 */
#include "settings/ui_strings/ui_string_table.h"

#include <utility>

namespace qor {

UIStringTable::UIStringTable() : records(kLKeyCount), present(kLKeyCount, false) {}

void UIStringTable::merge(std::span<const UIStringRecord> incoming) {
    for (const UIStringRecord& record : incoming) {
        const std::size_t i = lkeyIndex(record.key);
        // Skipping a held key also keeps `count` equal to the number of distinct keys.
        if (present[i]) continue;
        records[i] = record;
        present[i] = true;
        ++count;
    }
}

std::string_view UIStringTable::text(LKey key, std::size_t languageIndex) const {
    const std::size_t i = lkeyIndex(key);
    if (!present[i] || languageIndex >= kUILanguages.size()) return {};
    return records[i].texts[languageIndex];
}

std::string_view UIStringTable::lookUp(LKey key, std::size_t languageIndex) const {
    if (const std::string_view chosen = text(key, languageIndex); !chosen.empty()) return chosen;
    // Index 0 is "en" in `kUILanguages`; moving English there would change this fallback.
    if (const std::string_view english = text(key, 0); !english.empty()) return english;
    return rawValue(key);
}

namespace UIStringTables {

namespace {

std::vector<UIStringRecord> buildSubTable(const LKeyRange& range) {
    std::vector<UIStringRecord> out;
    out.reserve(range.count);
    for (std::size_t k = range.first; k < range.first + range.count; ++k) {
        UIStringRecord record;
        record.key = static_cast<LKey>(k);
        for (std::size_t lang = 0; lang < kUILanguages.size(); ++lang) {
            // `k` counts over all keys, not within the sub-table, because each language array
            // covers every key. A language without an array leaves its text empty, which sends
            // `lookUp` on to English.
            if (const std::string_view* texts = uiTextsForLanguage(lang)) record.texts[lang] = texts[k];
        }
        out.push_back(record);
    }
    return out;
}

template <std::size_t I>
std::span<const UIStringRecord> subTableAt() {
    // Each sub-table is made once, on its first use, and kept for the life of the process.
    static const auto* const table = new std::vector<UIStringRecord>(buildSubTable(kLKeySubTables[I]));
    return *table;
}

// Turns a run-time index into a template argument. The fold stops at the first match, so only the
// requested sub-table gets built; an index past the end matches nothing and leaves `found` empty.
template <std::size_t... I>
std::span<const UIStringRecord> subTableByIndex(std::size_t which, std::index_sequence<I...>) {
    std::span<const UIStringRecord> found;
    (void)((which == I ? (found = subTableAt<I>(), true) : false) || ...);
    return found;
}

constexpr std::size_t subTableIndexOf(std::string_view name) {
    for (std::size_t i = 0; i < kLKeySubTables.size(); ++i) {
        if (kLKeySubTables[i].name == name) return i;
    }
    // The size stands for "not found".
    return kLKeySubTables.size();
}

constexpr bool mergeOrderNamesEverySubTable() {
    for (std::string_view name : kMergeOrder) {
        if (subTableIndexOf(name) == kLKeySubTables.size()) return false;
    }
    return kMergeOrder.size() == kLKeySubTables.size();
}
static_assert(mergeOrderNamesEverySubTable(), "the merge order must name each sub-table of lkey_list.inc");

}  // namespace

std::span<const UIStringRecord> subTable(std::size_t subTableIndex) {
    return subTableByIndex(subTableIndex, std::make_index_sequence<kLKeySubTables.size()>{});
}

const UIStringTable& shared() {
    // The table is never deleted, so references and views into it stay valid even while other
    // static objects are destroyed at exit.
    static const UIStringTable* const table = [] {
        auto* merged = new UIStringTable();
        for (std::string_view name : kMergeOrder) merged->merge(subTable(subTableIndexOf(name)));
        return merged;
    }();
    return *table;
}

}  // namespace UIStringTables

}  // namespace qor
