/*
 * Checks which programs the desktop file browser asks for when it shows an item or opens a folder,
 * without starting any. A scripted process runner is installed in place of the real one, records
 * each request and answers with a chosen exit status, so one table covers a file manager that
 * replies and one that does not. A relative path is checked apart from that, by the return value
 * alone.
 */
#include "platform/desktop/file_browser.h"

#include "platform/process/process_runner.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace qor {
namespace {

/// Records every program asked for; the file manager answers only when `fileManagerUp`.
class ScriptedRunner final : public platform::ProcessRunner {
public:
    explicit ScriptedRunner(bool up) : fileManagerUp(up) {}
    platform::ProcessResult run(const platform::ProcessRequest& request) override {
        std::lock_guard guard(lock);
        calls.push_back(request.arguments);
        // The executable goes in front of its arguments, so a call reads as one command line, such
        // as xdg-open followed by its URL.
        calls.back().insert(calls.back().begin(), request.executable);
        platform::ProcessResult result;
        result.launched = true;
        // Only dbus-send can fail, with status 1; launched stays true, so the fallback follows
        // from the exit status.
        result.exitStatus = request.executable == "dbus-send" && !fileManagerUp ? 1 : 0;
        return result;
    }
    // Returns a copy made under the lock, so the caller can compare it while run adds more.
    std::vector<std::vector<std::string>> made() {
        std::lock_guard guard(lock);
        return calls;
    }

private:
    bool fileManagerUp;
    std::mutex lock;
    std::vector<std::vector<std::string>> calls;
};

TEST(DesktopFileBrowserTest, AsksTheFileManagerAndFallsBackToTheFolderNeverTheFile) {
    struct Case {
        const char* name;
        bool fileManagerUp;
        bool select;
        std::vector<std::vector<std::string>> expected;
    };
    const std::vector<std::string> showItems = {
        "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1", "--type=method_call",
        "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
        "array:string:file:///tmp/a%2Cb/run.sh", "string:"};
    std::vector<std::string> showFolders = showItems;
    // Index 6 is the method and 7 the array. The comma in a,b is written %2C because dbus-send
    // splits array values at commas.
    showFolders[6] = "org.freedesktop.FileManager1.ShowFolders";
    showFolders[7] = "array:string:file:///tmp/a%2Cb";
    const Case cases[] = {
        {"item shown by the file manager", true, true, {showItems}},
        {"item without a file manager opens its folder", false, true, {showItems, {"xdg-open", "file:///tmp/a%2Cb"}}},
        {"folder opened by the file manager", true, false, {showFolders}},
        {"folder without a file manager", false, false, {showFolders, {"xdg-open", "file:///tmp/a%2Cb"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TestPlatform testPlatform;
        ScriptedRunner runner(c.fileManagerUp);
        platform::ProcessRunner::install(&runner);
        platform::DesktopFileBrowser browser;
        EXPECT_TRUE(c.select ? browser.showSelected("/tmp/a,b/run.sh") : browser.openFolder("/tmp/a,b"));
        testPlatform.pump();
        EXPECT_EQ(runner.made(), c.expected);
        // The runner ends with this turn of the loop, so the installed pointer is cleared first.
        platform::ProcessRunner::install(nullptr);
    }
}

TEST(DesktopFileBrowserTest, RelativePathsAreRefused) {
    platform::DesktopFileBrowser browser;
    EXPECT_FALSE(browser.showSelected("run.sh"));
    EXPECT_FALSE(browser.openFolder(""));
}

}  // namespace
}  // namespace qor
