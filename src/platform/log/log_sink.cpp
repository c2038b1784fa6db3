#include "platform/log/log_sink.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>
#include <utility>
#include <unistd.h>

namespace qor::platform {

namespace {

std::atomic<LogSink> installedSink{nullptr};

struct EarlyLines {
    std::mutex lock;
    std::vector<std::string> lines;  // guarded by lock
};

EarlyLines& earlyLines() {
    // Never destroyed on purpose: a thread may log while the process exits.
    static EarlyLines* const early = new EarlyLines();
    return *early;
}

// Used until the process log exists: the same shape as a log line.
std::string formatEarlyLine(std::string_view message) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(stamp) + "." + std::to_string(1000 + millis).substr(1) + " [VelmoraQor] " +
           std::string(message) + "\n";
}

}  // namespace

std::vector<std::string> setLogSink(LogSink sink) {
    EarlyLines& early = earlyLines();
    std::lock_guard guard(early.lock);
    // Under the lock, so a line written meanwhile is either kept and handed out here, or goes
    // through the new sink.
    installedSink.store(sink);
    return std::exchange(early.lines, {});
}

void log(std::string_view message) {
    LogSink sink = installedSink.load();
    if (!sink) {
        const std::string line = formatEarlyLine(message);
        {
            EarlyLines& early = earlyLines();
            std::lock_guard guard(early.lock);
            sink = installedSink.load();  // it may have arrived while the line was formatted
            if (!sink && early.lines.size() < kEarlyLineLimit) early.lines.push_back(line);
        }
        if (!sink) {
            [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
            return;
        }
    }
    sink(message);
}

}  // namespace qor::platform
