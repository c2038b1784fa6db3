#include "output/command_parser.h"

#include "output/command_spec_loader.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/shortcuts.h"
#include "output/spoken_phrase.h"
#include "platform/text/regex.h"
#include "platform/text/regex_literals.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

namespace qor {

namespace Text = platform::Text;

/// Whether `present` marks one of the literal words `ids`.
static bool anyPresent(const std::vector<char>& present, const std::vector<std::uint32_t>& ids) {
    return std::any_of(ids.begin(), ids.end(), [&](std::uint32_t id) { return present[id] != 0; });
}

struct CommandParser::CompiledRule {
    std::string category;
    std::string action;
    bool captureArg = false;
    bool captureName = false;
    std::optional<std::string> argument;
    std::vector<platform::Regex> regexes;
    /// For each regex, sets of indices (into the parser's literal words) of texts one of each
    /// of which every match holds; no sets when none could be read from the pattern. Most
    /// transcripts lack a rule's words, and the one pass that finds the words present is far
    /// cheaper than the regex engine.
    std::vector<std::vector<std::vector<std::uint32_t>>> literals;

    /// `present` marks the literal words the case-folded transcript holds.
    bool anyMatches(std::string_view text, const std::vector<char>& present) const {
        for (std::size_t i = 0; i < regexes.size(); ++i) {
            if (holdsOneOfEach(present, literals[i]) && regexes[i].contains(text)) return true;
        }
        return false;
    }

    /// One word of every set present (no sets known: the regex has to be asked).
    static bool holdsOneOfEach(const std::vector<char>& present, const std::vector<std::vector<std::uint32_t>>& sets) {
        return std::all_of(sets.begin(), sets.end(), [&](const auto& ids) { return anyPresent(present, ids); });
    }

    /// Group 1 of the first pattern whose first match captured something non-blank.
    std::optional<std::string> firstCaptureGroup(std::string_view text, const std::vector<char>& present) const {
        for (std::size_t i = 0; i < regexes.size(); ++i) {
            if (!holdsOneOfEach(present, literals[i])) continue;  // it cannot match
            const auto m = regexes[i].firstMatch(text);
            if (!m || m->groups.size() < 2 || !m->groups[1].matched) continue;
            std::string group = Text::trim(m->groups[1].text);
            if (!group.empty()) return group;
        }
        return std::nullopt;
    }

    /// The text before a non-blank named group "rest", and the trimmed rest.
    std::optional<std::pair<std::string, std::string>> combinedMatch(std::string_view text,
                                                                     const std::vector<char>& present) const {
        for (std::size_t i = 0; i < regexes.size(); ++i) {
            const platform::Regex& re = regexes[i];
            const int restIndex = re.groupIndex("rest");
            if (restIndex < 0 || !holdsOneOfEach(present, literals[i])) continue;
            const auto m = re.firstMatch(text);
            if (!m || static_cast<std::size_t>(restIndex) >= m->groups.size()) continue;
            const platform::Regex::Group& rest = m->groups[restIndex];
            if (!rest.matched) continue;
            std::string trimmed = Text::trim(rest.text);
            if (trimmed.empty()) continue;
            return std::make_pair(std::string(text.substr(0, rest.begin)), std::move(trimmed));
        }
        return std::nullopt;
    }

    /// Both named groups of the first pattern whose first match has them non-blank.
    std::optional<std::pair<std::string, std::string>> namedPair(std::string_view text, std::string_view first,
                                                                 std::string_view second,
                                                                 const std::vector<char>& present) const {
        for (std::size_t i = 0; i < regexes.size(); ++i) {
            const platform::Regex& re = regexes[i];
            const int a = re.groupIndex(first);
            const int b = re.groupIndex(second);
            if (a < 0 || b < 0 || !holdsOneOfEach(present, literals[i])) continue;
            const auto m = re.firstMatch(text);
            if (!m || static_cast<std::size_t>(std::max(a, b)) >= m->groups.size()) continue;
            if (!m->groups[a].matched || !m->groups[b].matched) continue;
            std::string from = Text::trim(m->groups[a].text);
            std::string to = Text::trim(m->groups[b].text);
            if (!from.empty() && !to.empty()) return std::make_pair(std::move(from), std::move(to));
        }
        return std::nullopt;
    }
};

/// What one transcript has shown so far, so that no question is asked of it twice (the explicit
/// shortcut test and the rule loop ask about the same shortcut rules; several application rules
/// ask the index about the same text).
/// Queue: lives inside one `peek`.
struct CommandParser::Scan {
    std::string_view text;
    std::vector<char> present;             // the literal words the case-folded text holds
    std::vector<signed char> ruleMatches;  // per rule: -1 not asked yet, else 0 or 1
    std::optional<std::optional<std::string>> appNamed;
    std::optional<std::optional<std::string>> shortcutNamed;

