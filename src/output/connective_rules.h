#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The per-language sentence-end rules, `connectives.<lang>.json` in the resource folder
/// "sentence".
/// Queue: a plain value.
struct ConnectiveRules {
    std::string language;
    std::vector<std::string> connectiveEndings;   // words (with their leading blank) or endings
    std::vector<std::string> commaEndings;        // single characters
    std::vector<std::string> terminalPunctuation; // only the first character of each counts
    std::optional<std::vector<std::string>> terminalEndings;

    /// The rules in `bytes`; nullopt when it is not a JSON object, a required key is missing or
    /// a value has the wrong type. Unknown keys are ignored.
    static std::optional<ConnectiveRules> decode(std::string_view bytes);

    /// The resource file of `language`, looked up like the command files: the installed
    /// resource folder's "sentence", then the source tree's "resources/sentence". Nothing (and
    /// one log line) when no file exists.
    static std::optional<std::string> url(std::string_view language);

    /// Reads and decodes `path`: nothing when the path is absent (`url` has logged that) or the
    /// file is broken (logs "connectives.<lang>.json 디코딩 실패").
    static std::optional<ConnectiveRules> readFile(const std::optional<std::string>& path,
                                                  std::string_view language);
};

}  // namespace qor
