/*
 * Covers the parsing of the feed document and what the user gets to see of an update check. The
 * shell tests hand the delegate an updater built by UpdateFeed::actions for version 0.1.0, then
 * read the outcome from the alerts, the badge and the skipped version. FeedServer answers on a
 * thread of its own while the test's thread drives the check, and its counter tells whether a
 * request was really made. A manual check is expected to end in one alert, a timed one in a badge
 * alone.
 */
#include "app/update_feed.h"
#include "shell_test_support.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace qor {
namespace {

using testing::ShellTest;

/// A feed served on loopback by a real HTTP server; each request is counted.
class FeedServer {
public:
    FeedServer() {
        server.Get("/feed.json", [this](const httplib::Request&, httplib::Response& response) {
            ++requests;
            response.status = status;
            response.set_content(body, "application/json");
        });
        // The system picks a free port. Binding before the thread starts means url() is already
        // right when the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the loop runs would be lost and the join below would never return.
        while (!server.is_running()) std::this_thread::yield();
    }
    ~FeedServer() {
        // stop makes listen_after_bind return, which lets the join finish. Without the join,
        // destroying a thread that is still joinable would end the process.
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port) + "/feed.json"; }

    // Read by the handler at each request, so a test can change the answer between checks. Neither
    // body nor status is locked: change them only while no request is running.
    std::string body = R"({"items": [{"version": "0.1.0"}]})";
    int status = 200;
    // Atomic because the server's side raises it while the test's thread reads it.
    std::atomic<int> requests{0};

private:
    httplib::Server server;
    int port = 0;
    std::thread thread;
};

TEST(UpdateFeedTest, ParsesItsItemsAndNamesWhatIsWrong) {
    struct Case {
        const char* document;
        std::vector<std::pair<std::string, std::string>> items;  // display, build
        const char* error;                                       // nullptr: parsed
    };
    // In the second document four entries are dropped: a numeric version, a bare string, a missing
    // version and an empty one. Only "4" is left, and with no displayVersion it is shown by its
    // build. An empty list still counts as parsed, unlike a missing one.
    const Case cases[] = {
        {R"({"items": [{"version": "0.2.0", "displayVersion": "0.2 beta"}, {"version": "0.1.5"}]})",
         {{"0.2 beta", "0.2.0"}, {"0.1.5", "0.1.5"}}, nullptr},
        {R"({"items": [{"version": 3}, "x", {"displayVersion": "1"}, {"version": ""}, {"version": "4"}]})",
         {{"4", "4"}}, nullptr},
        {R"({"items": []})", {}, nullptr},
        {"<rss></rss>", {}, "the update feed is not a JSON object"},
        {R"([{"version": "1"}])", {}, "the update feed is not a JSON object"},
        {R"({"versions": []})", {}, "the update feed has no \"items\" list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const UpdateFeedResult result = UpdateFeed::parse(c.document);
        if (c.error) {
            EXPECT_FALSE(result.items);
            EXPECT_EQ(result.error, c.error);
            continue;
        }
        // Stops here when nothing was parsed, since the loop below dereferences the optional. The
        // comparison after it covers the order of the items too.
        ASSERT_TRUE(result.items);
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& item : *result.items) got.emplace_back(item.displayVersion, item.version);
        EXPECT_EQ(got, c.items);
    }
}

// The application's own updater wiring (UpdateFeed::actions, as application_main builds it),
// with the alerts of a real check recorded by the shell fixture.
class SoftwareUpdateTest : public ShellTest {
protected:
    void launchWithFeed(const std::string& url) {
        // Has to come before launch, which builds the delegate from these options.
        options.updater = UpdateFeed::actions(url, "0.1.0");
        launch();
    }
    // Needs a launched delegate. The pump lets queued work finish before the caller looks at the
    // results.
    void check() {
        delegate->updaterController()->checkForUpdates();
        pump();
    }
};

TEST_F(SoftwareUpdateTest, AManualCheckWithoutAFeedSaysSo) {
    launchWithFeed("");
    EXPECT_FALSE(delegate->updaterController()->hasAutomaticCheckTimer());
    // Capturing starts after the launch, so the launch's own lines stay out of the exact
    // comparison below.
    testing::LogCapture log;
    check();
    EXPECT_EQ(alerts, std::vector<std::string>({"No update feed is set for this build"}));
    EXPECT_EQ(log.lines(), std::vector<std::string>({"Updater: 업데이트 취소/오류 — no update feed is set for this build"}));
}

