/*
 * Supplies locale identifiers in priority order, from a list set by a harness or else from
 * environment variables. The harness list lives in one mutex-guarded instance, which setForProcess
 * replaces and current copies out. fromEnvironment takes its variable reader as a parameter and
 * passes the raw values through appendLocale, which trims or drops them.
 */
#include "settings/ui_strings/preferred_languages.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace qor {

namespace {

struct HarnessList {
    std::mutex lock;
    std::optional<std::vector<std::string>> languages;
};

HarnessList& harnessList() {
    // Never destroyed: look-ups may still run while the process exits.
    static HarnessList* const instance = new HarnessList();
    return *instance;
}

void appendLocale(std::string_view value, std::vector<std::string>& out) {
    // The suffix is cut before the comparison so that "C.UTF-8" becomes "C" and is skipped.
    const std::size_t cut = value.find_first_of(".@");
    if (cut != std::string_view::npos) value = value.substr(0, cut);
    if (value.empty() || value == "C" || value == "POSIX") return;
    out.emplace_back(value);
}

}  // namespace

namespace PreferredLanguages {

std::vector<std::string> current() {
    {
        HarnessList& harness = harnessList();
        std::lock_guard guard(harness.lock);
        // An empty list that was set still wins over the environment; the copy is made while the
        // lock is held.
        if (harness.languages) return *harness.languages;
    }
    return fromEnvironment([](const char* name) { return std::getenv(name); });
}

void setForProcess(std::vector<std::string> languages) {
    HarnessList& harness = harnessList();
    std::lock_guard guard(harness.lock);
    harness.languages = std::move(languages);
}

std::vector<std::string> fromEnvironment(const std::function<const char*(const char*)>& getEnv) {
    std::vector<std::string> out;
    if (const char* language = getEnv("LANGUAGE")) {
        std::string_view rest(language);
        // "fr::en" yields "fr" and "en", the empty middle entry being dropped by appendLocale.
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            appendLocale(rest.substr(0, colon), out);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = getEnv(name)) appendLocale(value, out);
    }
    return out;
}

}  // namespace PreferredLanguages

}  // namespace qor
