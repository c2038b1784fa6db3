/*
 * Converts text to traditional characters for one language code and copies it through for the
 * rest, falling back to the input when the conversion yields nothing.
 */
#include "output/chinese_script.h"

#include "platform/text/text.h"

namespace qor::ChineseScript {

bool changesScript(std::string_view language) { return language == "yue"; }

std::string forOutput(std::string_view text, std::string_view language) {
    if (!changesScript(language) || text.empty()) return std::string(text);
    std::string converted = platform::Text::transliterate(text, "Hans-Hant");
    if (converted.empty()) return std::string(text);
    return converted;
}

}  // namespace qor::ChineseScript