    bool matches(const std::vector<CompiledRule>& rules, std::size_t index) {
        signed char& known = ruleMatches[index];
        if (known < 0) known = rules[index].anyMatches(text, present) ? 1 : 0;
        return known != 0;
    }
};

namespace {

// The short politeness words a stop phrase may carry and still stand alone ("stop typing,
// please", "타이핑 종료해 주세요", "入力終了してください").
const std::vector<std::string>& politeForms() {
    static const std::vector<std::string>* const forms = [] {
        constexpr std::string_view words[] = {
            "please", "thanks", "thank you", "bitte", "danke", "por favor", "gracias", "obrigado",
            "obrigada", "s'il te plaît", "s'il vous plaît", "merci", "per favore", "grazie",
            "alsjeblieft", "alstublieft", "dank je", "tack", "snälla", "proszę", "dziękuję",
            "пожалуйста", "спасибо", "lütfen", "teşekkürler", "tolong", "terima kasih", "sila",
            "làm ơn", "nhé", "cảm ơn", "कृपया", "धन्यवाद", "من فضلك", "لو سمحت", "شكرا",
            "해", "해줘", "해 줘", "해주세요", "해 주세요", "요", "してください", "ください",
            "お願いします", "して", "请", "吧", "谢谢", "唔該", "ครับ", "ค่ะ", "คะ", "หน่อย", "กรุณา",
        };
        auto* out = new std::vector<std::string>();
        for (std::string_view w : words) out->push_back(SpokenPhrase::comparedForm(w));
        return out;
    }();
    return *forms;
}

std::string listNotation(const std::vector<std::string>& words) {
    std::string out = "[";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + words[i] + "\"";
    }
    return out + "]";
}

Command makeCommand(std::string category, std::string action, std::optional<std::string> argument,
                    const std::string& raw) {
    Command c;
    c.category = std::move(category);
    c.action = std::move(action);
    c.argument = std::move(argument);
    c.rawText = raw;
    return c;
}

// Particles and little words left around a verb once the verb is cut out.
const std::vector<platform::Regex>& residualWords() {
    static const std::vector<platform::Regex>* const words = [] {
        constexpr std::string_view list[] = {"으로", "로", "를", "을", "에서", "에", "의", "the", "to"};
        auto* out = new std::vector<platform::Regex>();
        for (std::string_view w : list) {
            if (auto re = platform::Regex::compile(platform::regexEscape(w), platform::Regex::caseInsensitive)) {
                out->push_back(std::move(*re));
            }
        }
        return out;
    }();
    return *words;
}

bool endsWithAsciiIgnoringCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

}  // namespace

CommandParser::CommandParser(std::string language, Services services) : services(std::move(services)) {
    reload(std::move(language));
}

CommandParser::~CommandParser() = default;

InstalledApps& CommandParser::apps() const {
    return services.apps ? *services.apps : InstalledApps::shared();
}
Shortcuts& CommandParser::shortcuts() const {
    return services.shortcuts ? *services.shortcuts : Shortcuts::shared();
}
NavRegistry& CommandParser::nav() const { return services.nav ? *services.nav : NavRegistry::shared(); }

std::size_t CommandParser::ruleCount() const { return rules.size(); }

