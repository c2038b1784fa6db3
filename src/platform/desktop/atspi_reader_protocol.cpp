#include "platform/desktop/atspi_reader_protocol.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace qor::platform::AtspiReaderProtocol {

namespace {

// Far more than the longest text before a caret that is ever asked for.
constexpr std::size_t kMaxPayloadBytes = 1 << 20;

template <class T>
bool readNumber(std::string_view& rest, T& out) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), out);
    if (error != std::errc()) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    return true;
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
    if (newline == std::string::npos) {
        malformed = buffer.size() > 20;
        return std::nullopt;
    }
    std::size_t size = 0;
    const auto [end, error] = std::from_chars(buffer.data(), buffer.data() + newline, size);
    if (error != std::errc() || end != buffer.data() + newline || size > kMaxPayloadBytes) {
        malformed = true;
        return std::nullopt;
    }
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

bool busInEnvironment() {
    for (const char* name : {"AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"})
        if (const char* value = std::getenv(name); value && *value) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

}  // namespace qor::platform::AtspiReaderProtocol
