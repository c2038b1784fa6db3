#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Runs an AppleScript source on the desktop's script host and answers whether it compiled
/// and ran without an error. A run error is logged as "AppleScript 오류: <description>"; a
/// source that could not be compiled (or no host to run it) answers false without a line of
/// its own (the host has said why).
/// Queue: any; blocks the caller until the script ends. The host runs the script in a child
/// process, so it needs no hop to the main thread (and must never block it).
bool runAppleScript(const std::string& source);

/// The script's text result: nullopt after the same error line, or when it gave no text.
std::optional<std::string> appleScriptString(const std::string& source);

/// `value` as an AppleScript string literal (quotes and backslashes escaped); nullopt, after
/// logging "AppleScript 값 거부(제어 문자): <what>", when it holds a control character.
std::optional<std::string> appleScriptLiteral(std::string_view value, std::string_view what);

}  // namespace qor