void CommandParser::reload(std::string language) {
    currentLanguage = std::move(language);
    const CommandSpec spec =
        services.loadSpec ? services.loadSpec(currentLanguage) : CommandSpecLoader::load(currentLanguage);
    // Every literal word of every pattern, and the typing-start phrases, go into one automaton:
    // one pass over the case-folded transcript then tells which of them it holds.
    std::vector<std::string> words;
    std::map<std::string, std::uint32_t> idOf;
    auto idFor = [&](const std::string& word) {
        const auto [it, added] = idOf.emplace(word, static_cast<std::uint32_t>(words.size()));
        if (added) words.push_back(word);
        return it->second;
    };
    std::vector<CompiledRule> compiled;
    compiled.reserve(spec.commands.size());
    for (const CommandRule& rule : spec.commands) {
        CompiledRule c{rule.category, rule.action, rule.captureArg, rule.captureName, rule.argument, {}, {}};
        for (const std::string& pattern : rule.patterns) {
            // A pattern that does not compile is left out; the rule stays (and may never match).
            auto re = platform::Regex::compile(pattern, platform::Regex::caseInsensitive);
            if (!re) continue;
            c.regexes.push_back(std::move(*re));
            std::vector<std::vector<std::uint32_t>> sets;
            for (const auto& literals : platform::requiredLiteralSets(pattern, /*caseInsensitive=*/true)) {
                std::vector<std::uint32_t>& ids = sets.emplace_back();
                for (const std::string& literal : literals) ids.push_back(idFor(literal));
            }
            c.literals.push_back(std::move(sets));
        }
        compiled.push_back(std::move(c));
    }
    rules = std::move(compiled);
    startWords = spec.typingStart;
    stopWords = spec.typingStop;
    startWordIds.clear();
    anyTextStartsTyping = false;
    for (const std::string& w : startWords) {
        if (w.empty()) continue;  // an empty phrase would be in every text
        const std::string phrase = Text::foldCase(w);
        if (phrase.empty()) anyTextStartsTyping = true;  // found at the start of every text
        else startWordIds.push_back(idFor(phrase));
    }
    literalWords = KeywordAutomaton(words);
    // Every form in which a stop phrase stands alone, so the test is one lookup.
    stopAloneForms.clear();
    for (const std::string& w : stopWords) {
        const std::string stop = SpokenPhrase::comparedForm(w);
        if (stop.empty()) continue;
        stopAloneForms.push_back(stop);
        for (const std::string& polite : politeForms()) {
            stopAloneForms.push_back(polite + stop);
            stopAloneForms.push_back(stop + polite);
        }
    }
    std::sort(stopAloneForms.begin(), stopAloneForms.end());
    stopAloneForms.erase(std::unique(stopAloneForms.begin(), stopAloneForms.end()), stopAloneForms.end());
    wakeWords = spec.wakeWords;
    loadedSpecLanguage = spec.language;
    logLine(fmt::format("명령 파서 로드: 언어={}, 규칙 {}개, 웨이크워드 {}", spec.language, rules.size(),
                        listNotation(wakeWords)));
}

std::optional<Command> CommandParser::parse(std::string_view text) {
    std::optional<Command> command = peek(text);
    if (command && command->category == "typing") {
        if (command->action == "start") typingMode = true;
        else if (command->action == "stop") typingMode = false;
    }
    return command;
}

std::optional<Command> CommandParser::peek(std::string_view input) const {
    const std::string text = Text::trim(input);
    if (text.empty()) return std::nullopt;

    if (typingMode) {
        if (isStopPhraseAlone(text)) return makeCommand("typing", "stop", std::nullopt, text);
        return makeCommand("typing", "input", text, text);
    }
    Scan scan;
    scan.text = text;
    literalWords.markPresent(Text::foldCase(text), scan.present);
    if (anyTextStartsTyping || anyPresent(scan.present, startWordIds)) {
        return makeCommand("typing", "start", std::nullopt, text);
    }
    scan.ruleMatches.assign(rules.size(), -1);
    if (auto shortcut = explicitShortcut(scan, text)) return shortcut;

    for (std::size_t index = 0; index < rules.size(); ++index) {
        const CompiledRule& rule = rules[index];
        if (rule.regexes.empty() || !scan.matches(rules, index)) continue;
        const std::string& category = rule.category;
        if (category == "app") {
            if (rule.action == "launchReady") {
                if (!rule.argument || rule.argument->empty()) continue;
                return makeCommand("app", "launchReady", rule.argument, text);
            }
            // Several application rules may match a text that names no application: the index
            // is asked once.
            if (!scan.appNamed) scan.appNamed = apps().match(text);
            if (!*scan.appNamed) continue;
            return makeCommand("app", rule.action, *scan.appNamed, text);
        }
        if (category == "shortcut") {
            // Only a name from the fetched index is a shortcut: what is left of the text once
            // the trigger words are gone is not run as one.
            if (!scan.shortcutNamed) scan.shortcutNamed = shortcuts().matchName(text);
            const auto& name = *scan.shortcutNamed;
            if (!name || name->empty()) continue;
            return makeCommand("shortcut", rule.action, name, text);
        }
        if (category == "nav") {
            if (rule.action == "register") {
                if (!rule.captureName) continue;
                const auto group = rule.firstCaptureGroup(text, scan.present);
                if (!group) continue;
                std::string name = trimEnglishPolite(*group, currentLanguage);
                if (name.empty()) continue;
                return makeCommand("nav", "register", std::move(name), text);
            }
            if (const auto split = rule.combinedMatch(text, scan.present)) {
                const auto target = nav().match(split->first);
                if (!target) continue;
                Command c = makeCommand("nav", "goto", target->name, text);
                c.rest = split->second;
                return c;
            }
            const auto target = nav().match(text);
            if (!target) continue;
            return makeCommand("nav", "goto", target->name, text);
        }
        if (category == "dict") {
            if (rule.action != "add") continue;
            const auto pair = rule.namedPair(text, "from", "to", scan.present);
            if (!pair || !isShortCapture(pair->first) || !isShortCapture(pair->second)) continue;
            if (apps().url(pair->second)) continue;  // "to" names an application: not an entry
            Command c = makeCommand("dict", "add", pair->first, text);
            c.replaceTo = pair->second;
            return c;
        }
        if (category == "kakao") {
            if (!kakaoBeta || !rule.captureName) continue;
            auto group = rule.firstCaptureGroup(text, scan.present);
            if (!group) continue;
            return makeCommand("kakao", "open", std::move(group), text);
        }
        return makeCommand(category, rule.action, rule.captureArg ? firstNumber(text) : std::nullopt, text);
    }
    return std::nullopt;
}

