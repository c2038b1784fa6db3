/*
 * Runs AppleScript sources on the current desktop's script host and reduces each outcome to a yes
 * or no, or to a text. Both ways of running share one helper, which turns every failure into
 * nullopt.
 */
#include "output/actions/apple_script.h"

#include "platform/desktop/apple_script_host.h"
#include "platform/desktop/desktop.h"
#include "settings/log_line.h"

namespace qor {

namespace {

std::optional<platform::AppleScriptResult> runLogged(const std::string& source) {
    platform::AppleScriptResult result = platform::Desktop::current().appleScript().run(source);
    if (!result.compiled) return std::nullopt;
    if (!result.succeeded) {
        logLine("AppleScript 오류: " + result.errorDescription);
        return std::nullopt;
    }
    return result;
}

}  // namespace

bool runAppleScript(const std::string& source) { return runLogged(source).has_value(); }

std::optional<std::string> appleScriptString(const std::string& source) {
    auto result = runLogged(source);
    // A script that ran but returned no text counts as no answer, so callers need no separate test
    // for an empty string.
    if (!result || result->output.empty()) return std::nullopt;
    return std::move(result->output);
}

std::optional<std::string> appleScriptLiteral(std::string_view value, std::string_view what) {
    auto literal = platform::appleScriptStringLiteral(value);
    if (!literal) logLine("AppleScript 값 거부(제어 문자): " + std::string(what));
    return literal;
}

}  // namespace qor
