#include "output/actions/nav_actions.h"

#include "output/actions/apple_script.h"
#include "output/actions/external_tools.h"
#include "output/frontmost_app.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/speech_start_nav.h"
#include "output/target_policy.h"
#include "output/text_typer.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/window_access.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace qor::NavActions {

namespace {

constexpr double kTmuxTimeoutSec = 10.0;

NavRegistry& registryOf(const Services& services) {
    return services.registry ? *services.registry : NavRegistry::shared();
}
SpeechStartNav& speechStartOf(const Services& services) {
    return services.speechStart ? *services.speechStart : SpeechStartNav::shared();
}
InstalledApps& appsOf(const Services& services) { return services.apps ? *services.apps : InstalledApps::shared(); }

platform::Workspace& workspace() { return platform::Desktop::current().workspace(); }

/// Runs `work` after `seconds` of clock time on a global queue.
void after(double seconds, std::function<void()> work) {
    platform::DispatchQueue::global(platform::QoS::userInitiated).asyncAfter(seconds, std::move(work));
}

std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

std::optional<std::string> frontmostBundleID() {
    if (auto tracked = nonEmpty(FrontmostApp::shared().bundleID())) return tracked;
    if (const auto front = workspace().frontmostApplication()) return nonEmpty(front->bundleID);
    return std::nullopt;
}

std::optional<int> pidForBundleID(const std::string& bundleID) {
    for (const platform::RunningApplication& app : workspace().runningApplications()) {
        if (app.bundleID == bundleID) return app.pid;
    }
    return std::nullopt;
}

std::optional<std::string> frontmostWindowTitle(const std::string& bundleID) {
    const auto pid = pidForBundleID(bundleID);
    if (!pid) return std::nullopt;
    platform::WindowAccess& windows = platform::Desktop::current().windows();
    if (auto title = nonEmpty(windows.focusedWindowTitle(*pid))) return title;
    return nonEmpty(windows.mainWindowTitle(*pid));
}

/// Brings the first running copy of any of `bundleIDs` to the front, else opens the first
/// one the workspace knows; false (after one log line naming the first id) when none is known.
bool activateApp(const std::vector<std::string>& bundleIDs) {
    platform::Workspace& ws = workspace();
    const auto running = ws.runningApplications();
    for (const std::string& id : bundleIDs) {
        for (const platform::RunningApplication& app : running) {
            if (app.bundleID == id) return ws.activate(app.pid);
        }
    }
    for (const std::string& id : bundleIDs) {
        if (const auto url = ws.urlForApplication(id)) {
            ws.openApplication(*url, /*activates=*/true, {});
            return true;
        }
    }
    logLine("내비 이동: 앱 활성화 실패(번들 URL 없음): " + (bundleIDs.empty() ? std::string() : bundleIDs.front()));
    return false;
}

bool activateApp(const std::string& bundleID) { return activateApp(std::vector<std::string>{bundleID}); }

void activateAppByName(const std::string& name, const Services& services) {
    if (const auto url = appsOf(services).url(name)) {
        workspace().openApplication(*url, /*activates=*/true, {});
        return;
    }
    // Not waited for: the caller waits for the application to come to the front instead.
    platform::DispatchQueue::global(platform::QoS::utility).async(
        [name] { (void)runTool(ExternalTools::shared().open, {"-a", name}, 30.0); });
}

bool sendCommandKey(char key) { return runAppleScript(commandKeystrokeScript(key)); }

std::optional<NavTarget> exactTarget(const std::string& text, NavRegistry& registry) {
    const std::string key = InstalledApps::normalize(text);
    for (NavTarget& target : registry.all()) {
        if (InstalledApps::normalize(target.name) == key) return std::move(target);
    }
    return std::nullopt;
}

bool gotoItermTab(const std::string& parameter) {
    const auto script = sessionSelectionScript(parameter);
    const auto answer = script ? appleScriptString(*script) : std::nullopt;
    if (answer == "ok") {
        logLine(fmt::format("내비 이동: iTerm 탭 선택 \"{}\"", parameter));
        return true;
    }
    logLine(fmt::format("내비 이동: iTerm 탭 미발견(\"{}\")", parameter));
    return false;
}

void tmuxSelectWindow(const std::string& window) {
    const auto result = runTool(ExternalTools::shared().tmux, {"select-window", "-t", window}, kTmuxTimeoutSec);
    if (!result || !result->launched) {
        logLine(fmt::format("내비 이동: tmux 실행 불가(미설치 등, \"{}\") — 탭 이동은 유지", window));
    } else if (result->exitStatus == 0 && !result->timedOut) {
        logLine(fmt::format("내비 이동: tmux 창 선택 \"{}\"", window));
    } else {
        logLine(fmt::format("내비 이동: tmux 창 선택 실패(status {}, \"{}\") — 탭 이동은 유지", result->exitStatus, window));
    }
}

void raiseWindow(const std::string& bundleID, const std::string& titleContains) {
    if (titleContains.empty()) return;
    const auto pid = pidForBundleID(bundleID);
    if (!pid) return;
    platform::WindowAccess& windows = platform::Desktop::current().windows();
    const auto titles = windows.windowTitles(*pid);
    if (!titles) {
        logLine(fmt::format("내비 이동: 창 목록 조회 실패({}) — 앱 활성화만", bundleID));
        return;
    }
    const std::string wanted = platform::Text::lower(titleContains);
    for (std::size_t i = 0; i < titles->size(); ++i) {
        if (platform::Text::lower((*titles)[i]).find(wanted) == std::string::npos) continue;
        if (windows.raiseWindow(*pid, i)) logLine(fmt::format("내비 이동: 창 앞으로 \"{}\"", (*titles)[i]));
        return;
    }
    logLine(fmt::format("내비 이동: 제목 일치 창 없음(\"{}\") — 앱 활성화만", titleContains));
}

/// Waits for `bundleID` and then sends the command keys, or logs that it skipped them.
void keysOnceInFront(const std::string& bundleID, std::string keys, std::string skippedLine,
                     std::function<void()> finish) {
    awaitFrontmost({bundleID}, kFrontmostWaitSec,
                   [keys = std::move(keys), skippedLine = std::move(skippedLine), finish](bool inFront) {
                       if (inFront) {
                           for (const char key : keys) sendCommandKey(key);
                       } else {
                           logLine(skippedLine);
                       }
                       finish();
                   });
}

std::vector<std::string> kakaoBundleIDs() {
    // The direct-download id first: it is the one the messenger is activated by.
    return {std::string(TargetPolicy::kKakaoBundleIDs[1]), std::string(TargetPolicy::kKakaoBundleIDs[0])};
}

}  // namespace

