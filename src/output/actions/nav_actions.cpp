/*
 * Carries out the navigation commands: naming the window in front, going back to it later, opening
 * applications ready for typing and looking up a messenger chat. `registerTarget` stores a kind,
 * an application id and a parameter, and `gotoTarget` chooses its way of moving by that kind.
 * Shortcut keys wait until `awaitFrontmost` has seen the wanted application in front, because a
 * key event lands in whatever has the focus. On a Linux desktop, key events and the user's default
 * applications take the place of AppleScript. Results arrive through callbacks, which may run on a
 * global queue after the call has returned.
 */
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
#include "platform/desktop/keyboard_events.h"
#include "platform/desktop/system_controls.h"
#include "platform/desktop/window_access.h"
#include "platform/desktop/workspace.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "platform/workspace/desktop_entry.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

namespace qor::NavActions {

namespace {

constexpr double kTmuxTimeoutSec = 10.0;

// A service left null in `services` falls back to the process-wide instance, so a caller sets only
// those it wants to replace. The two helpers below follow the same rule.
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

// Folds an empty text into nullopt, so the callers' fallbacks treat "no value" and "empty value"
// alike.
std::optional<std::string> nonEmpty(std::optional<std::string> text) {
    if (text && text->empty()) return std::nullopt;
    return text;
}

// Prefers the id held by the shared tracker and asks the workspace only when the tracker has none;
// an empty id from either source counts as unknown.
std::optional<std::string> frontmostBundleID() {
    if (auto tracked = nonEmpty(FrontmostApp::shared().bundleID())) return tracked;
    if (const auto front = workspace().frontmostApplication()) return nonEmpty(front->bundleID);
    return std::nullopt;
}

// The first entry of the running list wins when several copies share the id; nullopt means that
// none is running.
std::optional<int> pidForBundleID(const std::string& bundleID) {
    for (const platform::RunningApplication& app : workspace().runningApplications()) {
        if (app.bundleID == bundleID) return app.pid;
    }
    return std::nullopt;
}

// Reads the focused window first and the main window second, since either may have no title.
// Despite the name, it does not check that `bundleID` is in front: it reads the windows of the
// running application with that id.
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
    // The order of the ids outranks the order of the running list: for ids {A, B} with B listed
    // before A, A is activated. A running copy of a later id still beats an earlier id that is
    // merely installed, because opening is tried only after this whole search. The answer of
    // `activate` is final, so a refusal does not lead on to opening.
    for (const std::string& id : bundleIDs) {
        for (const platform::RunningApplication& app : running) {
            if (app.bundleID == id) return ws.activate(app.pid);
        }
    }
    for (const std::string& id : bundleIDs) {
        if (const auto url = ws.urlForApplication(id)) {
            // True here means that the opening was requested; callers that need the application in
            // front must wait for it with `awaitFrontmost`.
            ws.openApplication(*url, /*activates=*/true, {});
            return true;
        }
    }
    logLine("내비 이동: 앱 활성화 실패(번들 URL 없음): " + (bundleIDs.empty() ? std::string() : bundleIDs.front()));
    return false;
}

bool activateApp(const std::string& bundleID) { return activateApp(std::vector<std::string>{bundleID}); }

/// A Linux desktop session: its own controls are installed in place of the script host's.
bool onLinuxDesktop() { return platform::SystemControls::current() != nullptr; }

// Looks the name up among the installed applications first and leaves it to the macOS opener
// otherwise. That opener runs on another queue with its result dropped, so true does not prove
// that an application of this name exists.
bool activateAppByName(const std::string& name, const Services& services) {
    if (const auto url = appsOf(services).url(name)) {
        workspace().openApplication(*url, /*activates=*/true, {});
        return true;
    }
    // /usr/bin/open is the macOS opener; on Linux a program of that name is another tool.
    if (onLinuxDesktop()) {
        logLine("내비 준비: 설치된 앱 없음 — " + name);
        return false;
    }
    // Not waited for: the caller waits for the application to come to the front instead.
    platform::DispatchQueue::global(platform::QoS::utility).async(
        [name] { (void)runTool(ExternalTools::shared().open, {"-a", name}, 30.0); });
    return true;
}

/// The shortcut key with Command: through System Events on macOS, as key events (Control) on a
/// Linux desktop.
bool sendCommandKey(char key) {
    // The Linux branch knows only the letters listed in the switch; a new shortcut letter needs
    // its own case there, or the call answers false without a log line.
    if (!onLinuxDesktop()) return runAppleScript(commandKeystrokeScript(key));
    std::uint16_t code = 0;
    switch (key) {
    case 'f': code = platform::KeyCode::f; break;
    case 'l': code = platform::KeyCode::l; break;
    case 'n': code = platform::KeyCode::n; break;
    case 't': code = platform::KeyCode::t; break;
    default: return false;
    }
    platform::KeyboardEvents& keyboard = platform::Desktop::current().keyboard();
    auto down = keyboard.createKeyEvent(code, true);
    auto up = keyboard.createKeyEvent(code, false);
    // Both events must exist before either is posted: a key down without its key up would leave
    // the key pressed. The log line shows the letter in upper case, as 'n' - 'a' + 'A' gives 'N'.
    if (!down || !up) {
        logLine(fmt::format("내비 준비: 단축키 Ctrl+{} 를 보낼 수 없음", static_cast<char>(key - 'a' + 'A')));
        return false;
    }
    down->flags = platform::KeyFlags::command;
    up->flags = platform::KeyFlags::command;
    keyboard.post(*down);
    keyboard.post(*up);
    return true;
}

// Second chance for `gotoTarget` when the registry's own match finds nothing. Both names go
// through the same normalization, so spellings that normalize alike are equal, and the first such
// target in registry order is taken.
std::optional<NavTarget> exactTarget(const std::string& text, NavRegistry& registry) {
    const std::string key = InstalledApps::normalize(text);
    for (NavTarget& target : registry.all()) {
        if (InstalledApps::normalize(target.name) == key) return std::move(target);
    }
    return std::nullopt;
}

bool gotoItermTab(const std::string& parameter) {
    const auto script = sessionSelectionScript(parameter);
    // A name refused as a literal, a failed script and the script's own "none" all differ from
    // "ok", so each ends as "not found" and lets the caller fall back to activating the
    // application.
    const auto answer = script ? appleScriptString(*script) : std::nullopt;
    if (answer == "ok") {
        logLine(fmt::format("내비 이동: iTerm 탭 선택 \"{}\"", parameter));
        return true;
    }
    logLine(fmt::format("내비 이동: iTerm 탭 미발견(\"{}\")", parameter));
    return false;
}

void tmuxSelectWindow(const std::string& window) {
    // The outcome is only logged, because the tab has already been handled and that move stands
    // whatever tmux does. No result or a failed launch means tmux could not be started; a run that
    // timed out counts as a failure even with status 0.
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
    // An empty text is contained in every title and would raise whichever window is listed first,
    // so it is turned away here.
    if (titleContains.empty()) return;
    const auto pid = pidForBundleID(bundleID);
    if (!pid) return;
    platform::WindowAccess& windows = platform::Desktop::current().windows();
    const auto titles = windows.windowTitles(*pid);
    if (!titles) {
        logLine(fmt::format("내비 이동: 창 목록 조회 실패({}) — 앱 활성화만", bundleID));
        return;
    }
    // Both sides are lower-cased and a part of the title is enough: "Build" finds a window called
    // "my build log". The first match in list order is used.
    const std::string wanted = platform::Text::lower(titleContains);
    for (std::size_t i = 0; i < titles->size(); ++i) {
        if (platform::Text::lower((*titles)[i]).find(wanted) == std::string::npos) continue;
        // The index refers to the list read just above, so the titles must not be filtered or
        // sorted before this call. The search ends at the first match even when raising it fails.
        if (windows.raiseWindow(*pid, i)) logLine(fmt::format("내비 이동: 창 앞으로 \"{}\"", (*titles)[i]));
        return;
    }
    logLine(fmt::format("내비 이동: 제목 일치 창 없음(\"{}\") — 앱 활성화만", titleContains));
}

/// Waits for one of `bundleIDs` and then sends the command keys, or logs that it skipped them.
void keysOnceInFront(std::vector<std::string> bundleIDs, std::string keys, std::string skippedLine,
                     std::function<void(bool)> finish) {
    awaitFrontmost(std::move(bundleIDs), kFrontmostWaitSec,
                   [keys = std::move(keys), skippedLine = std::move(skippedLine), finish](bool inFront) {
                       if (!inFront) {
                           logLine(skippedLine);
                           return finish(false);
                       }
                       // The key is sent before `sent` is looked at, so one failure does not stop
                       // the following keys. With "tl", a failed 't' is still followed by 'l', and
                       // `finish` gets false.
                       bool sent = true;
                       for (const char key : keys) sent = sendCommandKey(key) && sent;
                       finish(sent);
                   });
}

/// What opening an application ready for input does, per name, on macOS and on a Linux
/// desktop (where the user's default applications stand in).
struct LaunchCommand {
    std::string_view name;  // the command's argument, lower-cased
    // macOS
    std::string_view macApp;
    std::string_view macBundleID;
    const char* macScript;  // tried first; nullptr: none
    std::string_view macKeys;
    std::string_view macSkippedLine;
    // Linux
    LinuxLaunchDefault linuxDefault;
};

// `launchCommandFor` compares the lower-cased argument with these names, so a name holding a
// capital letter would never be found. Each character of the keys is one shortcut, sent from left
// to right: "tl" opens a tab and then moves to the address field.
constexpr LaunchCommand kLaunchCommands[] = {
    {"notes", "Notes", "com.apple.Notes", kNewNoteScript, "n", "내비 준비: Notes 활성화 확인 실패 — ⌘N 생략(오입력 방지)",
     LinuxLaunchDefault::textEditor},
    {"textedit", "TextEdit", "com.apple.TextEdit", nullptr, "n",
     "내비 준비: TextEdit 활성화 확인 실패 — ⌘N 생략(오입력 방지)", LinuxLaunchDefault::textEditor},
    {"mail", "Mail", "com.apple.mail", kNewMessageScript, "n", "내비 준비: Mail 활성화 확인 실패 — ⌘N 생략(오입력 방지)",
     LinuxLaunchDefault::mail},
    {"safari", "Safari", "com.apple.Safari", nullptr, "tl",
     "내비 준비: Safari 활성화 확인 실패 — ⌘T/⌘L 생략(오입력 방지)", LinuxLaunchDefault::browserTab},
};

// nullptr is no error: `launchReady` then opens the argument as an ordinary application name,
// without a script or shortcut.
const LaunchCommand* launchCommandFor(const std::string& lowered) {
    for (const LaunchCommand& command : kLaunchCommands)
        if (command.name == lowered) return &command;
    return nullptr;
}

void launchReadyOnMac(const LaunchCommand& command, const Services& services, std::function<void(bool)> finish) {
    // The result is not needed here: the script reports its own success, and the keys are held
    // back unless the application really comes to the front.
    activateAppByName(std::string(command.macApp), services);
    // A script that ran completes the command, so the shortcut is not sent on top of it. With no
    // script, or after a failed one, the keys are the fallback.
    if (command.macScript && runAppleScript(command.macScript)) return finish(true);
    keysOnceInFront({std::string(command.macBundleID)}, std::string(command.macKeys),
                    std::string(command.macSkippedLine), std::move(finish));
}

/// A new tab in the default browser: a running one is brought forward and gets Control-T and
/// Control-L once in front; one that starts opens with a new tab of its own.
void newBrowserTab(platform::SystemControls& controls, std::function<void(bool)> finish) {
    const auto browser = controls.defaultApplication(platform::DefaultApplication::webBrowser);
    if (!browser) return finish(false);
    // The browser is given as a path, and its file name without the extension serves as the id:
    // "/usr/share/applications/firefox.desktop" gives "firefox".
    const std::string id = browser->stem().string();
    std::vector<std::string> ids{id};
    for (const platform::RunningApplication& app : workspace().runningApplications()) {
        // Either sign is enough, the same path or the same id, since a running browser may report
        // an id that differs from the file name.
        const bool same = (app.bundleURL && *app.bundleURL == *browser) || app.bundleID == id;
        if (!same || app.pid <= 0) continue;
        // The wait below compares ids with the front application, so the id this process reports
        // must be accepted too; otherwise the browser could be in front and still not be
        // recognized.
        if (app.bundleID && *app.bundleID != id) ids.push_back(*app.bundleID);
        // When activation is refused, the loop ends and the browser is opened below instead.
        // `finish` has not been moved away on this path, so it is called exactly once either way.
        if (!workspace().activate(app.pid)) break;
        keysOnceInFront(std::move(ids), "tl", "내비 준비: 기본 브라우저 활성화 확인 실패 — Ctrl+T/Ctrl+L 생략(오입력 방지)",
                        std::move(finish));
        return;
    }
    finish(controls.openApplication(*browser));
}

void launchReadyOnLinux(const LaunchCommand& command, platform::SystemControls& controls,
                        std::function<void(bool)> finish) {
    switch (command.linuxDefault) {
    case LinuxLaunchDefault::textEditor: {
        // Started anew even when it runs: a second start opens a new, empty document.
        const auto editor = controls.defaultApplication(platform::DefaultApplication::textEditor);
        // With no default editor the left side is false, so the empty optional is never read and
        // the command reports failure.
        return finish(editor && platform::launchDesktopEntry(*editor));
    }
    case LinuxLaunchDefault::mail: return finish(controls.composeEmail());
    case LinuxLaunchDefault::browserTab: return newBrowserTab(controls, std::move(finish));
    }
}

std::vector<std::string> kakaoBundleIDs() {
    // The direct-download id first: it is the one the messenger is activated by.
    return {std::string(TargetPolicy::kKakaoBundleIDs[1]), std::string(TargetPolicy::kKakaoBundleIDs[0])};
}

}  // namespace