bool CommandParser::isStopPhraseAlone(std::string_view text) const {
    return std::binary_search(stopAloneForms.begin(), stopAloneForms.end(), SpokenPhrase::comparedForm(text));
}

std::optional<Command> CommandParser::explicitShortcut(Scan& scan, const std::string& raw) const {
    for (std::size_t index = 0; index < rules.size(); ++index) {
        if (rules[index].category != "shortcut" || !scan.matches(rules, index)) continue;
        if (!scan.shortcutNamed) scan.shortcutNamed = shortcuts().matchName(scan.text);
        const auto& name = *scan.shortcutNamed;
        if (!name || name->empty() || residualIsOnlyAppControlVerbs(*name)) return std::nullopt;
        return makeCommand("shortcut", "run", name, raw);
    }
    return std::nullopt;
}

bool CommandParser::residualIsOnlyAppControlVerbs(std::string_view name) const {
    std::string rest(name);
    // A pattern the text holds none of the literal words of cannot match, and replacing nothing
    // in valid UTF-8 gives the same text back: such patterns are skipped.
    const bool mayskip = Text::isValidUtf8(rest);
    std::vector<char> present;
    bool presentIsStale = true;
    for (const CompiledRule& rule : rules) {
        if (rule.category != "app" || (rule.action != "quit" && rule.action != "switch")) continue;
        for (std::size_t i = 0; i < rule.regexes.size(); ++i) {
            if (mayskip) {
                if (presentIsStale) literalWords.markPresent(Text::foldCase(rest), present);
                presentIsStale = false;
                if (!CompiledRule::holdsOneOfEach(present, rule.literals[i])) continue;
            }
            std::string replaced = rule.regexes[i].replaceAll(rest, " ");
            if (replaced == rest) continue;
            rest = std::move(replaced);
            presentIsStale = true;
        }
    }
    for (const platform::Regex& re : residualWords()) rest = re.replaceAll(rest, " ");
    return Text::trim(rest).empty();
}

std::string CommandParser::trimEnglishPolite(std::string_view name, std::string_view language) {
    if (language != "en") return std::string(name);
    std::string text = Text::trim(name);
    constexpr std::string_view endings[] = {"please", "thank you", "thanks"};
    while (true) {
        bool cut = false;
        for (std::string_view ending : endings) {
            if (!endsWithAsciiIgnoringCase(text, ending)) continue;
            const std::size_t at = text.size() - ending.size();
            if (at > 0) {
                // The ending must stand as a word of its own.
                const std::u32string before = Text::toUtf32(text.substr(0, at));
                const char32_t c = before.empty() ? 0 : before.back();
                if (!Text::isWhitespace(c) && !Text::isPunctuation(c)) break;
            }
            std::string shorter = Text::trim(Text::trimChars(text.substr(0, at), " ,.!"));
            if (shorter.empty()) return text;
            text = std::move(shorter);
            cut = true;
            break;
        }
        if (!cut) return text;
    }
}

bool CommandParser::isShortCapture(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (char32_t c : Text::toUtf32(text)) {
        if (Text::isWhitespace(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++words;
        }
    }
    return words <= 4 && Text::graphemeCount(text) <= 60;
}

std::optional<std::string> CommandParser::firstNumber(std::string_view text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    const auto begin = std::find_if(text.begin(), text.end(), isDigit);
    if (begin == text.end()) return std::nullopt;
    const auto end = std::find_if_not(begin, text.end(), isDigit);
    return std::string(begin, end);
}

}  // namespace qor
