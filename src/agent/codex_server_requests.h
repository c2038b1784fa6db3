#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// What the Codex app-server asks of its user, read for a spoken question, and the answers in
/// the shapes it takes back. Pure functions.
/// Queue: any (stateless).
namespace CodexServerRequests {

/// The command of a command approval as a person would read it: the commands of the request's
/// parsed "commandActions", else its "command" without a shell wrapper ("/bin/bash -lc '…'"),
/// else the words of a "command" array; empty when there is none.
std::string spokenCommand(const nlohmann::json& params);
/// `command` with every absolute path ("/tmp/out/t.txt", "~/proj/a", also after ">" or a quote)
/// cut to its last part ("t.txt"), as a person reads a command aloud.
std::string withoutFolders(std::string_view command);
/// `command` without a leading "bash -lc", "sh -c", "zsh -lc" … (any folder before the shell)
/// and the quotes around the script; `command` itself when it has no such wrapper.
std::string unwrapShell(std::string_view command);

/// How an "mcpServer/elicitation/request" can be answered by voice.
struct Elicitation {
    enum class Kind {
        yesNo,         // accept or decline (a tool-call approval, or a form without fields)
        spokenText,    // one text field, filled with the spoken answer
        unanswerable,  // a form of several fields, a link to open …: declined
    };
    Kind kind = Kind::unanswerable;
    std::string question;  // what is said: the tool's name for a tool-call approval, else the message
    bool toolCall = false;  // a tool-call approval ("codex_approval_kind": "mcp_tool_call")
    std::string field;      // spokenText: the field the answer fills
};
Elicitation readElicitation(const nlohmann::json& params);
/// The result for an elicitation: accepted with `text` in the field (spokenText), accepted
/// with no content (yesNo), or declined when `accepted` is false.
nlohmann::json elicitationResult(const Elicitation& elicitation, bool accepted, const std::string& text = {});

/// One question of an "item/tool/requestUserInput".
struct InputQuestion {
    std::string id;
    std::string spoken;                // the header and question, then the options' labels
    std::vector<std::string> options;  // the labels, in order
};
std::vector<InputQuestion> readUserInput(const nlohmann::json& params);
/// The answer to record for a spoken `answer`: the label of the option it names (the first one
/// whose label it contains, ignoring case), else the words as spoken.
std::string chooseOption(const InputQuestion& question, const std::string& answer);
/// {"answers": {id: {"answers": [text]}}} for the questions answered (an unanswered one is left out).
nlohmann::json userInputResult(const std::vector<InputQuestion>& questions,
                               const std::vector<std::optional<std::string>>& answers);

}  // namespace CodexServerRequests

}  // namespace qor
