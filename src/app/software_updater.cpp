/*
 * Runs update checks and turns their results into log lines, shell callbacks and answers to the
 * user. A check comes from checkForUpdates or the automatic timers, reads the injected feed on a
 * global queue and returns to the main queue, where finishCheck picks the newest build and reports
 * it. Only a user-initiated check goes on to the prompt and to staging an install, which the
 * delegate keeps in pendingInstallBlock. The flags checking and userWaiting let overlapping checks
 * share one read; they have no lock and rely on the main queue. Work handed back to that queue
 * first checks a weak reference to lifetime.
 */
#include "app/software_updater.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/dispatch/repeating_timer.h"
#include "settings/ui_strings.h"
#include "ui/alert.h"
#include "settings/log_line.h"

#include <algorithm>
#include <charconv>

namespace qor {

namespace {

void logUpdate(const std::string& text) { logLine(kUpdaterLogPrefix + text); }

// Builds compare part by part ("1.10.0" after "1.9.2", "142" after "100") when both are
// dotted numbers, else as texts.
std::optional<std::vector<unsigned long long>> numericParts(const std::string& version) {
    std::vector<unsigned long long> parts;
    const char* at = version.data();
    const char* end = version.data() + version.size();
    while (true) {
        unsigned long long value = 0;
        const auto parsed = std::from_chars(at, end, value);
        // Each part must begin with a digit, so "", "1..2", "1." and "v1" give no parts at all,
        // and neither does a number too large for the type.
        if (parsed.ec != std::errc() || parsed.ptr == at) return std::nullopt;
        parts.push_back(value);
        if (parsed.ptr == end) return parts;
        if (*parsed.ptr != '.') return std::nullopt;
        at = parsed.ptr + 1;
    }
}

bool isNewerBuild(const std::string& candidate, const std::string& current) {
    auto a = numericParts(candidate);
    auto b = numericParts(current);
    if (!a || !b) return candidate > current;
    const std::size_t length = std::max(a->size(), b->size());
    // The shorter list is padded with zeros, so "1.2" equals "1.2.0"; "1.10.0" against "1.9.2" is
    // decided at the second part, 10 over 9.
    a->resize(length, 0);
    b->resize(length, 0);
    return *a > *b;
}

}  // namespace

bool UpdateBadgeModel::shouldShow() const {
    if (!pendingBuild || pendingBuild->empty()) return false;
    if (!skippedVersion) return true;
    // Compares the exact text: skipping "142" hides 142, while a later 143 shows again.
    return *pendingBuild != *skippedVersion;
}

void UpdaterLoggerDelegate::didFinishLoadingFeed(const std::string& formatName, std::size_t itemCount) {
    logUpdate(formatName + " 로드 완료 (항목 " + std::to_string(itemCount) + "개)");
}

void UpdaterLoggerDelegate::didFindValidUpdate(const UpdateItem& item) {
    logUpdate("업데이트 발견 — v" + item.displayVersion + " (build " + item.version + ")");
    if (onUpdateFound) onUpdateFound(item.displayVersion, item.version);
}

void UpdaterLoggerDelegate::didNotFindUpdate() {
    logUpdate("최신 버전 — 업데이트 없음");
    if (onNoUpdate) onNoUpdate();
}

void UpdaterLoggerDelegate::willInstallUpdate(const UpdateItem& item) {
    logUpdate("업데이트 설치 시작 — v" + item.displayVersion);
    if (onWillInstall) onWillInstall();
}

void UpdaterLoggerDelegate::userDidMakeChoice(UpdateChoice choice, const UpdateItem&) {
    const char* word = "나중에";
    if (choice == UpdateChoice::skip) word = "스킵";
    else if (choice == UpdateChoice::install) word = "설치";
    logUpdate(std::string("사용자 선택 — ") + word);
    if (onUserChoice) onUserChoice();
}

void UpdaterLoggerDelegate::didAbortWithError(const std::string& description) {
    logUpdate("업데이트 취소/오류 — " + description);
}

bool UpdaterLoggerDelegate::willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> immediateInstall) {
    logUpdate("업데이트 스테이징 완료 — v" + item.displayVersion + " (유휴 시 자동 적용 예약)");
    // Copied because the block below runs later, when the caller's item may be gone.
    const std::string display = item.displayVersion;
    platform::DispatchQueue::main().async([this, alive = std::weak_ptr<void>(lifetime), display,
                                           immediateInstall = std::move(immediateInstall)] {
        if (!alive.lock()) return;
        pendingInstallBlock = immediateInstall;
        if (onUpdateStaged) onUpdateStaged(display);
    });
    // Answered before the hand-over has run, so pendingInstallBlock is not set yet when the caller
    // gets this.
    return true;
}

StandardUpdaterController::StandardUpdaterController(UpdaterLoggerDelegate& delegate, Actions actions)
    : delegate(delegate), configuredActions(std::move(actions)) {}

StandardUpdaterController::~StandardUpdaterController() {
    // automaticTimer goes with its unique_ptr, but the delayed first check is a shared work item
    // and has to be cancelled explicitly.
    if (firstAutomaticCheck) firstAutomaticCheck->cancel();
}

void StandardUpdaterController::startUpdater() {
    started = true;
    scheduleAutomaticChecks();
}

void StandardUpdaterController::setAutomaticallyChecksForUpdates(bool on) {
    automaticChecks = on;
    scheduleAutomaticChecks();
}

