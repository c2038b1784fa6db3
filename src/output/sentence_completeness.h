#pragma once

#include "output/connective_veto.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Whether the words so far end a sentence, for the dictation core's decision to start a
/// speculative final pass. Reads the same resource file as `ConnectiveVeto`.
/// Queue: a plain immutable value.
class SentenceCompleteness final {
public:
    enum class Judgement { complete, connective, unknown };

    /// "complete", "connective", "unknown": the words the core logs.
    static std::string_view name(Judgement judgement);

    /// Never fails: without a (usable) file only the default sentence-end marks count.
    static SentenceCompleteness load(const std::string& language);
    static SentenceCompleteness loadFile(const std::optional<std::string>& path, const std::string& language);

    Judgement judge(std::string_view text) const;

    /// "." "!" "?" "。" "！" "？" "…"
    static const std::set<std::string>& defaultTerminalChars();

    std::string language;
    ConnectiveVeto veto;
    std::vector<std::string> terminalEndings;  // longest first, stable
    std::set<std::string> terminalChars;
};

}  // namespace qor
