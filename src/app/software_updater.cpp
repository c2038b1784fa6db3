#include "app/software_updater.h"

#include "platform/dispatch/dispatch_queue.h"
#include "settings/log_line.h"

#include <charconv>

namespace qor {

namespace {

void logUpdate(const std::string& text) { logLine(kUpdaterLogPrefix + text); }

// Builds compare as numbers when both are numbers, else as texts.
bool isNewerBuild(const std::string& candidate, const std::string& current) {
    unsigned long long a = 0;
    unsigned long long b = 0;
    const auto ra = std::from_chars(candidate.data(), candidate.data() + candidate.size(), a);
    const auto rb = std::from_chars(current.data(), current.data() + current.size(), b);
    const bool numeric = ra.ec == std::errc() && ra.ptr == candidate.data() + candidate.size() &&
                         rb.ec == std::errc() && rb.ptr == current.data() + current.size();
    return numeric ? a > b : candidate > current;
}

}  // namespace

bool UpdateBadgeModel::shouldShow() const {
    if (!pendingBuild || pendingBuild->empty()) return false;
    if (!skippedVersion) return true;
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
    const std::string display = item.displayVersion;
    platform::DispatchQueue::main().async([this, alive = std::weak_ptr<void>(lifetime), display,
                                           immediateInstall = std::move(immediateInstall)] {
        if (!alive.lock()) return;
        pendingInstallBlock = immediateInstall;
        if (onUpdateStaged) onUpdateStaged(display);
    });
    return true;
}

StandardUpdaterController::StandardUpdaterController(UpdaterLoggerDelegate& delegate, Actions actions)
    : delegate(delegate), configuredActions(std::move(actions)) {}

void StandardUpdaterController::startUpdater() { started = true; }

void StandardUpdaterController::setAutomaticallyChecksForUpdates(bool on) { automaticChecks = on; }

void StandardUpdaterController::checkForUpdates() {
    if (!configuredActions.readFeed) {
        delegate.didFinishLoadingFeed("feed", 0);
        delegate.didNotFindUpdate();
        return;
    }
    const auto items = configuredActions.readFeed();
    if (!items) {
        delegate.didAbortWithError("the update feed could not be read");
        return;
    }
    delegate.didFinishLoadingFeed("feed", items->size());
    const UpdateItem* newest = nullptr;
    for (const auto& item : *items) {
        if (!isNewerBuild(item.version, configuredActions.currentVersion)) continue;
        if (!newest || isNewerBuild(item.version, newest->version)) newest = &item;
    }
    if (!newest) {
        delegate.didNotFindUpdate();
        return;
    }
    const UpdateItem found = *newest;
    delegate.didFindValidUpdate(found);
    const UpdateChoice choice = configuredActions.askUser ? configuredActions.askUser(found) : UpdateChoice::dismiss;
    if (choice == UpdateChoice::skip) skippedVersion = found.version;
    delegate.userDidMakeChoice(choice, found);
    if (choice != UpdateChoice::install || !configuredActions.install) return;
    auto install = configuredActions.install;
    (void)delegate.willInstallUpdateOnQuit(found, [this, install, found] {
        delegate.willInstallUpdate(found);
        install(found);
    });
}

}  // namespace qor
