/*
 * Carries out the volume, brightness, screenshot and application commands through AppleScript
 * text, external tools or the desktop workspace. Opening and quitting an application each have a
 * second route for when the first fails. A screenshot path is built from folder() and a time stamp
 * by ScreenshotNames, whose lock-guarded memory of the last path is the only state kept here
 * between calls. The opener's exit status decides success, while a screenshot only has to launch.
 */
#include "output/actions/system_actions.h"

#include "output/actions/apple_script.h"
#include "output/actions/external_tools.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/text/date_format.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <mutex>
#include <system_error>

namespace qor {

namespace {

// No time-out: a region screenshot waits for the user.
constexpr double kScreencaptureTimeoutSec = 0;
constexpr double kOpenTimeoutSec = 30.0;

}  // namespace

// ---- Volume and brightness ----

std::optional<int> VolumeAction::parseLevel(const std::optional<std::string>& level) {
    if (!level || level->empty()) return std::nullopt;
    // The sign is taken off by hand because std::from_chars accepts no leading plus. The digit
    // test then refuses a lone sign, a second sign, blanks and units: "+30" gives 30, "-7" gives
    // 0, "50%" gives nullopt.
    std::string_view digits(*level);
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;  // overflow
    if (negative) value = -value;
    // Clamped in the wide type before the cast, so 5000000000 becomes 100 and not a wrapped int;
    // only a number beyond long long is refused.
    return static_cast<int>(std::clamp<long long>(value, 0, 100));
}

bool VolumeAction::set(const std::optional<std::string>& level) {
    const auto clamped = parseLevel(level);
    if (!clamped) return false;
    return runAppleScript("set volume output volume " + std::to_string(*clamped));
}

bool BrightnessAction::simulateKey(int keyCode, int times) {
    bool all = true;
    for (int i = 0; i < times; ++i) {
        // The script call stands left of && so that it runs even after an earlier press failed;
        // swapped, the first failure would skip the remaining presses. With `times` at 0 or below
        // nothing is pressed and the answer is true.
        all = runAppleScript("tell application \"System Events\" to key code " + std::to_string(keyCode)) && all;
    }
    return all;
}

// ---- Screenshots ----

namespace {

/// Hands out screenshot paths. Remembers the last path's folder and stamp and how many paths
/// shared them, so two shots in one second differ even before the first file is written.
/// Queue: any (guarded by lock).
class ScreenshotNames final {
public:
    static ScreenshotNames& shared() {
        // Never destroyed on purpose: a command may still run while the process exits.
        static ScreenshotNames* const instance = new ScreenshotNames();
        return *instance;
    }

