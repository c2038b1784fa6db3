// The launch and navigation commands on a real X11 desktop with the Linux controls: the
// desktop's defaults come from xdg-settings and xdg-mime (small scripts on a test PATH), the
// applications from a real desktop-entry folder whose Exec lines start recorder programs, and
// the dispatcher hands every command's real result to the feedback.
#include "output/actions/nav_actions.h"

#include "output/actions/system_command_actions.h"
#include "output/command_dispatcher.h"
#include "output/command_feedback.h"
#include "output/excluded_apps_catalog.h"
#include "output/frontmost_app.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/speech_start_nav.h"
#include "output/text_typer.h"
#include "platform/desktop/linux_system_controls.h"
#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/process/process_runner.h"
#include "platform/workspace/desktop_entry.h"
#include "settings/settings.h"
#include "settings/ui_strings.h"
#include "support/fake_desktop_programs.h"
#include "support/log_capture.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"
#include "support/x11_test_peers.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

using testing::pumpUntil;

// The body runs under /bin/sh, and the mode is replaced with owner-only read, write and execute.
// Without the execute bit a lookup through PATH could not start the script.
void writeScript(const std::filesystem::path& path, const std::string& body) {
    testing::writeText(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Joins real parts into one chain: a command goes through the dispatcher to the system actions,
// which ask the answer scripts and the entry folder for an application and start a recorder
// program. The tests then compare what the recorder wrote with the Exec line of the expected
// entry.
class X11NavActionsTest : public testing::PlatformTest {
protected:
    // The order matters: the desktop is opened first, because the tracker is built on it, and the
    // tracker exists before the dispatcher receives it. A failed assertion here leaves the later
    // pointers null, which TearDown's resets tolerate.
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        const auto apps = data.path() / "applications";
        // The field codes are part of the test. With no file to open, %F disappears, so this entry
        // is expected to record "editor --new-window" with nothing after it.
        testing::writeText(apps / "org.example.Editor.desktop",
                           "[Desktop Entry]\nType=Application\nName=Example Editor\nExec=editor --new-window %F\n");
        testing::writeText(apps / "org.example.Mail.desktop",
                           "[Desktop Entry]\nType=Application\nName=Example Mail\nExec=mailer --compose %u\n");
        testing::writeText(apps / "org.example.Browser.desktop",
                           "[Desktop Entry]\nType=Application\nName=Example Browser\nExec=browser %u\n");
        // The desktop's defaults, as the user set them: one file per question, read with builtins
        // only (the test's PATH holds nothing else).
        writeScript(programs.bin() / "xdg-settings",
                    "[ \"$1 $2\" = 'get default-web-browser' ] && [ -f '" + (answers / "browser").string() +
                        "' ] && read -r id < '" + (answers / "browser").string() + "' && echo \"$id\"");
        // The script is called as "xdg-mime query default TYPE", so the third argument is the type
        // asked about. It exits with 4 for a type other than these two, and prints nothing when
        // the answer file is missing.
        writeScript(programs.bin() / "xdg-mime",
                    "case \"$3\" in text/plain) f='" + (answers / "editor").string() + "';; x-scheme-handler/mailto) f='" +
                        (answers / "mail").string() + "';; *) exit 4;; esac\n[ -f \"$f\" ] && read -r id < \"$f\" && echo \"$id\"");
        // The folder starts empty, so a test has no defaults at all until it calls setDefault.
        std::filesystem::create_directories(answers);

        desktop = platform::X11Desktop::open(fallback, xserver.displayName().c_str());
        ASSERT_NE(desktop, nullptr);
        // These installs hand over raw pointers to members of the fixture. TearDown has to take
        // each back before the members are destroyed.
        platform::Desktop::install(desktop.get());
        platform::SystemControls::install(&controls);
        platform::ProcessRunner::install(&runner);
        tracker = std::make_unique<FrontmostApp>(desktop.get());
        FrontmostApp::install(tracker.get());
        tracker->start();
        // The services hold plain pointers to fixture members, so the dispatcher built from them
        // must be gone before those members are.
        NavActions::Services nav;
        nav.registry = &registry;
        nav.speechStart = &speechStart;
        nav.apps = &installed;
        CommandDispatcher::Services services;
        services.actions = SystemCommandActions::create(nav);
        // The parser and the actions share one list of installed applications, so a name
        // recognised in speech and a name to launch are looked up in the same entries.
        services.parser.apps = &installed;
        services.frontmost = tracker.get();
        dispatcher = CommandDispatcher::create(TextTyper::create(), Settings{}, services);
        // Called with each command's result once it is done, which may be well after executeAsync
        // returned. run() waits for the first item to appear here.
        dispatcher->onCommandFinished = [this](const Command& command, bool acted) {
            finished.emplace_back(command.category + "." + command.action, acted);
        };
    }

    // Undoes SetUp from the user down to the used. The dispatcher goes first and the queue is
    // pumped while the desktop, the controls and the runner are still installed, so work already
    // queued still finds them. The global tracker pointer is cleared before the tracker itself is
    // destroyed.
    void TearDown() override {
        dispatcher.reset();
        pump();
        FrontmostApp::install(nullptr);
        tracker.reset();
        platform::ProcessRunner::install(nullptr);
        platform::SystemControls::install(nullptr);
        platform::Desktop::install(nullptr);
    }

    // The newline at the end is needed: the shell's read returns a failure when the input ends
    // before one, and the scripts' && would then skip the echo, as if no default were set.
    void setDefault(const char* question, const std::string& desktopID) {
        testing::writeText(answers / question, desktopID + "\n");
    }

    /// Runs one command through the dispatcher, moving the clock on while it waits for an
    /// application to come to the front; whether it acted.
    std::optional<bool> run(const std::string& category, const std::string& action, std::optional<std::string> argument) {
        Command command;
        command.category = category;
        command.action = action;
        command.argument = std::move(argument);
        // Results of an earlier command are dropped, so the front item can only come from a
        // command that finished after this point.
        finished.clear();
        dispatcher->executeAsync(command);
        // An empty optional means that nothing finished within the limit. It equals neither true
        // nor false, so a command that hangs fails a test that expects a refusal as well as one
        // that expects success.
        if (!pumpUntil([&] {
                advance(0.05);
                return !finished.empty();
            }, 30.0)) {
            return std::nullopt;
        }
        return finished.front().second;
    }

    testing::PrivateXServer xserver;
    // Declared ahead of the paths and environment values below because their initialisers read it.
    // Members are built in declaration order, so moving it down would use it before it exists.
    testing::TempDir data;
    std::filesystem::path answers = data.path() / "answers";
    // Points at a folder that the fixture does not create, which keeps the entries of the user who
    // runs the tests out of the results.
    testing::ScopedEnv dataHome{"XDG_DATA_HOME", (data.path() / "home").string()};
    // Applications are looked up in the "applications" folder below each data directory, so this
    // makes data/applications the one system-wide source.
    testing::ScopedEnv dataDirs{"XDG_DATA_DIRS", data.path().string()};
    // The programs that the Exec lines may start. "lxterm" is among them although no entry names
    // it, for the test of the chosen terminal.
    testing::FakeDesktopPrograms programs{{"editor", "mailer", "browser", "xdg-email", "terminal", "files", "lxterm"}};
    platform::SimulatedDesktop fallback;
    std::unique_ptr<platform::X11Desktop> desktop;
    platform::LinuxSystemControls controls;
    platform::PosixProcessRunner runner;
    std::unique_ptr<FrontmostApp> tracker;
    NavRegistry registry;
    SpeechStartNav speechStart;
    // The user's chosen terminal (Debian's alternatives link): none until a test makes one.
    std::filesystem::path terminalAlternative = data.path() / "usr/bin/x-terminal-emulator";
    // Takes the path of the link and not its target, so a test can create the link after the
    // fixture is built.
    platform::DesktopEntryAppSource entries{terminalAlternative};
    InstalledApps installed{&entries};
    std::shared_ptr<CommandDispatcher> dispatcher;
    std::vector<std::pair<std::string, bool>> finished;
};

TEST_F(X11NavActionsTest, NewNoteDocumentAndEmailOpenTheDesktopsDefaultApplications) {
    setDefault("editor", "org.example.Editor.desktop");
    setDefault("mail", "org.example.Mail.desktop");
    struct Case {
        const char* name;
        const char* argument;
        const char* started;
    };
    // Two names lead to one editor, since both stand for the text/plain default. The mail entry's
    // %u is filled with a bare "mailto:", which opens a message with no recipient.
    const Case cases[] = {
        {"new note: the default text editor", "notes", "editor --new-window\n"},
        {"new document: the default text editor", "textedit", "editor --new-window\n"},
        {"new email: the default mail client, composing", "mail", "mailer --compose mailto:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run("app", "launchReady", c.argument), true);
        // Compares with this turn's start alone, so a second program started by the same command
        // would fail the case too.
        EXPECT_EQ(programs.started(), c.started);
    }

    // Without a mailto handler xdg-email composes.
    std::filesystem::remove(answers / "mail");
    EXPECT_EQ(run("app", "launchReady", "mail"), true);
    // The answer file is gone, so the script reports no handler. The Mail entry is still
    // installed, yet it is not picked, as it was never more than the default.
    EXPECT_EQ(programs.started(), "xdg-email mailto:\n");
}

TEST_F(X11NavActionsTest, ANewTabGoesToTheDefaultBrowserOnceItIsInFront) {
    setDefault("browser", "org.example.Browser.desktop");
    // Not running: it starts, with a new tab of its own.
    EXPECT_EQ(run("app", "launchReady", "safari"), true);
    EXPECT_EQ(programs.started(), "browser \n");  // no address: a window of its own

    // Running and in front: Control-T, then Control-L for the address.
    testing::X11TextWindow browser(xserver.displayName(), "browser", "org.example.Browser", 8101);
    // The window's class is the entry's ID without ".desktop". That is how the tracker's front
    // application and the default browser are recognised as the same one.
    ASSERT_TRUE(browser.ok());
    browser.activate();
    // The tracker learns of the new front window through X events. Running the command before it
    // has caught up would test the case of a browser that is not in front.
    ASSERT_TRUE(pumpUntil([&] { return tracker->bundleID() == "org.example.Browser"; }, 120));
    EXPECT_EQ(run("app", "launchReady", "safari"), true);
    // The keys travel through the X server, so they arrive some time after the command has
    // finished. The comparison that follows also fixes their order.
    EXPECT_TRUE(pumpUntil([&] { return browser.shortcuts().size() == 2; }, 120));
    EXPECT_EQ(browser.shortcuts(), (std::vector<std::string>{"ctrl+t", "ctrl+l"}));

    // Running but another window stays in front (nothing raises it here): no keys, a failure.
    testing::X11TextWindow other(xserver.displayName(), "gedit", "Gedit", 8102);
    other.activate();
    ASSERT_TRUE(pumpUntil([&] { return tracker->bundleID() == "Gedit"; }, 120));
    const testing::LogCapture log;
    EXPECT_EQ(run("app", "launchReady", "safari"), false);
    EXPECT_TRUE(log.containsLine("내비 준비: 기본 브라우저 활성화 확인 실패 — Ctrl+T/Ctrl+L 생략(오입력 방지)"));
    // Still the two shortcuts from the step before, so this command added none.
    EXPECT_EQ(browser.shortcuts().size(), 2u);
    EXPECT_TRUE(other.shortcuts().empty()) << "the keys never land in another application";
}

TEST_F(X11NavActionsTest, WithoutDefaultsOrAnInstalledApplicationTheCommandsReportAFailure) {
    struct Case {
        const char* name;
        const char* category;
        const char* action;
        const char* argument;
        const char* line;
        std::string shown;  // the command's name in the "… did not work" feedback
    };
    // No answer file exists at this point, so the first three fail at the question for the
    // default, and the "Nowhere" cases fail at the search for an entry. "TextEdit" here and
    // "textedit" in the test above show that the case of the name does not matter.
    const Case cases[] = {
        {"new note without a default editor", "app", "launchReady", "notes",
         "기본 앱 없음: 텍스트 편집기 — 데스크톱이 지정한 앱이 없거나 설치되지 않음",
         UIStrings::t(LKey::cmdOpenTextEditorLinux)},
        {"new document without a default editor", "app", "launchReady", "TextEdit",
         "기본 앱 없음: 텍스트 편집기 — 데스크톱이 지정한 앱이 없거나 설치되지 않음",
         UIStrings::t(LKey::cmdOpenTextEditorLinux)},
        {"new tab without a default browser", "app", "launchReady", "safari",
         "기본 앱 없음: 웹 브라우저 — 데스크톱이 지정한 앱이 없거나 설치되지 않음",
         UIStrings::t(LKey::cmdOpenBrowserLinux)},
        {"an application that is not installed", "app", "launchReady", "Nowhere", "내비 준비: 설치된 앱 없음 — Nowhere",
         UIStrings::t(LKey::cmdAppLaunchArgFmt, "Nowhere")},
        {"opening it by name", "app", "launch", "Nowhere", "앱 열기 실패: 설치된 앱 없음 — Nowhere",
         UIStrings::t(LKey::cmdAppLaunchArgFmt, "Nowhere")},
        {"Siri", "system", "siri", nullptr, "시리 실행 실패: 이 데스크톱에는 없음", UIStrings::t(LKey::cmdSiri)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case: the first two expect the same line, and a shared one would
        // let the second pass on the first one's output.
        const testing::LogCapture log;
        // A null argument in the table becomes an absent one, not an empty string, as for the
        // command without a name.
        EXPECT_EQ(run(c.category, c.action, c.argument ? std::optional<std::string>(c.argument) : std::nullopt), false);
        EXPECT_TRUE(log.containsLine(c.line));
        Command command;
        command.category = c.category;
        command.action = c.action;
        if (c.argument) command.argument = c.argument;
        EXPECT_EQ(CommandFeedback::displayName(command), c.shown);
    }
    // The default names an entry that is not installed.
    setDefault("editor", "org.example.Gone.desktop");
    // The script does answer this time, but no entry file has that ID, so the command must fail
    // just as it does without an answer.
    EXPECT_EQ(run("app", "launchReady", "notes"), false);
}

// "open terminal", "open the browser" …: no application of that name is installed here, so the
// desktop's default of its kind opens, else the first entry of its category.
TEST_F(X11NavActionsTest, AKindOfApplicationSpokenOpensTheDesktopsDefaultOrTheFirstOfItsCategory) {
    const auto apps = data.path() / "applications";
    // Sorts before the other terminals but is marked NoDisplay, so choosing the first entry
    // without looking at that mark would start "terminal --old".
    testing::writeText(apps / "aaa-old.desktop", "[Desktop Entry]\nType=Application\nName=Old Term\nExec=terminal --old\n"
                                                 "NoDisplay=true\nCategories=System;TerminalEmulator;\n");
    testing::writeText(apps / "lxterminal.desktop", "[Desktop Entry]\nType=Application\nName=LXTerminal\n"
                                                    "Exec=terminal --lx\nCategories=GTK;System;TerminalEmulator;\n");
    // A second visible terminal, after LXTerminal in name and in file name, so the expected "--lx"
    // shows that the first of the category is taken.
    testing::writeText(apps / "xterm.desktop", "[Desktop Entry]\nType=Application\nName=XTerm\nExec=terminal --x\n"
                                               "Categories=System;TerminalEmulator;\n");
    testing::writeText(apps / "org.example.Files.desktop", "[Desktop Entry]\nType=Application\nName=Files\n"
                                                           "Exec=files --window %U\nCategories=System;FileManager;\n");
    // The Browser entry from SetUp has no Categories line, so this is the one entry that can
    // answer for a web browser. The same holds for Post beside Mail and for Pad beside Editor.
    testing::writeText(apps / "org.example.Web.desktop", "[Desktop Entry]\nType=Application\nName=Web\n"
                                                         "Exec=browser --web %u\nCategories=Network;WebBrowser;\n");
    testing::writeText(apps / "org.example.Post.desktop", "[Desktop Entry]\nType=Application\nName=Post\n"
                                                          "Exec=mailer --post %u\nCategories=Office;Email;\n");
    testing::writeText(apps / "org.example.Pad.desktop", "[Desktop Entry]\nType=Application\nName=Pad\n"
                                                         "Exec=editor --pad %F\nCategories=Utility;TextEditor;\n");
    struct Case {
        const char* spoken;
        const char* launchName;
        const char* started;
    };
    const Case cases[] = {
        {"open terminal", "Terminal", "terminal --lx\n"},
        {"open the web browser", "Safari", "browser --web\n"},
        {"open the file manager", "Finder", "files --window\n"},
        {"open mail", "Mail", "mailer --post\n"},
        {"텍스트 에디터 열어", "TextEdit", "editor --pad\n"},
    };
    // The desktop's own default comes first.
    setDefault("editor", "org.example.Editor.desktop");
    EXPECT_EQ(run("app", "launch", "TextEdit"), true);
    EXPECT_EQ(programs.started(), "editor --new-window\n");
    // With the default removed, the same "TextEdit" has to fall through to the category in the
    // loop below and start Pad instead of Editor.
    std::filesystem::remove(answers / "editor");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spoken);
        // Checks the way from speech to name separately from the launch, so a failure tells which
        // half broke. The Korean phrase must end at the same kind of name as the English ones.
        EXPECT_EQ(installed.match(c.spoken), c.launchName);
        EXPECT_EQ(run("app", "launch", c.launchName), true);
        EXPECT_EQ(programs.started(), c.started);
    }

    // The terminal the user chose with update-alternatives wins over the first of the
    // category, also when no entry runs it (Debian's lxterm), spoken or asked for by a go-to.
    std::filesystem::create_directories(data.path() / "etc/alternatives");
    std::filesystem::create_directories(terminalAlternative.parent_path());
    // Builds the chain of two links that update-alternatives keeps: usr/bin/x-terminal-emulator
    // leads to etc/alternatives/x-terminal-emulator, which leads to lxterm.
    std::filesystem::create_symlink(programs.bin() / "lxterm", data.path() / "etc/alternatives/x-terminal-emulator");
    std::filesystem::create_symlink(data.path() / "etc/alternatives/x-terminal-emulator", terminalAlternative);
    EXPECT_EQ(run("app", "launch", "Terminal"), true);
    EXPECT_EQ(programs.started(), "lxterm \n");
    // A switch to a terminal that is not running has to start it, by the same choice as the launch
    // above.
    EXPECT_EQ(run("app", "switch", "Terminal"), true);
    EXPECT_EQ(programs.started(), "lxterm \n");
}

TEST_F(X11NavActionsTest, AnApplicationThatIsNotRunningStartsFromItsEntryAndShowsItsName) {
    // A go-to whose application is not running starts it from its entry.
    registry.upsert(NavTarget{"notes app", "app", "org.example.Editor", "", std::nullopt});
    // The recorder exits without opening a window, so the go-to reports a failure even though the
    // program was started. The next line checks that start on its own.
    EXPECT_EQ(run("nav", "goto", "notes app"), false) << "nothing came to the front within the settling pause";
    EXPECT_EQ(programs.started(), "editor --new-window\n");
    // The excluded-applications list names it by its entry.
    EXPECT_EQ(ExcludedAppsCatalog::displayName("org.example.Editor"), "Example Editor");
    // An ID without an entry is shown as it is, so the list never has a blank name.
    EXPECT_EQ(ExcludedAppsCatalog::displayName("org.example.Unknown"), "org.example.Unknown");
}

}  // namespace
}  // namespace qor