// ---- Scripts ----

std::optional<std::string> sessionSelectionScript(std::string_view parameter) {
    const auto literal = appleScriptLiteral(parameter, "iTerm 세션 이름");
    if (!literal) return std::nullopt;
    return "tell application \"iTerm2\"\n"
           "    activate\n"
           "    repeat with w in windows\n"
           "        repeat with t in tabs of w\n"
           "            repeat with s in sessions of t\n"
           "                if (name of s) contains " +
           *literal +
           " then\n"
           "                    select w\n"
           "                    tell t to select\n"
           "                    return \"ok\"\n"
           "                end if\n"
           "            end repeat\n"
           "        end repeat\n"
           "    end repeat\n"
           "end tell\n"
           "return \"none\"";
}

std::string commandKeystrokeScript(char key) {
    return fmt::format("tell application \"System Events\" to keystroke \"{}\" using command down", key);
}

// ---- Commands ----

void registerTarget(const std::string& rawName, const Services& services) {
    const std::string name = platform::Text::trim(rawName);
    if (name.empty()) {
        logLine("내비 등록 무시: 빈 이름");
        return;
    }
    const SpeechStartNav::Snapshot snapshot = speechStartOf(services).snapshot();
    const std::optional<std::string> bundleID = nonEmpty(snapshot.bundleID) ? snapshot.bundleID : frontmostBundleID();
    if (!bundleID || bundleID->empty()) {
        logLine("내비 등록 실패: 최전면 앱 미상 — 앱 kind 로도 저장 불가");
        return;
    }
    NavTarget target;
    target.name = name;
    target.bundleID = *bundleID;
    if (*bundleID == kITermBundleID) {
        auto session = nonEmpty(snapshot.itermSession);
        if (!session) session = appleScriptString(kSessionNameScript);
        if (session) {
            target.kind = "itermTab";
            target.param = *session;
            logLine(fmt::format("내비 등록: {} → iTerm 세션 \"{}\"", name, *session));
        } else {
            logLine(fmt::format("내비 등록: {} → iTerm(세션 캡처 실패, app kind 폴백)", name));
        }
    } else {
        auto title = nonEmpty(snapshot.title);
        if (!title) title = frontmostWindowTitle(*bundleID);
        if (title) {
            target.kind = "windowTitle";
            target.param = *title;
            logLine(fmt::format("내비 등록: {} → {} 창 \"{}\"", name, *bundleID, *title));
        } else {
            logLine(fmt::format("내비 등록: {} → {} (창 제목 캡처 실패, app kind 폴백)", name, *bundleID));
        }
    }
    registryOf(services).upsert(std::move(target));
}