TEST_F(SoftwareUpdateTest, AManualCheckAlwaysAnswersInAWindow) {
    FeedServer feed;
    struct Case {
        const char* body;
        int status;
        int button;  // the user's answer to an update prompt
        std::string alert;
        std::optional<std::string> skipped;
        bool badge;
    };
    // Against the running 0.1.0, an equal or older item is no update. 0.2.0 wins over 0.1.10
    // because 2 is above 1 in the second place, and the alert names it by its displayVersion.
    // Button 0 leaves the badge on, while button 1 stores the build as skipped and shows no badge.
    const Case cases[] = {
        {R"({"items": [{"version": "0.1.0"}, {"version": "0.0.9"}]})", 200, 0, "You're up to date", std::nullopt, false},
        {R"({"items": [{"version": "0.2.0", "displayVersion": "0.2"}, {"version": "0.1.10"}]})", 200, 0,
         "Velmora Qor 0.2 is available", std::nullopt, true},
        {R"({"items": [{"version": "0.10.0"}]})", 200, 1, "Velmora Qor 0.10.0 is available", "0.10.0", false},
        {"oops", 200, 0, "The update check failed", std::nullopt, false},
        {"{}", 500, 0, "The update check failed", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        feed.body = c.body;
        feed.status = c.status;
        alerts.clear();
        std::string informative;
        // Holds references to this round's locals, which is fine because the alert is raised
        // inside check() below.
        answer = [&](ui::Alert& alert) {
            informative = alert.informativeText;
            return c.button;
        };
        launchWithFeed(feed.url());
        check();
        EXPECT_EQ(alerts, std::vector<std::string>({c.alert}));
        EXPECT_EQ(delegate->updaterController()->skippedVersion, c.skipped);
        EXPECT_EQ(delegate->isUpdateBadgeVisible(), c.badge);
        if (c.status == 500) {
            EXPECT_EQ(informative, "the update feed answered HTTP 500");
        }
        // Each case gets a fresh delegate. The row after the skipped 0.10.0 expects no skipped
        // version, so that state must not carry over.
        delegate.reset();
        pump();
    }
}

TEST_F(SoftwareUpdateTest, AnUnreachableFeedIsReportedWithItsCause) {
    // Relies on nothing listening on loopback port 1, so the connection fails before any HTTP
    // answer.
    launchWithFeed("http://127.0.0.1:1/feed.json");
    std::string informative;
    answer = [&](ui::Alert& alert) {
        informative = alert.informativeText;
        return 0;
    };
    check();
    EXPECT_EQ(alerts, std::vector<std::string>({"The update check failed"}));
    // rfind from position 0 gives 0 only when the text starts with this prefix. The cause after it
    // is left open.
    EXPECT_EQ(informative.rfind("the update feed could not be read: ", 0), 0u) << informative;
}

TEST_F(SoftwareUpdateTest, AutomaticChecksRunOnTheirTimerAndOnlyBadge) {
    FeedServer feed;
    feed.body = R"({"items": [{"version": "0.3.0"}]})";
    launchWithFeed(feed.url());
    EXPECT_TRUE(delegate->updaterController()->hasAutomaticCheckTimer());
    // 59 seconds bring no request and the 60th brings the first. The next is expected a day, 86400
    // seconds, later.
    advance(59.0);
    EXPECT_EQ(feed.requests.load(), 0);
    advance(1.0);
    EXPECT_EQ(feed.requests.load(), 1);
    EXPECT_TRUE(delegate->isUpdateBadgeVisible());
    EXPECT_TRUE(alerts.empty());  // a background check never interrupts the user
    advance(24.0 * 60.0 * 60.0);
    EXPECT_EQ(feed.requests.load(), 2);
    // Turning the setting off removes the timer at once, so another whole day leaves the count at
    // 2.
    delegate->updaterController()->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(delegate->updaterController()->hasAutomaticCheckTimer());
    advance(24.0 * 60.0 * 60.0);
    EXPECT_EQ(feed.requests.load(), 2);
}

}  // namespace
}  // namespace qor
