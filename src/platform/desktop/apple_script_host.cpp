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
    answer.output = Text::trim(result.standardOutput);
    if (result.exitStatus != 0) {
        answer.errorDescription = Text::trim(result.standardError);
        return answer;
    }
    answer.succeeded = true;
    return answer;
}

std::string appleScriptStringLiteral(std::string_view text) {
    std::string literal;
    literal.reserve(text.size() + 2);
    literal.push_back('"');
    for (const char c : text) {
        if (c == '\\' || c == '"') literal.push_back('\\');
        literal.push_back(c);
    }
    literal.push_back('"');
    return literal;
}

}  // namespace qor::platform
