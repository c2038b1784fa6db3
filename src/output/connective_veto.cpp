#include "output/connective_veto.h"

#include "output/connective_rules.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor {

namespace SentenceText {

std::string dropTrailingWhitespace(std::string_view text) {
    std::u32string scalars = platform::Text::toUtf32(text);
    while (!scalars.empty() && platform::Text::isWhitespace(scalars.back())) scalars.pop_back();
    return platform::Text::fromUtf32(scalars);
}

std::string lastCharacter(std::string_view text) { return platform::Text::graphemeSuffix(text, 1); }

bool endsWithShorter(std::string_view text, std::string_view ending) {
    if (ending.empty() || text.size() < ending.size()) return false;
    if (text.substr(text.size() - ending.size()) != ending) return false;
    // The byte match must also fall on a character boundary and leave something before it.
    const std::size_t endingCount = platform::Text::graphemeCount(ending);
    const std::size_t textCount = platform::Text::graphemeCount(text);
    if (endingCount >= textCount) return false;
    return platform::Text::graphemeSuffix(text, endingCount) == ending;
}

std::vector<std::string> longestFirst(std::vector<std::string> list) {
    std::vector<std::pair<std::size_t, std::string>> counted;
    counted.reserve(list.size());
    for (std::string& item : list) counted.emplace_back(platform::Text::graphemeCount(item), std::move(item));
    std::stable_sort(counted.begin(), counted.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(counted.size());
    for (auto& [count, item] : counted) sorted.push_back(std::move(item));
    return sorted;
}

std::set<std::string> firstCharacters(const std::vector<std::string>& entries) {
    std::set<std::string> chars;
    for (const std::string& entry : entries) {
        if (!entry.empty()) chars.insert(platform::Text::graphemePrefix(entry, 1));
    }
    return chars;
}

}  // namespace SentenceText

ConnectiveVeto ConnectiveVeto::load(const std::string& language) {
    return loadFile(ConnectiveRules::url(language), language);
}

ConnectiveVeto ConnectiveVeto::loadFile(const std::optional<std::string>& path, const std::string& language) {
    const std::optional<ConnectiveRules> rules = ConnectiveRules::readFile(path, language);
    if (!rules) return {};
    return fromRules(*rules);
}

ConnectiveVeto ConnectiveVeto::fromRules(const ConnectiveRules& rules) {
    ConnectiveVeto veto;
    veto.language = rules.language;
    veto.connectiveEndings = SentenceText::longestFirst(rules.connectiveEndings);
    veto.commaEndings = std::set<std::string>(rules.commaEndings.begin(), rules.commaEndings.end());
    veto.terminalChars = SentenceText::firstCharacters(rules.terminalPunctuation);
    return veto;
}

bool ConnectiveVeto::shouldVeto(std::string_view text) const {
    if (isEmpty()) return false;
    const std::string trimmed = SentenceText::dropTrailingWhitespace(text);
    if (trimmed.empty()) return false;
    const std::string last = SentenceText::lastCharacter(trimmed);
    if (commaEndings.count(last)) return true;
    if (terminalChars.count(last)) return false;
    return std::any_of(connectiveEndings.begin(), connectiveEndings.end(), [&trimmed](const std::string& ending) {
        return SentenceText::endsWithShorter(trimmed, ending);
    });
}

}  // namespace qor
