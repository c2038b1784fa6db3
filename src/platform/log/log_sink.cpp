#include "platform/log/log_sink.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

namespace qor::platform {

namespace {

std::atomic<LogSink> installedSink{nullptr};

// Used until the process log exists: the same shape as a log line, standard error only.
void writeToStandardError(std::string_view message) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = std::string(stamp) + "." + std::to_string(1000 + millis).substr(1) +
                       " [VelmoraQor] " + std::string(message) + "\n";
    [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace

void setLogSink(LogSink sink) { installedSink.store(sink); }

void log(std::string_view message) {
    LogSink sink = installedSink.load();
    if (sink) {
        sink(message);
        return;
    }
    writeToStandardError(message);
}

}  // namespace qor::platform
