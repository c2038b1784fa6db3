#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

/// The outcome of one AppleScript run.
/// Queue: a plain value.
struct AppleScriptResult {
    bool compiled = false;      // false: the source did not compile (or no host could run it)
    bool succeeded = false;     // compiled and ran without an error
    std::string output;         // the script's result as text
    std::string errorDescription;
};

/// Compiles and runs AppleScript sources.
/// Queue: any; `run` blocks the caller until the script ends.
class AppleScriptHost {
public:
    virtual ~AppleScriptHost() = default;
    virtual AppleScriptResult run(const std::string& source) = 0;
};

/// Runs scripts with /usr/bin/osascript through `ProcessRunner` (argument vector, time-out).
/// Where the program is absent the run fails cleanly: not compiled, an error description, one
/// log line from the runner.
/// Queue: any; `run` blocks the caller (never the main queue or the audio I/O queue).
class OsascriptAppleScriptHost final : public AppleScriptHost {
public:
    static constexpr std::string_view executable = "/usr/bin/osascript";
    explicit OsascriptAppleScriptHost(double timeoutSec = 30.0) : timeoutSec(timeoutSec) {}
    AppleScriptResult run(const std::string& source) override;

private:
    double timeoutSec;
};

/// `text` as an AppleScript string literal: in double quotes, with backslashes doubled and
/// double quotes preceded by a backslash. Every value spliced into a script goes through this.
/// nullopt for a text with a control character (C0, DEL or C1, line breaks and tabs
/// included): such a value could end a line of the script, so it is refused, not escaped.
std::optional<std::string> appleScriptStringLiteral(std::string_view text);

}  // namespace qor::platform