void StandardUpdaterController::scheduleAutomaticChecks() {
    // Both setters end here, so their order does not matter: checks switched on before
    // startUpdater are scheduled once it runs.
    const bool wanted = started && automaticChecks && configuredActions.readFeed;
    if (!wanted) {
        automaticTimer.reset();
        if (firstAutomaticCheck) firstAutomaticCheck->cancel();
        firstAutomaticCheck.reset();
        return;
    }
    // Already scheduled: a repeated call must not restart the day's wait or add a second early
    // check.
    if (automaticTimer) return;
    auto& main = platform::DispatchQueue::main();
    std::weak_ptr<void> alive = lifetime;
    automaticTimer = std::make_unique<platform::RepeatingTimer>(main, kAutomaticCheckIntervalSec, [this, alive] {
        if (alive.lock()) check(false);
    });
    firstAutomaticCheck = main.asyncAfter(kFirstAutomaticCheckSec, [this, alive] {
        if (alive.lock()) check(false);
    });
}

void StandardUpdaterController::checkForUpdates() { check(true); }

void StandardUpdaterController::check(bool userInitiated) {
    if (!configuredActions.readFeed) {
        delegate.didAbortWithError("no update feed is set for this build");
        if (userInitiated) tell(UpdateCheckOutcome::noFeed, {});
        return;
    }
    // Noted before the early return below, so a user who asks while a background read is running
    // still gets an answer when it ends.
    if (userInitiated) userWaiting = true;
    if (checking) return;  // the running read answers this check too
    checking = true;
    // The feed is read off the main queue: a slow server must not freeze the menu.
    std::weak_ptr<void> alive = lifetime;
    // The reader is copied into the block, so the read itself does not touch this object, which
    // may be destroyed meanwhile.
    platform::DispatchQueue::global(platform::QoS::utility).async([this, alive, read = configuredActions.readFeed] {
        auto result = std::make_shared<UpdateFeedResult>(read());
        platform::DispatchQueue::main().async([this, alive, result] {
            if (!alive.lock()) return;
            // Both flags are reset before finishCheck, which may show a prompt; a check asked for
            // from there starts a read of its own.
            checking = false;
            const bool user = userWaiting;
            userWaiting = false;
            finishCheck(*result, user);
        });
    });
}

void StandardUpdaterController::finishCheck(const UpdateFeedResult& result, bool userInitiated) {
    if (!result.items) {
        const std::string why = result.error.empty() ? "the update feed could not be read" : result.error;
        delegate.didAbortWithError(why);
        if (userInitiated) tell(UpdateCheckOutcome::failed, why);
        return;
    }
    const auto& items = *result.items;
    delegate.didFinishLoadingFeed("feed", items.size());
    const UpdateItem* newest = nullptr;
    // One pass keeps the greatest build above the current one. With current "100" and a feed of
    // 99, 142 and 120, 99 is passed over, 142 is kept and 120 does not replace it. Of equal builds
    // the first listed stays.
    for (const auto& item : items) {
        if (!isNewerBuild(item.version, configuredActions.currentVersion)) continue;
        if (!newest || isNewerBuild(item.version, newest->version)) newest = &item;
    }
    if (!newest) {
        delegate.didNotFindUpdate();
        if (userInitiated) tell(UpdateCheckOutcome::upToDate, {});
        return;
    }
    // A copy, since newest points into the result and the install action below outlives this call.
    const UpdateItem found = *newest;
    delegate.didFindValidUpdate(found);
    // A background check only badges the update (the menu's update item asks); a skipped
    // version is not offered again until the user asks.
    if (!userInitiated) return;
    const UpdateChoice choice = ask(found);
    // Stored before the delegate is told, so onUserChoice already finds the new skipped version.
    if (choice == UpdateChoice::skip) skippedVersion = found.version;
    delegate.userDidMakeChoice(choice, found);
    // The built-in alert never answers install, so going further takes an injected askUser as well
    // as an installer.
    if (choice != UpdateChoice::install || !configuredActions.install) return;
    auto install = configuredActions.install;
    (void)delegate.willInstallUpdateOnQuit(found, [this, install, found] {
        // Comes before the installer, which relaunches the application: the log line and
        // onWillInstall would otherwise come too late.
        delegate.willInstallUpdate(found);
        install(found);
    });
}

void StandardUpdaterController::tell(UpdateCheckOutcome outcome, const std::string& detail) {
    if (configuredActions.tellUser) {
        configuredActions.tellUser(outcome, detail);
        return;
    }
    ui::Alert alert;
    switch (outcome) {
        case UpdateCheckOutcome::upToDate:
            alert.messageText = UIStrings::t(LKey::updateUpToDate);
            alert.informativeText = UIStrings::t(LKey::updateUpToDateBodyFmt, configuredActions.currentVersion);
            break;
        case UpdateCheckOutcome::noFeed:
            alert.messageText = UIStrings::t(LKey::updateNoFeed);
            alert.informativeText = UIStrings::t(LKey::updateNoFeedBody);
            break;
        case UpdateCheckOutcome::failed:
            alert.messageText = UIStrings::t(LKey::updateCheckFailed);
            alert.informativeText = detail;
            break;
    }
    (void)alert.runModal();
}

UpdateChoice StandardUpdaterController::ask(const UpdateItem& item) {
    if (configuredActions.askUser) return configuredActions.askUser(item);
    ui::Alert alert;
    alert.messageText = UIStrings::t(LKey::updateFoundFmt, item.displayVersion);
    alert.informativeText = UIStrings::t(LKey::updateFoundBodyFmt, configuredActions.currentVersion);
    alert.buttons = {UIStrings::t(LKey::updateRemindLater), UIStrings::t(LKey::updateSkipVersion)};
    // Answer 1 is the second button, skip; every other answer counts as later and leaves
    // skippedVersion alone.
    return alert.runModal() == 1 ? UpdateChoice::skip : UpdateChoice::dismiss;
}

}  // namespace qor
