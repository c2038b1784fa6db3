/*
 * Resolves the process's interface language to one index into kUILanguages and answers text
 * look-ups with it. They all pass through uiLanguageIndex, whose first call runs detect on the
 * preferred languages unless setUILanguage has already spent the once flag. setUILanguage may
 * still replace the index later, so the flag guards the detection only, not the value.
 */
#include "settings/ui_strings.h"

#include "settings/log_line.h"
#include "settings/ui_strings/preferred_languages.h"
#include "settings/ui_strings/ui_string_table.h"

#include <atomic>
#include <mutex>

namespace qor {

namespace {

std::optional<std::size_t> supportedIndex(std::string_view code) {
    for (std::size_t i = 0; i < kUILanguages.size(); ++i) {
        if (kUILanguages[i] == code) return i;
    }
    return std::nullopt;
}

// The first piece of an identifier, lower-cased, after splitting at "-" and "_" and dropping empty
// pieces ("-ko" gives "ko"; "" gives "").
std::string firstPiece(std::string_view identifier) {
    std::size_t start = identifier.find_first_not_of("-_");
    if (start == std::string_view::npos) return {};
    const std::size_t end = identifier.find_first_of("-_", start);
    // With "_ko-KR" start is 1 and end is 3, so two characters, "ko", are taken; with no later
    // separator npos takes the rest.
    std::string piece(identifier.substr(start, end == std::string_view::npos ? end : end - start));
    for (char& c : piece) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return piece;
}

struct LanguageState {
    std::once_flag chosen;
    std::atomic<std::size_t> index{0};
};

LanguageState& languageState() {
    // Never destroyed: look-ups may still run while the process exits.
    static LanguageState* const state = new LanguageState();
    return *state;
}

std::size_t uiLanguageIndex() {
    LanguageState& state = languageState();
    std::call_once(state.chosen, [&state] {
        // detect itself falls back to "en", so index 0 stands in only if kUILanguages lacks the
        // detected code.
        state.index.store(supportedIndex(UIStrings::detect()).value_or(0), std::memory_order_release);
    });
    return state.index.load(std::memory_order_acquire);
}

}  // namespace

namespace UIStrings {

std::string_view uiLanguage() { return kUILanguages[uiLanguageIndex()]; }

bool setUILanguage(std::string_view code) {
    const std::optional<std::size_t> found = supportedIndex(code);
    if (!found) {
        // Calling uiLanguage here runs the detection if it has not run yet, so even a rejected
        // code settles the language.
        logLine("UI language not supported, keeping " + std::string(uiLanguage()) + ": " + std::string(code));
        return false;
    }
    LanguageState& state = languageState();
    // A language set before the first look-up also stops the detection from ever running.
    std::call_once(state.chosen, [] {});
    // Stored after call_once, which waits for a detection already running; stored earlier, the
    // value could be overwritten by it.
    state.index.store(*found, std::memory_order_release);
    return true;
}

std::string detect(const std::optional<std::vector<std::string>>& preferred) {
    // A given but empty list is not replaced by the process's own and yields "en".
    const std::vector<std::string> candidates = preferred ? *preferred : PreferredLanguages::current();
    for (const std::string& candidate : candidates) {
        if (supportedIndex(firstPiece(candidate))) return firstPiece(candidate);
    }
    return "en";
}

std::string t(LKey key) { return std::string(UIStringTables::shared().lookUp(key, uiLanguageIndex())); }

std::string format(LKey key, const platform::FormatArg* args, std::size_t count) {
    return platform::formatPrintf(UIStringTables::shared().lookUp(key, uiLanguageIndex()), args, count);
}

}  // namespace UIStrings

}  // namespace qor
