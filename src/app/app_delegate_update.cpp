/*
 * Connects the updater component to the menu, the logo badge and an unattended install. Its
 * callbacks are moved to the main queue, where they record or clear the pending version and redraw
 * through refreshUpdateBadge. A staged update instead arms a timer that installs once the app has
 * been quiet long enough.
 */
#include "app/app_delegate.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/dispatch/repeating_timer.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "ui/menu.h"
#include "ui/status_item.h"

namespace qor {

void AppDelegate::startUpdater() {
    updater = std::make_unique<StandardUpdaterController>(updaterDelegate, updaterActions);
    updater->startUpdater();
    updater->setAutomaticallyChecksForUpdates(true);
    logLine(std::string(kUpdaterLogPrefix) + "업데이터 시작 (자동 확인 켜짐, 피드=" +
            updater->feedURL().value_or("미설정") + ")");
    // Each hops to the main queue before touching the delegate; the component may call from
    // any queue.
    std::weak_ptr<void> alive = lifetime;
    // The lifetime is tested when the body runs, not when it is queued, so a body still waiting
    // after the delegate is gone does nothing.
    auto onMain = [alive](std::function<void()> body) {
        platform::DispatchQueue::main().async([alive, body = std::move(body)] {
            if (alive.lock()) body();
        });
    };
    updaterDelegate.onUserChoice = [this, onMain] { onMain([this] { refreshUpdateBadge(); }); };
    updaterDelegate.onUpdateFound = [this, onMain](const std::string& display, const std::string& build) {
        onMain([this, display, build] { handleUpdateFound(display, build); });
    };
    updaterDelegate.onNoUpdate = [this, onMain] { onMain([this] { handleUpdateCleared(); }); };
    updaterDelegate.onWillInstall = [this, onMain] { onMain([this] { handleUpdateCleared(); }); };
    updaterDelegate.onUpdateStaged = [this, onMain](const std::string& display) {
        onMain([this, display] { armIdleAutoInstall(display); });
    };
}

void AppDelegate::refreshUpdateBadge() {
    std::optional<std::string> skipped;
    if (updater) {
        // The first skipped version that is set wins; UpdateBadgeModel weighs it against the
        // pending update.
        skipped = updater->skippedVersion;
        if (!skipped) skipped = updater->skippedMajorVersion;
        if (!skipped) skipped = updater->skippedMajorSubreleaseVersion;
    }
    const bool visible = UpdateBadgeModel{pendingUpdateBuild, pendingUpdateDisplay, skipped}.shouldShow();
    updateBadgeVisible = visible;
    // While the ear animation runs it owns the image; stopEarAnimation applies updateBadgeVisible
    // when it ends.
    if (!baseLogo.isNull() && statusButton && !earTimer) {
        statusButton->setImage(visible && !badgedLogo.isNull() ? badgedLogo : baseLogo);
    }
    if (updateItem) {
        updateItem->hidden = !visible;
        if (visible && pendingUpdateDisplay) {
            updateItem->title = UIStrings::t(LKey::updateAvailableFmt, *pendingUpdateDisplay);
            updateItem->boldTitle = true;
        }
    }
    if (updateSeparator) updateSeparator->hidden = !visible;
}

void AppDelegate::handleUpdateFound(const std::string& display, const std::string& build) {
    pendingUpdateDisplay = display;
    pendingUpdateBuild = build;
    refreshUpdateBadge();
}

void AppDelegate::handleUpdateCleared() {
    pendingUpdateDisplay.reset();
    pendingUpdateBuild.reset();
    refreshUpdateBadge();
}

void AppDelegate::armIdleAutoInstall(const std::string& display) {
    // A newly staged update replaces the earlier timer, so only one is waiting.
    idleInstallTimer.reset();
    logLine("자동 업데이트 대기: v" + display + " 스테이징됨 — 유휴 10분 시 자동 적용");
    idleInstallTimer = std::make_unique<platform::RepeatingTimer>(
        platform::DispatchQueue::main(), kIdleInstallIntervalSec, weakly([this] {
            // No install block is left to run, so polling ends. When the app is merely busy, the
            // next check returns without stopping the timer and a later tick tries again.
            if (!updaterDelegate.pendingInstallBlock) {
                idleInstallTimer.reset();
                return;
            }
            if (!core.isQuiescent(kIdleInstallQuietSec)) return;
            logLine("자동 업데이트 적용: 유휴 10분 확인 — 재시작·설치");
            idleInstallTimer.reset();
            auto install = std::move(updaterDelegate.pendingInstallBlock);
            // A moved-from std::function has an unspecified state; clearing it makes the emptiness
            // test above reliable and keeps the block from running twice.
            updaterDelegate.pendingInstallBlock = nullptr;
            install();
        }));
}

}  // namespace qor
