#include "platform/desktop/linux_system_controls.h"

#include "platform/desktop/desktop.h"
#include "platform/desktop/file_browser.h"
#include "platform/desktop/workspace.h"
#include "platform/desktop/x11_screenshot.h"
#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "platform/process/process_runner.h"
#include "platform/sound/pulse_volume.h"
#include "platform/workspace/desktop_entry.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <csignal>
#include <system_error>
#include <unistd.h>

namespace qor::platform {

namespace {

ProcessResult runProgram(std::string executable, std::vector<std::string> arguments, double timeoutSec = 10.0) {
    ProcessRequest request;
    request.executable = std::move(executable);
    request.arguments = std::move(arguments);
    request.timeoutSec = timeoutSec;
    return ProcessRunner::shared().run(request);
}

std::optional<long> readNumber(const std::filesystem::path& file) {
    const auto text = FileSystem::readFile(file);
    if (!text) return std::nullopt;
    try {
        return std::stol(*text);
    } catch (...) {
        return std::nullopt;
    }
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

bool LinuxSystemControls::stepVolume(int deltaPercent) {
    return PulseVolume(options.serverTimeoutSec).stepVolumePercent(deltaPercent);
}

bool LinuxSystemControls::setVolume(int percent) {
    return PulseVolume(options.serverTimeoutSec).setVolumePercent(percent);
}

bool LinuxSystemControls::setMuted(bool muted) { return PulseVolume(options.serverTimeoutSec).setMuted(muted); }

bool LinuxSystemControls::stepBrightness(int steps) {
    std::error_code error;
    std::filesystem::directory_iterator it(options.backlightFolder, error);
    if (!error) {
        for (const auto& device : it) {
            const auto current = readNumber(device.path() / "brightness");
            const auto maximum = readNumber(device.path() / "max_brightness");
            if (!current || !maximum || *maximum <= 0) continue;
            // Never all the way to 0: a black panel looks like a dead machine.
            const long step = std::max(1L, *maximum / 16);
            const long target = std::clamp(*current + steps * step, 1L, *maximum);
            const std::string value = std::to_string(target);
            // The kernel's attribute is written in place; it is not a file a rename could replace.
            const int fd = ::open((device.path() / "brightness").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            const bool written = fd >= 0 && FileSystem::writeAll(fd, value);
            if (fd >= 0) ::close(fd);
            if (written) return true;
            log("밝기 조절 실패: " + (device.path() / "brightness").string() + "에 쓸 수 없음");
            return false;
        }
    }
    log("밝기 조절 실패: 조절할 수 있는 백라이트 없음");
    return false;
}

bool LinuxSystemControls::screenshot(const std::filesystem::path& file, bool region) {
    const X11Screenshot shooter;
    const ScreenshotOutcome outcome = region ? shooter.captureRegion(file) : shooter.captureScreen(file);
    return outcome != ScreenshotOutcome::failed;
}

bool LinuxSystemControls::lockScreen() {
    // logind locks every desktop that listens to it; the screensavers cover the rest.
    const std::vector<std::vector<std::string>> lockers = {
        {"loginctl", "lock-session"},
        {"xdg-screensaver", "lock"},
        {"dm-tool", "lock"},
        {"xscreensaver-command", "-lock"},
    };
    for (const auto& locker : lockers) {
        if (findExecutable(locker.front()).empty()) continue;
        if (runProgram(locker.front(), {locker.begin() + 1, locker.end()}).succeeded()) return true;
    }
    log("화면 잠금 실패: 잠글 수 있는 프로그램 없음(loginctl, xdg-screensaver)");
    return false;
}

bool LinuxSystemControls::toggleDarkMode() {
    const std::vector<std::string> key = {"org.gnome.desktop.interface", "color-scheme"};
    const ProcessResult current = runProgram("gsettings", {"get", key[0], key[1]});
    if (!current.succeeded()) {
        log("다크모드 전환 실패: 데스크톱 색 구성표 설정 없음");
        return false;
    }
    const bool dark = current.standardOutput.find("prefer-dark") != std::string::npos;
    if (runProgram("gsettings", {"set", key[0], key[1], dark ? "default" : "prefer-dark"}).succeeded()) return true;
    log("다크모드 전환 실패: gsettings set 거부");
    return false;
}

bool LinuxSystemControls::openFileManager() {
    return FileBrowser::current().openFolder(FileSystem::homeDirectory().string());
}

bool LinuxSystemControls::openApplication(const std::filesystem::path& desktopEntry) {
    Workspace& workspace = Desktop::current().workspace();
    for (const RunningApplication& app : workspace.runningApplications()) {
        const bool same = app.bundleURL && app.bundleURL->lexically_normal() == desktopEntry.lexically_normal();
        if (app.pid > 0 && same && workspace.activate(app.pid)) return true;
    }
    return launchApplication(desktopEntry);
}

bool LinuxSystemControls::quitApplication(const std::string& name) {
    const std::string wanted = lowered(name);
    bool asked = false;
    Workspace& workspace = Desktop::current().workspace();
    for (const RunningApplication& app : workspace.runningApplications()) {
        if (app.pid <= 0 || app.pid == ::getpid()) continue;
        const bool matches = (app.localizedName && lowered(*app.localizedName) == wanted) ||
                             (app.bundleID && lowered(*app.bundleID) == wanted) ||
                             (app.bundleURL && lowered(app.bundleURL->stem().string()) == wanted);
        // The workspace's polite request: the windows are asked to close, so the application
        // may ask to save first.
        if (matches && workspace.terminate(app.pid)) asked = true;
    }
    if (!asked) log("앱 종료 실패: 실행 중인 앱 없음 — " + name);
    return asked;
}

namespace {

const char* roleName(DefaultApplication role) {
    switch (role) {
    case DefaultApplication::webBrowser: return "웹 브라우저";
    case DefaultApplication::textEditor: return "텍스트 편집기";
    case DefaultApplication::mailClient: return "메일 앱";
    }
    return "";
}

}  // namespace

std::optional<std::filesystem::path> LinuxSystemControls::defaultApplication(DefaultApplication role) {
    const ApplicationKind kind = role == DefaultApplication::webBrowser   ? ApplicationKind::webBrowser
                                 : role == DefaultApplication::textEditor ? ApplicationKind::textEditor
                                                                          : ApplicationKind::email;
    const std::optional<std::filesystem::path> entry = desktopDefaultEntry(kind);
    if (!entry) log(std::string("기본 앱 없음: ") + roleName(role) + " — 데스크톱이 지정한 앱이 없거나 설치되지 않음");
    return entry;
}

bool LinuxSystemControls::composeEmail() {
    if (const auto client = defaultApplication(DefaultApplication::mailClient)) return launchDesktopEntry(*client, "mailto:");
    if (findExecutable("xdg-email").empty()) {
        log("새 메일 실패: 기본 메일 앱도 xdg-email 도 없음");
        return false;
    }
    ProcessRequest request;
    request.executable = "xdg-email";
    request.arguments = {"mailto:"};
    if (ProcessRunner::shared().spawnDetached(request)) return true;
    log("새 메일 실패: xdg-email 이 시작되지 않음");
    return false;
}

}  // namespace qor::platform
