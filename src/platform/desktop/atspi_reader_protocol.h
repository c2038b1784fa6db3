#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::platform {

/// The exchange between the application and its accessibility reader process over one stream
/// socket: a question is one line, "<op> <pid> <timeout ms> <max characters>" (for
/// `kActiveApplicationChange` the last number is the longest wait in ms); every answer,
/// the reader's first two (its start) included, is "<payload bytes>\n" then the payload, so a
/// text with line breaks passes whole.
namespace AtspiReaderProtocol {

/// The ops of a question.
inline constexpr char kHasFocusedElement = 'f';
inline constexpr char kSelectedTextBounds = 'b';
inline constexpr char kTextBeforeCaret = 't';
/// The application whose window is active: "<pid> <name>", empty when no window is, or
/// `kUnknownApplication` when an application did not answer in time and none that did has one.
inline constexpr char kActiveApplication = 'a';
/// The same answer, given once the active application is another than the one of the
/// question's pid, or once the wait is over.
inline constexpr char kActiveApplicationChange = 'w';
inline constexpr std::string_view kUnknownApplication = "?";

/// The reader's very first answer, sent as soon as its program has loaded, before it asks the
/// bus anything: how long loading takes is the machine's, how long the bus takes is the bus's.
inline constexpr std::string_view kLoaded = "loaded";
/// The payloads of the reader's answer once it asked the bus.
inline constexpr std::string_view kReady = "ok";
inline constexpr std::string_view kLibraryInUse = "in-use";
inline constexpr std::string_view kNoBusAddress = "no-bus";
inline constexpr std::string_view kNoAnswerPrefix = "no-answer ";

std::string frame(std::string_view payload);

/// Takes one whole answer off the front of `buffer`; nothing while it has not all arrived, or
/// when its header is not a length (then `malformed` is set).
std::optional<std::string> takeAnswer(std::string& buffer, bool& malformed);

struct Question {
    char op = 0;
    int pid = 0;
    int timeoutMs = 0;
    long maxCharacters = 0;
};
std::string questionLine(const Question& question);
/// Nothing for a line that is not a question.
std::optional<Question> parseQuestion(std::string_view line);

/// Whether a session bus (and with it the accessibility bus's address) is there to ask.
/// Asking without one would have the bus library start a session bus of its own. Decided
/// without asking: an address whose every socket path is missing names no bus.
bool busInEnvironment();
/// Whether the D-Bus `address` may answer: false only when every address in it is a socket
/// path that does not exist.
bool busAddressReachable(std::string_view address);

}  // namespace AtspiReaderProtocol

}  // namespace qor::platform