void gotoTarget(const std::string& name, std::function<void(bool moved)> done, const Services& services) {
    NavRegistry& registry = registryOf(services);
    std::optional<NavTarget> target = registry.match(name);
    if (!target) target = exactTarget(name, registry);
    if (!target) {
        logLine(fmt::format("내비 이동 실패: 등록 대상 없음 ({})", name));
        done(false);
        return;
    }
    if (target->kind == "itermTab") {
        if (!gotoItermTab(target->param)) activateApp(target->bundleID);
        const std::string window = target->tmuxWindow ? platform::Text::trim(*target->tmuxWindow) : std::string();
        if (!window.empty()) tmuxSelectWindow(window);
    } else if (target->kind == "windowTitle") {
        activateApp(target->bundleID);
        raiseWindow(target->bundleID, target->param);
    } else {
        activateApp(target->bundleID);
    }
    // Text the dispatcher types next must reach the new front window.
    after(kGotoSettleSec, [bundleID = target->bundleID, done = std::move(done)] {
        done(frontmostBundleID() == bundleID);
    });
}

void launchReady(const std::string& name, std::function<void()> done, const Services& services) {
    auto finish = [name, done = std::move(done)] {
        logLine("내비 준비 실행(launchReady): " + name);
        done();
    };
    const std::string app = platform::Text::lower(name);
    if (app == "notes") {
        activateAppByName("Notes", services);
        if (runAppleScript(kNewNoteScript)) return finish();
        keysOnceInFront("com.apple.Notes", "n", "내비 준비: Notes 활성화 확인 실패 — ⌘N 생략(오입력 방지)", finish);
    } else if (app == "textedit") {
        activateAppByName("TextEdit", services);
        keysOnceInFront("com.apple.TextEdit", "n", "내비 준비: TextEdit 활성화 확인 실패 — ⌘N 생략(오입력 방지)", finish);
    } else if (app == "mail") {
        activateAppByName("Mail", services);
        if (runAppleScript(kNewMessageScript)) return finish();
        keysOnceInFront("com.apple.mail", "n", "내비 준비: Mail 활성화 확인 실패 — ⌘N 생략(오입력 방지)", finish);
    } else if (app == "safari") {
        activateAppByName("Safari", services);
        keysOnceInFront("com.apple.Safari", "tl", "내비 준비: Safari 활성화 확인 실패 — ⌘T/⌘L 생략(오입력 방지)", finish);
    } else {
        activateAppByName(name, services);
        finish();
    }
}

