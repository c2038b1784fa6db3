#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

/// The software-update component of this host: a stand-in that never downloads or runs
/// anything itself. Its feed (what a check finds) and its installer are injected; without them
/// a check finds nothing. It keeps the version the user chose to skip, under the three skip
/// values a real component stores.
/// Queue: main.
class StandardUpdaterController final {
public:
    struct Actions {
        /// Reads the feed; nothing when it cannot be read (reported as an aborted check).
        std::function<std::optional<std::vector<UpdateItem>>()> readFeed;
        /// Installs a staged update and relaunches; absent: an update is never staged.
        std::function<void(const UpdateItem&)> install;
        /// Asks the user about a found update; absent: the choice is "later".
        std::function<UpdateChoice(const UpdateItem&)> askUser;
        std::optional<std::string> feedURL;  // the build setting; absent: not configured
        std::string currentVersion = "0";   // builds greater than this are updates
    };

    StandardUpdaterController(UpdaterLoggerDelegate& delegate, Actions actions);

    void startUpdater();
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyChecksForUpdates() const { return automaticChecks; }
    /// The user-initiated check: reads the feed, reports to the delegate and, for an update the
    /// user agrees to install, stages it.
    void checkForUpdates();

    const std::optional<std::string>& feedURL() const { return configuredActions.feedURL; }
    /// The three skip values, in the order the shell reads them.
    std::optional<std::string> skippedVersion;
    std::optional<std::string> skippedMajorVersion;
    std::optional<std::string> skippedMajorSubreleaseVersion;

private:
    UpdaterLoggerDelegate& delegate;
    Actions configuredActions;
    bool started = false;
    bool automaticChecks = false;
};

}  // namespace qor
