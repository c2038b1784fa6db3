#pragma once

#include "output/command.h"
#include "output/command_spec.h"
#include "output/keyword_automaton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class InstalledApps;
class NavRegistry;
class Shortcuts;

/// The indexes a `CommandParser` reads; a null member means the process-wide instance, and an
/// empty `loadSpec` means `CommandSpecLoader::load`.
/// Queue: a plain value; the indexes it points to are thread-safe.
struct CommandParserServices {
    InstalledApps* apps = nullptr;
    Shortcuts* shortcuts = nullptr;
    NavRegistry* nav = nullptr;
    std::function<CommandSpec(const std::string& language)> loadSpec;
};

/// Turns the text after a wake word (or, in typing mode, a whole transcript) into a `Command`
/// by the rules of the current language's command spec, pulling out the argument each category
/// needs: an installed application, a listed shortcut, a navigation target and the text after
/// it, a dictionary pair, a chat name, a number. Holds the typing-mode flag.
/// Queue: not thread-safe; the command dispatcher guards every call with its parser lock.
class CommandParser final {
public:
    using Services = CommandParserServices;

    explicit CommandParser(std::string language, Services services = {});
    ~CommandParser();
    CommandParser(const CommandParser&) = delete;
    CommandParser& operator=(const CommandParser&) = delete;

    /// Loads and compiles the spec of `language` (logged); typing mode and the messenger beta
    /// keep their values.
    void reload(std::string language);
    /// `peek`, then a typing start or stop switches typing mode.
    std::optional<Command> parse(std::string_view text);
    /// The command `text` gives, without touching typing mode; nullopt when nothing matches.
    std::optional<Command> peek(std::string_view text) const;

    bool isTypingMode() const { return typingMode; }
    void setTypingMode(bool on) { typingMode = on; }
    bool kakaoNavBetaEnabled() const { return kakaoBeta; }
    void setKakaoNavBetaEnabled(bool on) { kakaoBeta = on; }
    const std::string& language() const { return currentLanguage; }
    const std::string& specLanguage() const { return loadedSpecLanguage; }
    const std::vector<std::string>& defaultWakeWords() const { return wakeWords; }
    const std::vector<std::string>& typingStartWords() const { return startWords; }
    const std::vector<std::string>& typingStopWords() const { return stopWords; }
    std::size_t ruleCount() const;

    /// English only: cuts trailing "please", "thank you" and "thanks" (repeatedly) off a
    /// captured name, unless nothing would be left. Other languages come back trimmed only.
    static std::string trimEnglishPolite(std::string_view name, std::string_view language);
    /// At most 4 words and at most 60 characters.
    static bool isShortCapture(std::string_view text);
    /// The first run of ASCII digits.
    static std::optional<std::string> firstNumber(std::string_view text);

private:
    struct CompiledRule;

    struct Scan;

    std::optional<Command> explicitShortcut(Scan& scan, const std::string& raw) const;
    bool residualIsOnlyAppControlVerbs(std::string_view name) const;
    /// In typing mode a stop phrase ends it only as the whole transcript (marks and blanks
    /// aside, with at most a short politeness word): inside a sentence it is dictated text.
    bool isStopPhraseAlone(std::string_view text) const;
    InstalledApps& apps() const;
    Shortcuts& shortcuts() const;
    NavRegistry& nav() const;

    Services services;
    bool typingMode = false;
    std::string currentLanguage;
    std::string loadedSpecLanguage;
    bool kakaoBeta = false;
    std::vector<CompiledRule> rules;
    std::vector<std::string> startWords;
    std::vector<std::string> stopWords;
    std::vector<std::string> wakeWords;
    KeywordAutomaton literalWords;  // the patterns' literal words and the typing-start phrases, case-folded
    std::vector<std::uint32_t> startWordIds;  // the typing-start phrases among them, empty ones left out
    bool anyTextStartsTyping = false;  // a phrase that folds to nothing is in every text
    // Compared forms (SpokenPhrase) of each stop phrase alone and with a politeness word
    // before or after it; sorted.
    std::vector<std::string> stopAloneForms;
};

}  // namespace qor