    std::filesystem::path next(const std::filesystem::path& folder, const std::string& stamp) {
        const std::filesystem::path base = folder / stamp;
        // Held across the disk check and the update together, so two threads cannot be handed the
        // same candidate. The path is reserved in memory only; no file is created here.
        std::lock_guard guard(lock);
        // The same folder and stamp as last time continue after the last number handed out;
        // anything else starts at 1. The first call takes n = 1 (no suffix), the next starts at 2,
        // and if "-2" is already on disk it takes "-3" and the count becomes 3.
        for (int n = base == lastBase ? sameStampCount + 1 : 1;; ++n) {
            const std::string name = n == 1 ? fmt::format("screenshot_{}.png", stamp)
                                            : fmt::format("screenshot_{}-{}.png", stamp, n);
            std::error_code error;
            const std::filesystem::path candidate = folder / name;
            // With an error code this does not throw and answers false when the check itself
            // fails, so an unreadable folder ends the loop with this candidate.
            if (!std::filesystem::exists(candidate, error)) {
                lastBase = base;
                sameStampCount = n;
                return candidate;
            }
        }
    }

private:
    std::mutex lock;
    std::filesystem::path lastBase;
    int sameStampCount = 0;
};

}  // namespace

std::filesystem::path ScreenshotAction::folder() {
    const std::filesystem::path home = platform::FileSystem::homeDirectory();
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // A relative or empty XDG_CONFIG_HOME is treated as if it were unset.
    const std::filesystem::path config =
        configHome && std::filesystem::path(configHome).is_absolute() ? std::filesystem::path(configHome) : home / ".config";
    const std::filesystem::path fallback = home / "Pictures";
    const auto text = platform::FileSystem::readOwnFile(config / "user-dirs.dirs");
    if (!text) return fallback;
    // Lines of the form XDG_PICTURES_DIR="$HOME/Pictures" or XDG_PICTURES_DIR="/absolute/path";
    // "$HOME" alone is a folder the user turned off.
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
    std::size_t at = 0;
    while (at < text->size()) {
        std::size_t end = text->find('\n', at);
        if (end == std::string::npos) end = text->size();
        std::string_view line = std::string_view(*text).substr(at, end - at);
        at = end + 1;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // The key must open the line, so a commented-out entry is passed over. The first line that
        // has it decides the result; later ones are not read.
        if (line.rfind(kKey, 0) != 0) continue;
        line.remove_prefix(kKey.size());
        const std::size_t close = line.find('"');
        if (close == std::string_view::npos) return fallback;
        const std::string_view value = line.substr(0, close);
        // The prefix is six characters long: "$HOME/Bilder" leaves "Bilder" to join to the home
        // folder, while "$HOME/" with nothing after it ends at the fallback.
        if (value.rfind("$HOME/", 0) == 0 && value.size() > 6) return home / std::string(value.substr(6));
        if (!value.empty() && value.front() == '/') return std::filesystem::path(std::string(value));
        return fallback;
    }
    return fallback;
}

std::filesystem::path ScreenshotAction::screenshotPath() {
    const std::string stamp = platform::DateFormat::format(platform::wallNow(), "yyyyMMdd_HHmmss");
    return ScreenshotNames::shared().next(folder(), stamp);
}

bool ScreenshotAction::run(const std::vector<std::string>& arguments) {
    const auto result = runTool(ExternalTools::shared().screencapture, arguments, kScreencaptureTimeoutSec);
    if (!result || !result->launched) {
        logLine("스크린샷 실패: " + launchFailure(result));
        return false;
    }
    return true;  // the tool's own exit status is not looked at: a cancelled region is no failure
}

bool ScreenshotAction::full() { return run({screenshotPath().string()}); }

bool ScreenshotAction::region() { return run({"-i", screenshotPath().string()}); }

// ---- Applications ----

bool AppAction::open(const std::string& name, const std::optional<std::filesystem::path>& url) {
    // Without a URL this blocks on the open tool and returns its real outcome. With one, true only
    // means the request was made, and a later failure shows in the log alone.
    if (!url) return openFallback(name);
    // The callback holds its own copy of the name because it may run after this function has
    // returned and the caller's string is gone.
    platform::Desktop::current().workspace().openApplication(
        *url, /*activates=*/true,
        [name](const std::optional<platform::RunningApplication>& app, const std::optional<std::string>& error) {
            if (app && !error) return;
            if (error) {
                logLine(fmt::format("NSWorkspace 앱 실행 실패({}): {} — open -a 폴백", name, *error));
            } else {
                logLine(fmt::format("NSWorkspace 앱 실행 결과 없음({}) — open -a 폴백", name));
            }
            // The report may arrive on the main queue, which must never wait for a program.
            platform::DispatchQueue::global(platform::QoS::utility).async([name] { openFallback(name); });
        });
    return true;
}

bool AppAction::openFallback(const std::string& name) {
    const auto result = runTool(ExternalTools::shared().open, {"-a", name}, kOpenTimeoutSec);
    if (!result || !result->launched) {
        logLine("open -a 실패: " + launchFailure(result));
        return false;
    }
    if (result->exitStatus != 0) {
        logLine(fmt::format("open -a 실패({}): 코드 {}", name, result->exitStatus));
        return false;
    }
    return true;
}

bool AppAction::quit(const std::optional<std::string>& name) {
    if (!name) return false;
    // When no literal can be made of the name, the script is skipped and the search through
    // running applications takes over.
    if (const auto literal = appleScriptLiteral(*name, "app.quit")) {
        if (runAppleScript("tell application " + *literal + " to quit")) return true;
    }
    const std::string wanted = platform::Text::lower(*name);
    platform::Workspace& workspace = platform::Desktop::current().workspace();
    std::vector<int> matching;
    for (const platform::RunningApplication& app : workspace.runningApplications()) {
        const bool byName = app.localizedName && platform::Text::lower(*app.localizedName) == wanted;
        // The bundle's file name without its extension counts too, so "editor" finds Editor.app
        // even when its localized name differs.
        const bool byFile = app.bundleURL && platform::Text::lower(app.bundleURL->stem().string()) == wanted;
        if (byName || byFile) matching.push_back(app.pid);
    }
    if (matching.empty()) {
        logLine(fmt::format("앱 종료 실패: 실행 중인 '{}' 을 찾지 못함", *name));
        return false;
    }
    bool any = false;
    // terminate stands left of || so that each match is asked to quit even after one has accepted;
    // a single acceptance makes the answer true.
    for (const int pid : matching) any = workspace.terminate(pid) || any;
    return any;
}

bool SystemAction::openSiri() {
    const auto result = runTool(ExternalTools::shared().open, {"-a", "Siri"}, kOpenTimeoutSec);
    if (!result || !result->launched) {
        logLine("시리 실행 오류: " + launchFailure(result));
        return false;
    }
    if (result->exitStatus != 0) {
        logLine(fmt::format("시리 실행 실패(open -a Siri 코드 {})", result->exitStatus));
        return false;
    }
    return true;
}

}  // namespace qor
