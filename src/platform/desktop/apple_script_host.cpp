/*
 * Runs a script in an osascript child process, turning how it ended into flags and a description,
 * and quotes text for splicing into a script, with nullopt for text it refuses.
 */
#include "platform/desktop/apple_script_host.h"

#include "platform/process/process_runner.h"
#include "platform/text/text.h"

namespace qor::platform {

AppleScriptResult OsascriptAppleScriptHost::run(const std::string& source) {
    ProcessRequest request;
    request.executable = std::string(executable);
    request.arguments = {"-e", source};
    request.timeoutSec = timeoutSec;
    const ProcessResult result = ProcessRunner::shared().run(request);

    AppleScriptResult answer;
    if (!result.launched) {
        answer.errorDescription = result.error.empty() ? "osascript could not be started" : result.error;
        return answer;
    }
    answer.compiled = true;
    if (result.timedOut) {
        answer.errorDescription = "osascript timed out";
        return answer;
    }
    // Filled before the exit status is checked, so a script that fails still hands back whatever
    // it printed.
    answer.output = Text::trim(result.standardOutput);
    if (result.exitStatus != 0) {
        answer.errorDescription = Text::trim(result.standardError);
        return answer;
    }
    answer.succeeded = true;
    return answer;
}

std::optional<std::string> appleScriptStringLiteral(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;
        // C1 controls U+0080…U+009F are 0xC2 0x80…0x9F in UTF-8.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) return std::nullopt;
        }
    }
    std::string literal;
    literal.reserve(text.size() + 2);
    literal.push_back('"');
    for (const char c : text) {
        // The backslash goes in ahead of the character it escapes: the 8 bytes of say "hi" become
        // 12, counting both outer quotes.
        if (c == '\\' || c == '"') literal.push_back('\\');
        literal.push_back(c);
    }
    literal.push_back('"');
    return literal;
}

}  // namespace qor::platform
