#include "output/terminal_window_typer.h"

#include "output/text_typer.h"
#include "platform/clock/clock.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/keyboard_events.h"
#include "platform/desktop/paste_keys.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/process/process_tree.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>

namespace qor {

namespace {

bool ownsWindow(const TerminalProcess& process, const platform::TopLevelWindow& window) {
    if (window.pid != 0) return window.pid == process.pid;
    // A Wayland toplevel names no process: its app_id is the terminal program's name.
    return !window.appID.empty() && !process.program.empty() &&
           platform::Text::lower(window.appID) == platform::Text::lower(process.program);
}

}  // namespace

TerminalWindowTyper::TerminalWindowTyper(std::shared_ptr<TextTyper> textTyper) : typer(std::move(textTyper)) {}

std::optional<platform::TopLevelWindow> TerminalWindowTyper::windowFor(
    const std::vector<TerminalProcess>& chain, const std::vector<platform::TopLevelWindow>& windows,
    std::optional<std::uint64_t> hint) {
    for (const TerminalProcess& process : chain) {
        std::vector<platform::TopLevelWindow> owned;
        std::copy_if(windows.begin(), windows.end(), std::back_inserter(owned),
                     [&](const platform::TopLevelWindow& w) { return ownsWindow(process, w); });
        if (owned.empty()) continue;
        // The first ancestor with a window is the terminal; with other sessions beside this
        // one, its window may show another of them. One that is no terminal program (an
        // editor's terminal panel) may have its document in front of the panel: the reply and
        // the keys that clear the line would go into the document.
        if (process.children != 1) return std::nullopt;
        const bool terminal = platform::PasteKeys::isTerminal(process.program) ||
                              std::any_of(owned.begin(), owned.end(), [](const platform::TopLevelWindow& w) {
                                  return platform::PasteKeys::isTerminal(w.appID);
                              });
        if (!terminal) return std::nullopt;
        if (hint) {
            const auto named = std::find_if(owned.begin(), owned.end(),
                                            [&](const platform::TopLevelWindow& w) { return w.id == *hint; });
            if (named != owned.end()) return *named;
        }
        if (owned.size() == 1) return owned.front();
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<TerminalProcess> TerminalWindowTyper::readChain(const std::vector<int>& ancestors) {
    std::vector<TerminalProcess> chain;
    for (std::size_t i = 0; i < ancestors.size(); ++i) {
        const int pid = ancestors[i];
        std::string program = platform::ProcessTree::programOf(pid);
        if (program.empty()) break;
        chain.push_back({pid, std::move(program), platform::ProcessTree::childCount(pid)});
        // A process that went and whose number another took has another parent.
        if (i + 1 < ancestors.size() && platform::ProcessTree::parentOf(pid) != ancestors[i + 1]) break;
    }
    return chain;
}

std::optional<platform::TopLevelWindow> TerminalWindowTyper::find(const std::vector<int>& ancestors,
                                                                  std::optional<std::uint64_t> windowHint) const {
    const std::vector<TerminalProcess> chain = readChain(ancestors);
    if (chain.empty()) return std::nullopt;
    platform::TopLevelWindows& windows = platform::Desktop::current().topLevelWindows();
    const std::optional<std::uint64_t> hint = windowHint ? windows.topLevelOf(*windowHint) : std::nullopt;
    return windowFor(chain, windows.list(), hint);
}

void TerminalWindowTyper::type(const std::vector<int>& ancestors, std::optional<std::uint64_t> windowHint,
                               const std::string& line, std::function<void(bool typed)> done) const {
    const std::optional<platform::TopLevelWindow> window = find(ancestors, windowHint);
    if (!window) {
        logLine("카드 대답: 세션의 터미널 창을 찾지 못함");
        done(false);
        return;
    }
    if (!platform::Desktop::current().topLevelWindows().activateWindow(window->id)) {
        logLine(fmt::format("카드 대답: 터미널 창 {:#x}을 앞으로 가져오지 못함", window->id));
        done(false);
        return;
    }
    typeWhenFocused(window->id, line, platform::uptime() + focusBoundSec, std::move(done));
}

void TerminalWindowTyper::typeWhenFocused(std::uint64_t window, std::string line, double deadline,
                                          std::function<void(bool typed)> done) const {
    if (platform::Desktop::current().topLevelWindows().activeWindow() != window) {
        if (platform::uptime() >= deadline) {
            // Typed now, the keys would reach whatever window has the keyboard.
            logLine(fmt::format("카드 대답: 터미널 창 {:#x}이 키보드를 받지 못함", window));
            done(false);
            return;
        }
        platform::DispatchQueue::global(platform::QoS::userInitiated)
            .asyncAfter(focusPollSec, [self = *this, window, line = std::move(line), deadline, done = std::move(done)] {
                self.typeWhenFocused(window, line, deadline, done);
            });
        return;
    }
    // The draft is cleared at once; the window is looked at again on the typer's queue before
    // the reply and before its Return, since another window may have taken the keyboard while
    // the typer was busy, and keys typed then would reach it.
    auto isInFront = [window] { return platform::Desktop::current().topLevelWindows().activeWindow() == window; };
    auto cleared = std::make_shared<int>(0);  // touched on the typer's queue only
    typer->pressShortcut(platform::KeyCode::e, [cleared](bool sent) { *cleared += sent ? 1 : 0; });
    typer->pressShortcut(platform::KeyCode::u, [typer = typer, cleared, isInFront, line, done](bool sent) {
        *cleared += sent ? 1 : 0;
        if (*cleared != 2 || !isInFront()) {
            logLine(*cleared != 2 ? "카드 대답: 터미널 창에 입력하지 못함" : "카드 대답: 터미널 창이 키보드를 잃음");
            done(false);
            return;
        }
        typer->type(line, [typer, isInFront, done](PasteResult result) {
            if (result != PasteResult::sent || !isInFront()) {
                logLine(result != PasteResult::sent ? "카드 대답: 터미널 창에 입력하지 못함"
                                                    : "카드 대답: 터미널 창이 키보드를 잃음");
                done(false);
                return;
            }
            typer->pressEnter([done] { done(true); });
        });
    });
}

}  // namespace qor
