#include "settings/qor_logger.h"

#include "platform/clock/clock.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "platform/text/date_format.h"
#include "settings/app_constants.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"
#include "settings/rotating_log_file.h"
#include "settings/settings.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>
#include <mutex>
#include <unistd.h>

namespace qor {

namespace {

std::mutex argumentsLock;
std::vector<std::string>& storedArguments() {
    static auto* const arguments = new std::vector<std::string>();
    return *arguments;
}

constexpr std::array<std::string_view, 8> kHarnessPrefixes = {
    "--test", "--preview-", "--sandbox", "--align-probe", "--classify", "--xeng-capture-ref",
    "--vad-replay", "--route-capture"};

void writeStandardError(std::string_view line) {
    std::size_t offset = 0;
    while (offset < line.size()) {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + offset, line.size() - offset);
        if (n <= 0) return;
        offset += static_cast<std::size_t>(n);
    }
}

void platformSink(std::string_view message) { logLine(message); }

}  // namespace

void logLine(std::string_view message) {
    std::string line;
    line.reserve(message.size() + kAppName.size() + 3);
    line += '[';
    line += kAppName;
    line += "] ";
    line += message;
    QorLogger::shared().log(line);
}

void QorLogger::setProcessArguments(const std::vector<std::string>& arguments) {
    std::lock_guard guard(argumentsLock);
    storedArguments() = arguments;
}

std::vector<std::string> QorLogger::processArguments() {
    std::lock_guard guard(argumentsLock);
    return storedArguments();
}

bool QorLogger::isHarnessArguments(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        for (std::string_view prefix : kHarnessPrefixes) {
            if (arguments[i].starts_with(prefix)) return true;
        }
    }
    return false;
}

std::string QorLogger::fileName(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--agent-serve") return "qor-agent-test.log";
    }
    return isHarnessArguments(arguments) ? "qor-harness.log" : "qor.log";
}

bool QorLogger::hasCustomPath() {
    const char* custom = std::getenv("VELMORA_LOG_PATH");
    return custom && *custom;
}

std::filesystem::path QorLogger::filePath(const std::vector<std::string>& arguments) {
    const std::string name = fileName(arguments);
    if (const char* custom = std::getenv("VELMORA_LOG_PATH"); custom && *custom) {
        const std::filesystem::path path = platform::FileSystem::expandTilde(custom);
        // The folder is judged as the configuration folder is, but a shared one the user named
        // (a temporary folder) is refused rather than narrowed.
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
        std::string why;
        if (platform::FileSystem::useOwnFolder(folder, &why, nullptr, platform::FileSystem::OpenToOthers::refuse) ==
            platform::FileSystem::OwnFolder::notOurs) {
            // Before the logger exists: the line reaches standard error.
            platform::log(fmt::format("로그 폴더가 내 것이 아니어서 쓰지 않음(표준 오류에만 기록): {} ({})", folder.string(), why));
            return {};
        }
        return path;
    }
    return velmoraConfigDir() / name;
}

QorLogger& QorLogger::shared() {
    // Never destroyed on purpose: other threads may still log while the process exits.
    static QorLogger* const instance = [] {
        // Checked (and made) first, whatever the log's path: every stored file lies there. Its
        // lines reach the file through the platform layer's early lines below.
        const bool configUsable = ConfigFolder::isUsable(velmoraConfigDir());
        std::vector<std::string> arguments;
        {
            std::lock_guard guard(argumentsLock);
            arguments = storedArguments();
        }
        std::filesystem::path path = filePath(arguments);
        if (!configUsable && !hasCustomPath()) path.clear();  // standard error only
        auto* logger = new QorLogger(path);
        // Lines the platform layer wrote before this logger existed (a keychain that did not
        // answer at start, say) reached standard error only; the file gets them now.
        for (const std::string& line : platform::setLogSink(&platformSink)) logger->appendToFile(line);
        if (!path.empty() && !logger->file->isOpen()) {
            // logLine would come back here: the logger is still being made.
            logger->log(fmt::format("[{}] 로그 파일을 쓰지 않음(표준 오류에만 기록): {} — {}", kAppName, path.string(),
                                    logger->file->whyNotOpen()));
        }
        return logger;
    }();
    return *instance;
}

QorLogger::QorLogger(const std::filesystem::path& path)
    : file(std::make_unique<RotatingLogFile>(path, kMaxBytes, kMaxGenerations)) {}

QorLogger::~QorLogger() = default;

const std::filesystem::path& QorLogger::path() const { return file->fileURL(); }

std::string QorLogger::formatLine(std::string_view message) {
    std::string line = platform::DateFormat::format(platform::wallNow(), "yyyy-MM-dd HH:mm:ss.SSS");
    line += ' ';
    line += message;
    return line;
}

void QorLogger::log(std::string_view message) {
    std::string line = formatLine(message);
    line += '\n';
    writeStandardError(line);
    appendToFile(line);
}

void QorLogger::appendToFile(std::string_view line) {
    const std::string name = file->fileURL().filename().string();
    file->write(line, [&name] {
        return platform::DateFormat::format(platform::wallNow(), "yyyy-MM-dd HH:mm:ss.SSS") +
               " [로그 5MB 초과 — 돌려쓰기(이전 기록은 " + name + ".1)]\n";
    });
}

}  // namespace qor