// ---- Scripts ----

std::optional<std::string> sessionSelectionScript(std::string_view parameter) {
    // The name becomes part of the script's source, so it has to be a complete literal: an
    // unescaped quote in a session name would end the string early. A refused name yields no
    // script at all.
    const auto literal = appleScriptLiteral(parameter, "iTerm 세션 이름");
    if (!literal) return std::nullopt;
    // Windows, tabs and sessions are walked in order, and the first session whose name contains
    // the text is selected. `gotoItermTab` relies on the exact answer "ok", so the two must change
    // together.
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

// `key` is put between the quotes as it is, so it must be a plain character; a quote or backslash
// would break the script.
std::string commandKeystrokeScript(char key) {
    return fmt::format("tell application \"System Events\" to keystroke \"{}\" using command down", key);
}

// ---- Commands ----

bool registerTarget(const std::string& rawName, const Services& services) {
    const std::string name = platform::Text::trim(rawName);
    if (name.empty()) {
        logLine("내비 등록 무시: 빈 이름");
        return false;
    }
    const SpeechStartNav::Snapshot snapshot = speechStartOf(services).snapshot();
    // The application noted at the start of speech wins over the one in front now, which may have
    // changed while the user spoke. The live lookup serves only when the snapshot has no id.
    const std::optional<std::string> bundleID = nonEmpty(snapshot.bundleID) ? snapshot.bundleID : frontmostBundleID();
    if (!bundleID || bundleID->empty()) {
        logLine("내비 등록 실패: 최전면 앱 미상 — 앱 kind 로도 저장 불가");
        return false;
    }
    NavTarget target;
    target.name = name;
    target.bundleID = *bundleID;
    // iTerm is remembered by session name and other applications by window title. Each value comes
    // from the snapshot if it has one and is read live otherwise. When neither gives one, `kind`
    // keeps its initial value and the target is still stored, so registration succeeds with less
    // detail.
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
    // The target is moved away here, so anything that still needs its fields has to come before
    // this line.
    registryOf(services).upsert(std::move(target));
    return true;
}

void gotoTarget(const std::string& name, std::function<void(bool moved)> done, const Services& services) {
    NavRegistry& registry = registryOf(services);
    std::optional<NavTarget> target = registry.match(name);
    // The exact comparison runs only after the registry's own matching has failed, so it can add a
    // hit but never override one.
    if (!target) target = exactTarget(name, registry);
    if (!target) {
        logLine(fmt::format("내비 이동 실패: 등록 대상 없음 ({})", name));
        // This failure is reported before the call returns, while the other paths report later
        // from a global queue; `done` has to cope with both.
        done(false);
        return;
    }
    if (target->kind == "itermTab") {
        if (onLinuxDesktop()) {
            // A Linux terminal has no session to select by script: its window whose title
            // holds the tab's title comes forward.
            activateApp(target->bundleID);
            raiseWindow(target->bundleID, target->param);
        } else if (!gotoItermTab(target->param)) {
            // When no session was selected, the application itself is still brought forward, so
            // the user at least lands in the right program.
            activateApp(target->bundleID);
        }
        const std::string window = target->tmuxWindow ? platform::Text::trim(*target->tmuxWindow) : std::string();
        // Comes after the tab step so that the terminal is handled first. A missing or blank
        // window name is trimmed to nothing and starts no tmux.
        if (!window.empty()) tmuxSelectWindow(window);
    } else if (target->kind == "windowTitle") {
        activateApp(target->bundleID);
        raiseWindow(target->bundleID, target->param);
    } else {
        activateApp(target->bundleID);
    }
    // Text the dispatcher types next must reach the new front window.
    after(kGotoSettleSec, [bundleID = target->bundleID, done = std::move(done)] {
        // Only the application is compared. A window or tab that was not found still counts as
        // moved when its application is in front, and a correct window counts as failed when
        // another application has taken over by now.
        done(frontmostBundleID() == bundleID);
    });
}

std::optional<LinuxLaunchDefault> linuxLaunchDefault(const std::string& name) {
    const LaunchCommand* command = launchCommandFor(platform::Text::lower(name));
    // Gives an answer only for a name in the launch table and only on a Linux desktop; in every
    // other case nullopt tells the caller that no default application stands in.
    if (!command || !platform::SystemControls::current()) return std::nullopt;
    return command->linuxDefault;
}

void launchReady(const std::string& name, std::function<void(bool)> done, const Services& services) {
    // Wraps `done` so that every ending writes the same line, whether it acted or not; the line
    // therefore records the attempt, not its success.
    auto finish = [name, done = std::move(done)](bool acted) {
        logLine("내비 준비 실행(launchReady): " + name);
        done(acted);
    };
    const LaunchCommand* command = launchCommandFor(platform::Text::lower(name));
    platform::SystemControls* controls = platform::SystemControls::current();
    // Names outside the table are handled before the platform is considered, since
    // `activateAppByName` makes that distinction itself.
    if (!command) return finish(activateAppByName(name, services));
    if (controls) return launchReadyOnLinux(*command, *controls, std::move(finish));
    launchReadyOnMac(*command, services, std::move(finish));
}

// Runs as a chain of callbacks: activate the messenger, wait for it in front, send the search
// shortcut, paste the name, press Return. Each later step is started by the one before it, and
// each path ends in one call of `done`.
void kakaoOpen(const std::string& rawName, TextTyper& typer, std::function<void(bool)> done) {
    const std::string name = platform::Text::trim(rawName);
    if (name.empty()) {
        logLine("카톡 이동 무시: 빈 이름");
        done(false);
        return;
    }
    if (!activateApp(kakaoBundleIDs())) {
        done(false);
        return;
    }
    // The chain goes on after this call has returned, so it holds the typer weakly and locks it
    // again at each use. A typer destroyed in the meantime ends the command with false instead of
    // being used or kept alive.
    std::weak_ptr<TextTyper> weakTyper = typer.weak_from_this();
    awaitFrontmost(kakaoBundleIDs(), kFrontmostWaitSec, [name, weakTyper, done](bool inFront) {
        if (!inFront) {
            // The search keystroke, the name and Return would land in whatever is in front.
            logLine("카톡 이동(β): 메신저 활성화 확인 실패 — 검색·입력 생략(오입력 방지)");
            done(false);
            return;
        }
        after(kKakaoSearchDelaySec, [name, weakTyper, done] {
            sendCommandKey('f');
            after(kKakaoTypeDelaySec, [name, weakTyper, done] {
                auto typer = weakTyper.lock();
                if (!typer) return done(false);
                typer->type(name, [name, weakTyper, done](PasteResult pasted) {
                    // Without the pasted name, Return would act on whatever the messenger has
                    // selected at that moment, so it is left out.
                    if (pasted == PasteResult::notSent) {
                        logLine(fmt::format("카톡 이동(β): \"{}\" 붙여넣기 실패 — Return 생략", name));
                        return done(false);
                    }
                    after(kKakaoEnterDelaySec, [name, weakTyper, done] {
                        auto typer = weakTyper.lock();
                        if (!typer) return done(false);
                        typer->pressEnter([name, done] {
                            logLine(fmt::format("카톡 이동(β): \"{}\" 검색·열기 시도(결과 확인 없음)", name));
                            // True says that the steps were carried out; nothing checks that a
                            // chat with this name was found or opened.
                            done(true);
                        });
                    });
                });
            });
        });
    });
}

// ---- Captures ----

void captureSpeechStartSnapshot(std::uint64_t seq, const std::string& bundleID, const Services& services) {
    // Fills one of the two values, the session for iTerm or the window title otherwise, and passes
    // `seq` along unchanged. The script or title is read before `fillAsync` is entered, so the
    // caller waits for that reading.
    if (bundleID == kITermBundleID) {
        speechStartOf(services).fillAsync(seq, std::nullopt, appleScriptString(kSessionNameScript));
    } else {
        speechStartOf(services).fillAsync(seq, frontmostWindowTitle(bundleID), std::nullopt);
    }
}

// Describes the window in front right now, ignoring the speech-start snapshot. The kinds are those
// `gotoTarget` understands; without a session or title the result is "app" with an empty
// parameter, which still identifies the application.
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
    // The state is shared because it must outlive this call between polls. The deadline is an
    // absolute uptime, so time spent inside the checks counts against the limit.
    auto wait = std::make_shared<Wait>(Wait{std::move(bundleIDs), platform::uptime() + timeoutSec, std::move(done)});
    // The poll re-posts itself; a shared function object lets it name itself.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [wait, weakPoll = std::weak_ptr<std::function<void()>>(poll)] {
        const auto front = frontmostBundleID();
        const bool inFront =
            front && std::find(wait->bundleIDs.begin(), wait->bundleIDs.end(), *front) != wait->bundleIDs.end();
        const double left = wait->deadline - platform::uptime();
        // The front application was read before the time left, so one that arrives by the last
        // check still succeeds even if the deadline has passed. The first check runs directly in
        // the call, so `done` may be called before `awaitFrontmost` returns.
        if (inFront || left <= 0) {
            wait->done(inFront);
            return;
        }
        // The function holds itself only weakly, since a strong reference inside its own captures
        // would never be released; the queued call carries the strong one until it runs. Taking
        // the smaller delay puts the last check at the deadline: with 0.01 seconds left and a
        // longer interval, it waits 0.01.
        if (auto self = weakPoll.lock()) after(std::min(kFrontmostPollSec, left), [self] { (*self)(); });
    };
    (*poll)();
}

}  // namespace qor::NavActions
