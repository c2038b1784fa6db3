/*
 * Passes recognition hypotheses on as preview text while an utterance is active, and maps language
 * codes to locales. The flag that start sets and stop clears decides whether push delivers.
 */
#include "preview/preview_source.h"

#include <array>
#include <cctype>
#include <utility>

namespace qor {

void HypothesisPreviewSource::start(const std::string&) {
    std::lock_guard guard(lock);
    active = true;
}

void HypothesisPreviewSource::stop() {
    std::lock_guard guard(lock);
    active = false;
}

bool HypothesisPreviewSource::isActive() const {
    std::lock_guard guard(lock);
    return active;
}

void HypothesisPreviewSource::push(const std::string& text) {
    bool isOn = false;
    {
        std::lock_guard guard(lock);
        // Taking a copy under the lock lets the callback call start or stop without a deadlock. A
        // stop that comes right after the copy does not hold this text back.
        isOn = active;
    }
    if (!isOn || text.empty()) return;
    if (onPartial) onPartial(text);
}

std::optional<std::string> PreviewLocaleMap::localeID(std::string_view language) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTable = {{
        {"ko", "ko-KR"},
        {"en", "en-US"},
        {"ja", "ja-JP"},
        {"zh", "zh-CN"},
        {"es", "es-ES"},
        {"pt", "pt-BR"},
        {"fr", "fr-FR"},
        {"de", "de-DE"},
        {"it", "it-IT"},
        {"yue", "zh-HK"},
    }};
    std::string first;
    for (const char c : language) {
        if (c == '-' || c == '_') {
            if (!first.empty()) break;  // empty pieces are dropped
            continue;
        }
        first.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    // The whole first piece must match: "_EN-us" yields "en" and so "en-US".
    for (const auto& [code, locale] : kTable) {
        if (code == first) return std::string(locale);
    }
    return std::nullopt;
}

}  // namespace qor
