/*
 * Both directions of the exchange are plain text: questionLine writes what parseQuestion reads,
 * and frame writes what takeAnswer reads. The caller of takeAnswer keeps one buffer and appends
 * received bytes to it; each successful call removes exactly one answer from the front.
 * parseQuestion wants its line without the line break that questionLine adds. The two bus checks
 * decide from the environment and the file system alone, without opening a connection.
 */
#include "platform/desktop/atspi_reader_protocol.h"

#include <charconv>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qor::platform::AtspiReaderProtocol {

namespace {

// Far more than the longest text before a caret that is ever asked for.
constexpr std::size_t kMaxPayloadBytes = 1 << 20;

// Skips leading spaces, parses one decimal number and moves `rest` past it. Digits followed by
// other text still succeed, so the caller has to check what is left; a number too large for T
// fails and leaves `out` as it was.
template <class T>
bool readNumber(std::string_view& rest, T& out) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (error != std::errc()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
}

// A D-Bus address value: "%" and two hex digits stand for that byte.
std::string unescapeAddressValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        unsigned byte = 0;
        // Both digits must lie inside the value and both must be consumed: "%2f" becomes "/",
        // while "%4z" stops after one digit and its "%" is kept literally.
        if (value[i] == '%' && i + 2 < value.size() &&
            std::from_chars(value.data() + i + 1, value.data() + i + 3, byte, 16).ptr == value.data() + i + 3) {
            out.push_back(static_cast<char>(byte));
            i += 2;
        } else {
            out.push_back(value[i]);
        }
    }
    return out;
}

}  // namespace

std::string frame(std::string_view payload) {
    std::string out = std::to_string(payload.size());
    out += '\n';
    out += payload;
    return out;
}

std::optional<std::string> takeAnswer(std::string& buffer, bool& malformed) {
    malformed = false;
    const std::size_t newline = buffer.find('\n');
    // A 64-bit length has at most 20 decimal digits, so a longer run without a line break cannot
    // be the start of a header.
    if (newline == std::string::npos) {
        malformed = buffer.size() > 20;
        return std::nullopt;
    }
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + newline, size);
    // The header must be digits up to the line break, so "5x" and an empty one are malformed. The
    // size limit also keeps the sum below from overflowing.
    if (error != std::errc() || end != buffer.data() + newline || size > kMaxPayloadBytes) {
        malformed = true;
        return std::nullopt;
    }
    // With "5\nhello7" the line break is at 1, so 7 bytes are needed; "hello" is returned and "7"
    // stays for the next call.
    if (buffer.size() < newline + 1 + size) return std::nullopt;
    std::string payload = buffer.substr(newline + 1, size);
    buffer.erase(0, newline + 1 + size);
    return payload;
}

std::string questionLine(const Question& question) {
    return std::string(1, question.op) + ' ' + std::to_string(question.pid) + ' ' + std::to_string(question.timeoutMs) +
           ' ' + std::to_string(question.maxCharacters) + '\n';
}

std::optional<Question> parseQuestion(std::string_view line) {
    if (line.size() < 2 || line[1] != ' ') return std::nullopt;
    Question question;
    question.op = line[0];
    if (question.op != kHasFocusedElement && question.op != kSelectedTextBounds && question.op != kTextBeforeCaret &&
        question.op != kActiveApplication && question.op != kActiveApplicationChange)
        return std::nullopt;
    std::string_view rest = line.substr(2);
    if (!readNumber(rest, question.pid) || !readNumber(rest, question.timeoutMs) ||
        !readNumber(rest, question.maxCharacters) || !rest.empty() || question.timeoutMs <= 0 ||
        question.maxCharacters < 0)
        return std::nullopt;
    return question;
}

bool busAddressReachable(std::string_view address) {
    // Addresses are tried in turn (";" between them); only a socket path can be seen not to be
    // there without asking. An abstract socket, a folder or a TCP address may answer.
    while (!address.empty()) {
        const std::size_t end = std::min(address.find(';'), address.size());
        const std::string_view entry = address.substr(0, end);
        address.remove_prefix(std::min(end + 1, address.size()));
        if (entry.empty()) continue;
        if (!entry.starts_with("unix:")) return true;
        std::optional<std::string> path;
        // Keys are split at commas before the value is decoded, so an escaped comma ("%2c") stays
        // part of the path.
        for (std::string_view keys = entry.substr(5); !keys.empty();) {
            const std::size_t comma = std::min(keys.find(','), keys.size());
            const std::string_view key = keys.substr(0, comma);
            keys.remove_prefix(std::min(comma + 1, keys.size()));
            if (key.starts_with("path=")) path = unescapeAddressValue(key.substr(5));
        }
        std::error_code error;
        if (!path || (!path->empty() && std::filesystem::exists(*path, error))) return true;
    }
    return false;
}

bool busInEnvironment() {
    // The first variable that is set and not empty decides alone: if its address is unreachable,
    // neither the other variable nor the runtime folder is tried.
    for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
        if (const char* value = std::getenv(name); value && *value) return busAddressReachable(value);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

}  // namespace qor::platform::AtspiReaderProtocol
