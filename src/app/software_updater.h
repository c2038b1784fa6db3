#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qor::platform {
class DispatchWorkItem;
class RepeatingTimer;
}  // namespace qor::platform

namespace qor {

/// One update of the feed: its display version ("1.4.2") and its version (the build, "142").
struct UpdateItem {
    std::string displayVersion;
    std::string version;
};

/// Whether the update badge shows: a pending build that is not empty and not the skipped one.
/// The display version takes no part in the decision.
/// Queue: a plain value.
struct UpdateBadgeModel {
    std::optional<std::string> pendingBuild;
    std::optional<std::string> pendingDisplay;
    std::optional<std::string> skippedVersion;

    bool shouldShow() const;
};

/// The user's answer to the update prompt.
enum class UpdateChoice { skip, install, dismiss };

/// The update component's delegate: logs every event and forwards the ones the shell acts on.
/// Events may arrive on any queue; the line is written there, and the staged install action is
/// handed over on the main queue. The callbacks are set once at launch by the shell.
/// Queue: events any; fields main.
class UpdaterLoggerDelegate final {
public:
    std::function<void(const std::string& display, const std::string& build)> onUpdateFound;
    std::function<void()> onNoUpdate;
    std::function<void()> onWillInstall;
    std::function<void()> onUserChoice;
    /// The component's install-now action of a staged update; main queue only.
    std::function<void()> pendingInstallBlock;
    std::function<void(const std::string& display)> onUpdateStaged;

    void didFinishLoadingFeed(const std::string& formatName, std::size_t itemCount);
    void didFindValidUpdate(const UpdateItem& item);
    void didNotFindUpdate();
    void willInstallUpdate(const UpdateItem& item);
    void userDidMakeChoice(UpdateChoice choice, const UpdateItem& item);
    void didAbortWithError(const std::string& description);
    /// Accepts installation at quit (answers true at once) and, on the main queue, keeps
    /// `immediateInstall` in `pendingInstallBlock` (replacing an earlier one) and reports the
    /// staging.
    bool willInstallUpdateOnQuit(const UpdateItem& item, std::function<void()> immediateInstall);

private:
    // The main-queue hand-over checks it, so a delegate gone by then is left alone.
    std::shared_ptr<void> lifetime = std::make_shared<int>(0);
};

/// The first text of every update log line, before the event's own text.
inline constexpr const char* kUpdaterLogPrefix = "Updater: ";

/// What reading the feed gave: its items, or why there are none.
struct UpdateFeedResult {
    UpdateFeedResult() = default;
    UpdateFeedResult(std::optional<std::vector<UpdateItem>> feedItems) : items(std::move(feedItems)) {}
    static UpdateFeedResult failure(std::string why) {
        UpdateFeedResult result;
        result.error = std::move(why);
        return result;
    }

    std::optional<std::vector<UpdateItem>> items;  // absent: the feed could not be read
    std::string error;                             // why, when absent
};

/// How a user-initiated check ended when it did not find an update to offer.
enum class UpdateCheckOutcome { upToDate, noFeed, failed };

/// The software-update component of this host: it never downloads or runs anything itself.
/// Its feed reader (what a check finds) and its installer are injected. Checks read the feed on
/// a global queue and report on the main queue; automatic checks run on a timer while a feed is
/// configured, and only badge what they find. A user-initiated check always answers the user:
/// the found update in the update prompt, otherwise up to date, no feed or the error. It keeps
/// the version the user chose to skip, under the three skip values a real component stores.
/// Queue: main.
class StandardUpdaterController final {
public:
    struct Actions {
        /// Reads the feed (on a global queue); no items when it cannot be read (reported as an
        /// aborted check). Absent: this build has no update feed.
        std::function<UpdateFeedResult()> readFeed;
        /// Installs a staged update and relaunches; absent: an update is never staged.
        std::function<void(const UpdateItem&)> install;
        /// Asks the user about a found update; absent: an alert offering to skip the version or
        /// to be reminded later.
        std::function<UpdateChoice(const UpdateItem&)> askUser;
        /// Tells the user how a user-initiated check ended without an update to offer (with the
        /// error's text for `failed`); absent: an alert.
        std::function<void(UpdateCheckOutcome, const std::string& detail)> tellUser;
        std::optional<std::string> feedURL;  // the build setting; absent: not configured
        std::string currentVersion = "0";   // builds greater than this are updates
    };

    /// The first automatic check after start, then one a day, as the usual update components do.
    static constexpr double kFirstAutomaticCheckSec = 60.0;
    static constexpr double kAutomaticCheckIntervalSec = 24.0 * 60.0 * 60.0;

    StandardUpdaterController(UpdaterLoggerDelegate& delegate, Actions actions);
    ~StandardUpdaterController();

    void startUpdater();
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyChecksForUpdates() const { return automaticChecks; }
    /// Whether automatic checks are scheduled (on, started, and a feed configured).
    bool hasAutomaticCheckTimer() const { return automaticTimer != nullptr; }
    /// The user-initiated check: reads the feed, reports to the delegate, answers the user and,
    /// for an update the user agrees to install, stages it. A check already running is joined.
    void checkForUpdates();

    const std::optional<std::string>& feedURL() const { return configuredActions.feedURL; }
    /// The three skip values, in the order the shell reads them.
    std::optional<std::string> skippedVersion;
    std::optional<std::string> skippedMajorVersion;
    std::optional<std::string> skippedMajorSubreleaseVersion;

private:
    void check(bool userInitiated);
    void finishCheck(const UpdateFeedResult& result, bool userInitiated);
    void scheduleAutomaticChecks();
    void tell(UpdateCheckOutcome outcome, const std::string& detail);
    UpdateChoice ask(const UpdateItem& item);

    UpdaterLoggerDelegate& delegate;
    Actions configuredActions;
    bool started = false;
    bool automaticChecks = false;
    bool checking = false;
    bool userWaiting = false;  // a user-initiated check is waiting for the running read
    std::unique_ptr<platform::RepeatingTimer> automaticTimer;
    std::shared_ptr<platform::DispatchWorkItem> firstAutomaticCheck;
    std::shared_ptr<void> lifetime = std::make_shared<int>(0);
};

}  // namespace qor