void kakaoOpen(const std::string& rawName, TextTyper& typer, std::function<void()> done) {
    const std::string name = platform::Text::trim(rawName);
    if (name.empty()) {
        logLine("카톡 이동 무시: 빈 이름");
        done();
        return;
    }
    if (!activateApp(kakaoBundleIDs())) {
        done();
        return;
    }
    std::weak_ptr<TextTyper> weakTyper = typer.weak_from_this();
    awaitFrontmost(kakaoBundleIDs(), kFrontmostWaitSec, [name, weakTyper, done](bool inFront) {
        if (!inFront) {
            // The search keystroke, the name and Return would land in whatever is in front.
            logLine("카톡 이동(β): 메신저 활성화 확인 실패 — 검색·입력 생략(오입력 방지)");
            done();
            return;
        }
        after(kKakaoSearchDelaySec, [name, weakTyper, done] {
            sendCommandKey('f');
            after(kKakaoTypeDelaySec, [name, weakTyper, done] {
                auto typer = weakTyper.lock();
                if (!typer) return done();
                typer->type(name, [name, weakTyper, done](PasteResult pasted) {
                    if (pasted == PasteResult::notSent) {
                        logLine(fmt::format("카톡 이동(β): \"{}\" 붙여넣기 실패 — Return 생략", name));
                        return done();
                    }
                    after(kKakaoEnterDelaySec, [name, weakTyper, done] {
                        auto typer = weakTyper.lock();
                        if (!typer) return done();
                        typer->pressEnter([name, done] {
                            logLine(fmt::format("카톡 이동(β): \"{}\" 검색·열기 시도(결과 확인 없음)", name));
                            done();
                        });
                    });
                });
            });
        });
    });
}

// ---- Captures ----

void captureSpeechStartSnapshot(std::uint64_t seq, const std::string& bundleID, const Services& services) {
    if (bundleID == kITermBundleID) {
        speechStartOf(services).fillAsync(seq, std::nullopt, appleScriptString(kSessionNameScript));
    } else {
        speechStartOf(services).fillAsync(seq, frontmostWindowTitle(bundleID), std::nullopt);
    }
}

std::optional<CapturedWindow> captureFrontmostLive() {
    const auto bundleID = frontmostBundleID();
    if (!bundleID) return std::nullopt;
    if (*bundleID == kITermBundleID) {
        if (const auto session = appleScriptString(kSessionNameScript)) return CapturedWindow{"itermTab", *bundleID, *session};
        return CapturedWindow{"app", *bundleID, ""};
    }
    if (const auto title = frontmostWindowTitle(*bundleID)) return CapturedWindow{"windowTitle", *bundleID, *title};
    return CapturedWindow{"app", *bundleID, ""};
}

// ---- Waiting ----

void awaitFrontmost(std::vector<std::string> bundleIDs, double timeoutSec, std::function<void(bool)> done) {
    struct Wait {
        std::vector<std::string> bundleIDs;
        double deadline = 0;
        std::function<void(bool)> done;
    };
    auto wait = std::make_shared<Wait>(Wait{std::move(bundleIDs), platform::uptime() + timeoutSec, std::move(done)});
    // The poll re-posts itself; a shared function object lets it name itself.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [wait, weakPoll = std::weak_ptr<std::function<void()>>(poll)] {
        const auto front = frontmostBundleID();
        const bool inFront =
            front && std::find(wait->bundleIDs.begin(), wait->bundleIDs.end(), *front) != wait->bundleIDs.end();
        const double left = wait->deadline - platform::uptime();
        if (inFront || left <= 0) {
            wait->done(inFront);
            return;
        }
        if (auto self = weakPoll.lock()) after(std::min(kFrontmostPollSec, left), [self] { (*self)(); });
    };
    (*poll)();
}

}  // namespace qor::NavActions
