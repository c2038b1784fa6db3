/*
 * Tests start at login from the switch down to the autostart entry on disk, under a temporary home
 * folder. LaunchAtLogin works on the login item installed as the service, so a test first installs
 * one with a chosen program path and install prefix, then looks at the returned bool, the entry
 * file and the log. Two tests without the fixture check the entry's text and let GLib launch the
 * program it names. The last two cover the applier, whose requests wait on a serial queue until
 * pump runs them.
 */
#include "settings/launch_at_login.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/login_item/login_item.h"
#include "platform/process/process_runner.h"
#include "platform/workspace/app_bundle.h"
#include "support/log_capture.h"
#include "support/test_platform.h"
#include "support/test_paths.h"
#include "support/x11_real_clients.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>

namespace qor {
namespace {

using platform::LoginItemService;
using platform::LoginItemStatus;
using platform::XdgAutostartLoginItem;

bool hasLine(const std::vector<std::string>& lines, const std::string& prefix) {
    // rfind with position 0 matches at the start of the line only, so a log line may carry more
    // text after `prefix`.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

/// The real XDG autostart layer over a temporary HOME, installed as the login-item service.
class LaunchAtLoginTest : public testing::PlatformTest {
protected:
    // Makes `executable` the program that would be registered. The path is just text here: the
    // fixture creates no program at it. The service receives a plain pointer, so `item` has to
    // keep the object alive while it is installed.
    void useCopyAt(const std::string& executable) {
        item = std::make_unique<XdgAutostartLoginItem>(executable, "/opt/velmora");
        LoginItemService::install(item.get());
    }
    // Runs before the fixture's members are destroyed, so the service never holds a pointer to a
    // dead item.
    void TearDown() override { LoginItemService::install(nullptr); }

    std::filesystem::path entry() const { return home() / ".config" / "autostart" / "velmora-qor.desktop"; }

    std::unique_ptr<XdgAutostartLoginItem> item;
};

TEST_F(LaunchAtLoginTest, AnInstalledCopyRegistersAnAutostartEntry) {
    useCopyAt("/opt/velmora/bin/velmora-qor");
    testing::LogCapture log;
    EXPECT_TRUE(LaunchAtLogin::enable());
    EXPECT_EQ(item->status(), LoginItemStatus::enabled);
    const std::string text = testing::readText(entry());
    // The closing quote and the newline are part of the match, so nothing may follow the path on
    // the Exec line.
    EXPECT_NE(text.find("Exec=\"/opt/velmora/bin/velmora-qor\"\n"), std::string::npos);
    EXPECT_TRUE(hasLine(log.lines(), "로그인 시 자동 실행: 등록 성공 (status=enabled)"));
    EXPECT_TRUE(LaunchAtLogin::disable());
    // Disabling removes the file; it does not leave an entry marked as hidden behind.
    EXPECT_FALSE(platform::FileSystem::exists(entry()));
    EXPECT_TRUE(hasLine(log.lines(), "로그인 시 자동 실행: 해제 성공 (status=notRegistered)"));
}

TEST_F(LaunchAtLoginTest, ACopyOutsideTheInstallPrefixNeverRegisters) {
    const std::string downloads = (home() / "Downloads" / "velmora-qor").string();
    useCopyAt(downloads);
    testing::LogCapture log;
    EXPECT_FALSE(LaunchAtLogin::enable());
    EXPECT_FALSE(platform::FileSystem::exists(entry()));
    EXPECT_TRUE(hasLine(log.lines(), "자동 실행 등록 건너뜀: 설치본 아님(" + downloads + ")"));
    // A folder whose name only starts like the prefix is outside it.
    XdgAutostartLoginItem lookalike("/opt/velmora-old/bin/velmora-qor", "/opt/velmora");
    EXPECT_FALSE(lookalike.isInstalledCopy());
}

TEST_F(LaunchAtLoginTest, SyncActsOnlyOnAMismatchAndQuietCasesLogNothing) {
    useCopyAt("/opt/velmora/bin/velmora-qor");
    {
        // Each capture lives in its own block, so the registration made between the two blocks,
        // which may log, falls into neither.
        testing::LogCapture log;
        EXPECT_TRUE(LaunchAtLogin::disable());  // not registered: nothing to do
        EXPECT_TRUE(log.lines().empty());
    }
    LaunchAtLogin::sync(true);
    EXPECT_EQ(item->status(), LoginItemStatus::enabled);
    {
        testing::LogCapture log;
        // The wanted state already holds, so sync has nothing to do, and enable still reports
        // success without registering again.
        LaunchAtLogin::sync(true);
        EXPECT_TRUE(LaunchAtLogin::enable());
        EXPECT_TRUE(log.lines().empty());
    }
    LaunchAtLogin::sync(false);
    EXPECT_EQ(item->status(), LoginItemStatus::notRegistered);
}

TEST_F(LaunchAtLoginTest, TheInstallCommandPutsTheApplicationWhereStartAtLoginTakesIt) {
    // The README's install command, run for real into a staging folder in place of the root.
    const std::filesystem::path prefix = XdgAutostartLoginItem::configuredInstallPrefix();
    // The staged paths below are formed by stripping the root from paths under this prefix, which
    // calls for an absolute one.
    ASSERT_TRUE(prefix.is_absolute()) << prefix;
    const testing::TempDir stage;
    platform::ProcessRequest install;
    install.executable = testing::cmakeCommand();
    install.arguments = {"--install", testing::buildFolder()};
    // CMake puts DESTDIR in front of the absolute install path: with a stage at /tmp/s, a file
    // meant for /opt/x lands in /tmp/s/opt/x, and the real prefix is left untouched.
    install.environment["DESTDIR"] = stage.path().string();
    install.timeoutSec = 600;
    platform::PosixProcessRunner runner;
    const platform::ProcessResult installed = runner.run(install);
    ASSERT_TRUE(installed.succeeded()) << installed.standardOutput << installed.standardError;
    const std::filesystem::path app = prefix / "bin" / "velmora-qor-app";
    for (const std::filesystem::path& program : {prefix / "bin" / "velmora-qor", app}) {
        SCOPED_TRACE(program.string());
        // relative_path drops the leading slash. Without that, joining would discard the stage,
        // because an absolute right-hand side replaces the left: "/tmp/s" / "/opt/x" is "/opt/x".
        const std::filesystem::path staged = stage.path() / program.relative_path();
        EXPECT_TRUE(std::filesystem::is_regular_file(staged));
        EXPECT_EQ(::access(staged.c_str(), X_OK), 0);
    }
    // The data files are under share/, where the installed executables look for them.
    const std::filesystem::path data = stage.path() / (prefix / "share" / "velmora-qor").relative_path();
    // The staged program path goes in and the staged data folder must come out, so the lookup has
    // to start from the program's own location and not from the configured prefix.
    EXPECT_EQ(platform::AppBundle::resourceFolderFor(stage.path() / app.relative_path()), data);
    for (const char* file : {"commands/commands.en.json", "integrations/claude-code/.claude-plugin/marketplace.json",
                             "integrations/claude-code/plugins/velmora/hooks/hooks.json"}) {
        EXPECT_TRUE(std::filesystem::is_regular_file(data / file)) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(stage.path() / (prefix / "bin" / "resources").relative_path()));

    // The application started from there is the installed copy: its switch registers it.
    item = std::make_unique<XdgAutostartLoginItem>(app, prefix);
    // The item was given the final path, not the staged one, so the entry must name the place
    // where the program will be after a real install.
    LoginItemService::install(item.get());
    EXPECT_TRUE(LaunchAtLogin::enable());
    EXPECT_NE(testing::readText(entry()).find("Exec=\"" + app.string() + "\"\n"), std::string::npos);
    EXPECT_TRUE(LaunchAtLogin::disable());

    // The build's own copy, as scripts/run starts it, is not.
    item = std::make_unique<XdgAutostartLoginItem>(testing::qtAppExecutable(), prefix);
    LoginItemService::install(item.get());
    testing::LogCapture log;
    EXPECT_FALSE(LaunchAtLogin::enable());
    EXPECT_TRUE(hasLine(log.lines(), std::string("자동 실행 등록 건너뜀: 설치본 아님(") + testing::qtAppExecutable() + ")"));
    EXPECT_FALSE(platform::FileSystem::exists(entry()));
}

TEST_F(LaunchAtLoginTest, AnEntrySwitchedOffByTheSessionCountsAsNeedingApproval) {
    useCopyAt("/opt/velmora/bin/velmora-qor");
    // The file exists, but Hidden=true tells the session to treat it as deleted. That must be told
    // apart from having no entry at all, which is notRegistered.
    testing::writeText(entry(), "[Desktop Entry]\nType=Application\nExec=velmora-qor\nHidden=true\n");
    EXPECT_EQ(item->status(), LoginItemStatus::requiresApproval);
    LaunchAtLogin::sync(true);  // tried again, and written afresh
    EXPECT_EQ(item->status(), LoginItemStatus::enabled);
}

TEST(XdgAutostartEntryTest, ExecQuotesPathsSoTheyNameOneProgram) {
    struct Case {
        std::string path;
        std::optional<std::string> exec;  // none: the rules cannot carry the path
    };
    // Two layers of escaping meet in these strings. An entry's value is first unescaped as a
    // string, then unquoted as a command line, so a "$" needs a backslash for the second layer and
    // that backslash must be doubled for the first. The file therefore holds two backslashes
    // before "$HOME", which the C++ literal spells as four. The doubled percent sign is the entry
    // format's way to write a single one.
    const Case cases[] = {
        {"/opt/velmora/bin/velmora-qor", "Exec=\"/opt/velmora/bin/velmora-qor\"\n"},
        {"/opt/my apps/velmora-qor", "Exec=\"/opt/my apps/velmora-qor\"\n"},
        {"/opt/$HOME/v", "Exec=\"/opt/\\\\$HOME/v\"\n"},
        {"/opt/a\"b/v", "Exec=\"/opt/a\\\\\"b/v\"\n"},
        // A field code would be replaced by the session ("%f" by a file name); the shell runs a
        // program whose path has one.
        {"/opt/100%/bin/velmora-qor", "Exec=\"/bin/sh\" -c \"exec \\\\\"\\\\$0\\\\\"\" \"/opt/100%%/bin/velmora-qor\"\n"},
        {"/opt/%f/v", "Exec=\"/bin/sh\" -c \"exec \\\\\"\\\\$0\\\\\"\" \"/opt/%%f/v\"\n"},
        {"/opt/velmora\nX-Injected=true/v", std::nullopt},
        {"/opt/a\tb/v", std::nullopt},
        {"/opt/\xff\xfe/v", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::optional<std::string> text = XdgAutostartLoginItem::entryText(c.path);
        // A mismatch ends the test here, so `text` holds a value below whenever `c.exec` does.
        ASSERT_EQ(text.has_value(), c.exec.has_value()) << text.value_or("");
        if (c.exec) {
            EXPECT_NE(text->find(*c.exec), std::string::npos) << *text;
        }
    }
}

// GNOME's session starts an autostart entry through GLib: the entry for a program whose path
// holds "%" (and one with a blank and a quote) is one GLib accepts and launches as that program.
TEST(XdgAutostartEntryTest, GLibLaunchesTheProgramOfEveryEntryWritten) {
    // The names cover a percent sign before a blank, quotes with a dollar sign, and a bare field
    // code.
    for (const char* folderName : {"100% ready", "a \"quoted\" $HOME", "%f"}) {
        SCOPED_TRACE(folderName);
        testing::TempDir dir;
        const std::filesystem::path folder = dir.path() / folderName;
        std::filesystem::create_directories(folder);
        const std::filesystem::path program = folder / "velmora-qor";
        const std::filesystem::path ran = dir.path() / "ran";
        // The script writes down the path it was started by. `ran` lies beside the oddly named
        // folder, not in it, so the special characters never enter the script's own quoting.
        testing::writeText(program, "#!/bin/sh\necho \"$0\" > '" + ran.string() + "'\n");
        // A script can be started directly only if it has the execute bit.
        ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
        const std::optional<std::string> text = XdgAutostartLoginItem::entryText(program);
        ASSERT_TRUE(text.has_value());
        const std::filesystem::path entry = dir.path() / "velmora-qor.desktop";
        testing::writeText(entry, *text);
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
        ASSERT_NE(info, nullptr) << "GLib refused the entry:\n" << *text;
        GError* error = nullptr;
        const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
        // Released before the assertion, which returns from the test on failure and would
        // otherwise leak the object.
        g_object_unref(info);
        ASSERT_TRUE(launched) << (error ? error->message : "");
        // The launch returns once the child is started, not when it has finished, so the file has
        // to be waited for. The newline comes from echo.
        EXPECT_TRUE(testing::waitForFileText(ran.string(), program.string() + "\n", 60, {}));
    }
}

TEST_F(LaunchAtLoginTest, ACopyWhosePathAnEntryCannotCarryIsNotRegisteredWithOneLine) {
    // Written unescaped, the line break would end the Exec line and turn the rest of the path into
    // a key of its own.
    useCopyAt("/opt/velmora/bin\nHidden=true/velmora-qor");
    testing::LogCapture log;
    EXPECT_FALSE(LaunchAtLogin::enable());
    EXPECT_FALSE(platform::FileSystem::exists(entry()));
    EXPECT_EQ(item->status(), LoginItemStatus::notRegistered);
    const auto lines = log.lines();
    // One line in total, although the path contains a line break: the message shows that byte as
    // \x0a.
    ASSERT_EQ(lines.size(), 1u) << log.text();
    EXPECT_EQ(lines[0],
              "로그인 시 자동 실행: 등록 실패 — the program's path cannot be written in an autostart entry (a control "
              "character or text that is not UTF-8): /opt/velmora/bin\\x0aHidden=true/velmora-qor");
}

TEST_F(LaunchAtLoginTest, OnlyTheNewestOfQuickRequestsAppliesAndReports) {
    std::vector<bool> applied;
    bool state = false;
    // The applier gets the queue, a function that applies a state and returns the resulting one,
    // and a function that reads the state. Both functions capture locals by reference, so those
    // must outlive the pump below.
    auto applier = LaunchAtLoginApplier::make(
        platform::DispatchQueue::serial("com.velmora.qor.launch-at-login"),
        [&](bool desired) {
            applied.push_back(desired);
            state = desired;
            return state;
        },
        [&] { return state; });
    std::vector<std::pair<int, bool>> completions;
    applier->request(true, [&](bool enabled) { completions.emplace_back(1, enabled); });
    // Made before the queue has run, so it replaces the request above: the first state is never
    // applied and its completion is never called. A caller therefore cannot count on hearing back
    // from each request.
    applier->request(false, [&](bool enabled) { completions.emplace_back(2, enabled); });
    std::optional<bool> effective;
    applier->readEffective([&](bool enabled) { effective = enabled; });
    pump();
    EXPECT_EQ(applied, std::vector<bool>({false}));
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0], std::make_pair(2, false));
    EXPECT_EQ(effective, std::optional<bool>(false));
}

TEST_F(LaunchAtLoginTest, ARequestWhoseApplierIsGoneDoesNothing) {
    int applies = 0;
    auto applier = LaunchAtLoginApplier::make(platform::DispatchQueue::serial("com.velmora.qor.launch-at-login"),
                                              [&](bool) { return ++applies > 0; }, [] { return false; });
    bool reported = false;
    applier->request(true, [&](bool) { reported = true; });
    // Drops the test's reference while the request is still queued. The queued work must not keep
    // the applier alive, or the pump would still apply the state and report it.
    applier.reset();
    pump();
    EXPECT_EQ(applies, 0);
    EXPECT_FALSE(reported);
}

}  // namespace
}  // namespace qor
