/*
 * Turns the params of Codex's requests into text to speak, and the user's replies into the JSON
 * results to send back. Command approvals need only the text from `spokenCommand`. Elicitations
 * and tool questions go in two steps: a read function gives a plain struct, and the caller hands
 * that struct back with the reply to build the result. Fields that are absent or of the wrong type
 * lead to empty or declining values instead of exceptions.
 */
#include "agent/codex_server_requests.h"

#include "platform/text/text.h"

#include <nlohmann/json.hpp>

#include <array>

namespace qor::CodexServerRequests {

namespace {

// Accepts any JSON node as `parent`, so callers can pass list entries unchecked; testing the type
// first matters because `get<std::string>` throws on a value that is not a string.
std::optional<std::string> stringAt(const nlohmann::json& parent, const char* key) {
    if (!parent.is_object()) return std::nullopt;
    const auto it = parent.find(key);
    if (it == parent.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

/// The shells whose "-c" script is what a person means by the command.
bool isShell(std::string_view program) {
    const std::size_t slash = program.rfind('/');
    // Only the part after the last slash is compared, and exactly: "/usr/bin/zsh" counts as "zsh".
    const std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
    constexpr std::array<std::string_view, 5> shells = {"bash", "sh", "zsh", "dash", "ksh"};
    for (const std::string_view shell : shells) {
        if (name == shell) return true;
    }
    return false;
}

/// The next blank-separated word of `rest`, taken off it.
std::string_view takeWord(std::string_view& rest) {
    // Both the word and `rest` are views into the caller's text, which must outlive them. `rest`
    // is left starting at the blank after the word, and the next call skips it.
    const std::size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
}

/// A shell word in single or double quotes without them ('\'' joins are undone); nullopt when
/// `text` is not one quoted word.
std::optional<std::string> unquote(std::string_view text) {
    // A lone quote mark would be both first and last character, so two characters are the minimum.
    if (text.size() < 2) return std::nullopt;
    const char quote = text.front();
    if ((quote != '\'' && quote != '"') || text.back() != quote) return std::nullopt;
    std::string inner;
    const std::string_view body = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Inside single quotes the four characters '\'' stand for one quote: 'it'\''s' becomes
        // it's. The loop's own step adds the fourth to the 3 skipped here.
        if (quote == '\'' && body.substr(i).starts_with("'\\''")) {
            inner.push_back('\'');
            i += 3;
        } else if (quote == '"' && body[i] == '\\' && i + 1 < body.size()) {
            // The backslash goes and the character after it stays, so \" becomes a plain quote; a
            // backslash at the very end has nothing to escape and is kept.
            inner.push_back(body[++i]);
        } else {
            inner.push_back(body[i]);
        }
    }
    return inner;
}

}  // namespace

// Peels off program, then flags, and takes what remains as the script: "/bin/bash -lc 'git
// status'" gives "git status". Whenever a step does not fit, the whole command comes back
// unchanged, so nothing is dropped from what the user is asked to permit.
std::string unwrapShell(std::string_view command) {
    std::string_view rest = command;
    const std::string_view program = takeWord(rest);
    if (!isShell(program)) return std::string(command);
    const std::string_view flags = takeWord(rest);
    // "-c", "-lc", "-ec" …: the flags end in "c", which takes the script.
    if (flags.size() < 2 || flags.front() != '-' || flags.back() != 'c') return std::string(command);
    const std::string trimmed = platform::Text::trim(rest);
    if (trimmed.empty()) return std::string(command);
    // A script without quotes is used as it stands: "sh -c ls" gives "ls".
    return unquote(trimmed).value_or(trimmed);
}

// Splits at each single blank and puts that blank back, so runs of blanks survive. In "cat
// >/tmp/out/t.txt" the mark ">" is set aside, the path is cut to "t.txt", and the word is spoken
// as ">t.txt". Relative paths stay whole.
std::string withoutFolders(std::string_view command) {
    std::string spoken;
    std::string_view rest = command;
    while (!rest.empty()) {
        const std::size_t blank = rest.find(' ');
        std::string_view word = rest.substr(0, blank);
        rest.remove_prefix(blank == std::string_view::npos ? rest.size() : blank + 1);
        // A path may follow a redirection or a quote it is written against (">/tmp/x", "'~/a").
        std::size_t start = 0;
        while (start < word.size() && std::string_view("<>'\"=").find(word[start]) != std::string_view::npos) ++start;
        const std::string_view path = word.substr(start);
        const bool absolute = path.starts_with("/") || path.starts_with("~/");
        // The search starts before the last character so that a closing slash is not taken as the
        // cut: "/tmp/out/" gives "out/". A bare "/" has nothing after its slash and fails the test
        // below, so it is kept.
        const std::size_t last = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
        if (absolute && last != std::string_view::npos && last + 1 < path.size()) {
            spoken.append(word.substr(0, start));
            spoken.append(path.substr(last + 1));
        } else {
            spoken.append(word);
        }
        if (blank != std::string_view::npos) spoken.push_back(' ');
    }
    return spoken;
}

std::string spokenCommand(const nlohmann::json& params) {
    if (!params.is_object()) return {};
    std::string spoken;
    // Parsed actions win over the raw command. Entries without a command are skipped, and if none
    // is left the code falls through to "command".
    if (const auto actions = params.find("commandActions"); actions != params.end() && actions->is_array()) {
        for (const nlohmann::json& action : *actions) {
            const auto command = stringAt(action, "command");
            if (!command || command->empty()) continue;
            if (!spoken.empty()) spoken += ", ";
            spoken += *command;
        }
    }
    if (!spoken.empty()) return spoken;
    const auto command = params.find("command");
    if (command == params.end()) return {};
    if (command->is_string()) return unwrapShell(command->get<std::string>());
    if (!command->is_array()) return {};
    std::vector<std::string> words;
    for (const nlohmann::json& word : *command) {
        // One element that is not a string voids the whole command, so a partial one is never
        // spoken.
        if (!word.is_string()) return {};
        words.push_back(word.get<std::string>());
    }
    // ["bash", "-lc", "script"]: the script.
    if (words.size() == 3 && isShell(words[0]) && words[1].size() >= 2 && words[1].front() == '-' &&
        words[1].back() == 'c') {
        return words[2];
    }
    // Joined for the ear, not for running: ["ls", "a b"] becomes "ls a b", and the word boundaries
    // are lost. `spoken` is still empty at this point.
    for (const std::string& word : words) {
        if (!spoken.empty()) spoken += ' ';
        spoken += word;
    }
    return spoken;
}

// Starts from the default kind, unanswerable, and moves away from it only for a form recognised
// below, so unfamiliar requests end up declined.
Elicitation readElicitation(const nlohmann::json& params) {
    Elicitation elicitation;
    if (!params.is_object()) return elicitation;
    const std::string message = stringAt(params, "message").value_or("");
    const auto meta = params.find("_meta");
    elicitation.toolCall = meta != params.end() && stringAt(*meta, "codex_approval_kind") == "mcp_tool_call";
    elicitation.question = message;
    const std::string mode = stringAt(params, "mode").value_or("form");
    // Tested before the tool-call branch, so a link stays unanswerable even when it is marked as a
    // tool-call approval.
    if (mode == "url") return elicitation;  // a page to open: nothing to say yes to by voice
    if (elicitation.toolCall) {
        elicitation.kind = Elicitation::Kind::yesNo;
        // "Allow the velmora MCP server to run tool "speak"?": the tool as a person names it.
        const std::size_t open = message.find('"');
        const std::size_t close = open == std::string::npos ? std::string::npos : message.find('"', open + 1);
        // An empty pair of quotes is no name; then "tool_name" is tried, and failing that the
        // whole message stays as the question. `meta` can be dereferenced there because `toolCall`
        // is true only when it was found.
        if (close != std::string::npos && close > open + 1) {
            elicitation.question = message.substr(open + 1, close - open - 1);
        } else if (const auto tool = meta->is_object() ? stringAt(*meta, "tool_name") : std::nullopt) {
            elicitation.question = *tool;
        }
        return elicitation;
    }
    const auto schema = params.find("requestedSchema");
    const nlohmann::json* properties = nullptr;
    if (schema != params.end() && schema->is_object()) {
        const auto found = schema->find("properties");
        if (found != schema->end() && found->is_object()) properties = &*found;
    }
    // Without fields a message can still be answered yes or no; without a message either, there is
    // nothing to ask.
    if (!properties || properties->empty()) {
        elicitation.kind = message.empty() ? Elicitation::Kind::unanswerable : Elicitation::Kind::yesNo;
        return elicitation;
    }
    // One spoken answer can fill just one text field, so several fields, another type or a missing
    // message keep the default. The key is saved because `elicitationResult` needs it to place the
    // answer.
    if (properties->size() == 1 && stringAt(properties->begin().value(), "type") == "string" && !message.empty()) {
        elicitation.kind = Elicitation::Kind::spokenText;
        elicitation.field = properties->begin().key();
    }
    return elicitation;
}

nlohmann::json elicitationResult(const Elicitation& elicitation, bool accepted, const std::string& text) {
    // An unanswerable request is declined even if `accepted` is true.
    if (!accepted || elicitation.kind == Elicitation::Kind::unanswerable) {
        return {{"action", "decline"}, {"content", nullptr}, {"_meta", nullptr}};
    }
    // Made an object explicitly, since a default JSON value is null: an accepted yes-or-no sends
    // {}, while null content goes with a decline.
    nlohmann::json content = nlohmann::json::object();
    if (elicitation.kind == Elicitation::Kind::spokenText) content[elicitation.field] = text;
    return {{"action", "accept"}, {"content", std::move(content)}, {"_meta", nullptr}};
}

// Entries without an id or with blank text are skipped, so the list can be shorter than the
// request's. Answers must therefore be matched to the returned list, not to the original one.
std::vector<InputQuestion> readUserInput(const nlohmann::json& params) {
    std::vector<InputQuestion> questions;
    if (!params.is_object()) return questions;
    const auto list = params.find("questions");
    if (list == params.end() || !list->is_array()) return questions;
    for (const nlohmann::json& item : *list) {
        const auto id = stringAt(item, "id");
        const std::string text = platform::Text::trim(stringAt(item, "question").value_or(""));
        if (!id || text.empty()) continue;
        InputQuestion question{*id, text, {}};
        const std::string header = platform::Text::trim(stringAt(item, "header").value_or(""));
        // A header that merely repeats the question is not spoken twice.
        if (!header.empty() && header != text) question.spoken = header + ": " + text;
        if (const auto options = item.find("options"); options != item.end() && options->is_array()) {
            for (const nlohmann::json& option : *options) {
                const std::string label = platform::Text::trim(stringAt(option, "label").value_or(""));
                if (!label.empty()) question.options.push_back(label);
            }
        }
        // Labels "A", "B" and "C" are read as "A, B, or C?", and two labels as "A, or B?".
        if (!question.options.empty()) {
            question.spoken += " ";
            for (std::size_t i = 0; i < question.options.size(); ++i) {
                if (i > 0) question.spoken += i + 1 == question.options.size() ? ", or " : ", ";
                question.spoken += question.options[i];
            }
            question.spoken += "?";
        }
        questions.push_back(std::move(question));
    }
    return questions;
}

// Both sides are case-folded for the search, but the label is returned in its own spelling: "the
// second one please" picks "Second". Labels must not be empty, as an empty one would be found in
// every answer; `readUserInput` leaves those out.
std::string chooseOption(const InputQuestion& question, const std::string& answer) {
    const std::string spoken = platform::Text::foldCase(answer);
    for (const std::string& label : question.options) {
        if (spoken.find(platform::Text::foldCase(label)) != std::string::npos) return label;
    }
    return platform::Text::trim(answer);
}

nlohmann::json userInputResult(const std::vector<InputQuestion>& questions,
                               const std::vector<std::optional<std::string>>& answers) {
    nlohmann::json byID = nlohmann::json::object();
    // Question and answer are paired by index, stopping at the shorter list. With a repeated id,
    // the later answer replaces the earlier one.
    for (std::size_t i = 0; i < questions.size() && i < answers.size(); ++i) {
        if (!answers[i]) continue;
        byID[questions[i].id] = {{"answers", {chooseOption(questions[i], *answers[i])}}};
    }
    return {{"answers", std::move(byID)}};
}

}  // namespace qor::CodexServerRequests
