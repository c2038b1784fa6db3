#include "output/sentence_completeness.h"

#include "output/connective_rules.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor {

namespace {

// The text without trailing white space, punctuation and symbols, so that a closing quote or
// bracket does not hide a finished ending.
std::string trimTail(std::string_view text) {
    std::u32string scalars = platform::Text::toUtf32(text);
    while (!scalars.empty()) {
        const char32_t c = scalars.back();
        if (!platform::Text::isWhitespace(c) && !platform::Text::isPunctuation(c) && !platform::Text::isSymbol(c)) break;
        scalars.pop_back();
    }
    return platform::Text::fromUtf32(scalars);
}

bool endsWith(std::string_view text, std::string_view ending) {
    if (ending.empty() || text.size() < ending.size()) return false;
    if (text.substr(text.size() - ending.size()) != ending) return false;
    const std::size_t count = platform::Text::graphemeCount(ending);
    return platform::Text::graphemeSuffix(text, count) == ending;
}

}  // namespace

std::string_view SentenceCompleteness::name(Judgement judgement) {
    switch (judgement) {
    case Judgement::complete: return "complete";
    case Judgement::connective: return "connective";
    case Judgement::unknown: return "unknown";
    }
    return "unknown";
}

const std::set<std::string>& SentenceCompleteness::defaultTerminalChars() {
    static const std::set<std::string>* const chars =
        new std::set<std::string>{".", "!", "?", "\u3002", "\uFF01", "\uFF1F", "\u2026"};
    return *chars;
}

SentenceCompleteness SentenceCompleteness::load(const std::string& language) {
    return loadFile(ConnectiveRules::url(language), language);
}

SentenceCompleteness SentenceCompleteness::loadFile(const std::optional<std::string>& path,
                                                    const std::string& language) {
    SentenceCompleteness judge;
    judge.language = language;
    const std::optional<ConnectiveRules> rules = ConnectiveRules::readFile(path, language);
    if (rules) {
        judge.terminalChars = SentenceText::firstCharacters(rules->terminalPunctuation);
        if (rules->terminalEndings) judge.terminalEndings = SentenceText::longestFirst(*rules->terminalEndings);
    }
    // The veto reads the file once more on purpose: each value stands on its own.
    judge.veto = ConnectiveVeto::loadFile(path, language);
    if (judge.terminalChars.empty()) judge.terminalChars = defaultTerminalChars();
    return judge;
}

SentenceCompleteness::Judgement SentenceCompleteness::judge(std::string_view text) const {
    const std::string trimmed = SentenceText::dropTrailingWhitespace(text);
    if (trimmed.empty()) return Judgement::unknown;
    const std::string tail = trimTail(trimmed);
    if (tail.empty()) return Judgement::unknown;
    if (terminalChars.count(SentenceText::lastCharacter(trimmed))) return Judgement::complete;
    if (veto.shouldVeto(trimmed)) return Judgement::connective;
    const bool finished = std::any_of(terminalEndings.begin(), terminalEndings.end(),
                                      [&tail](const std::string& ending) { return endsWith(tail, ending); });
    return finished ? Judgement::complete : Judgement::unknown;
}

}  // namespace qor
