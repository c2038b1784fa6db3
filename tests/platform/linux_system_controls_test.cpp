#include "platform/desktop/linux_system_controls.h"

#include "platform/desktop/simulated_desktop.h"
#include "platform/desktop/x11_desktop.h"
#include "platform/desktop/x11_screenshot.h"
#include "platform/image/png_writer.h"
#include "platform/process/process_runner.h"
#include "platform/sound/pulse_volume.h"
#include "platform/workspace/desktop_entry.h"
#include "support/fake_desktop_programs.h"
#include "support/real_servers.h"
#include "support/scoped_env.h"
#include "support/test_platform.h"
#include "support/x11_test_peers.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <future>
#include <sys/wait.h>
#include <unistd.h>

namespace qor::platform {
namespace {

using testing::ScopedEnv;

using testing::PlatformTest;

// The script gets a shebang and execute permission, since execvp-style lookup on the PATH only
// starts files that are executable. The body may span several lines; its last line becomes the
// exit status unless it calls exit itself.
void writeScript(const std::filesystem::path& path, const std::string& body) {
    testing::writeText(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// ---- Desktop entries ----

TEST(DesktopEntryTest, ReadsTheMainGroupAndListsOnlyLaunchableApplications) {
    // The expected fields of one parsed text. An absent key is expected as an empty string or
    // false, not as an error.
    struct Case {
        const char* text;
        const char* name;
        const char* exec;
        bool terminal;
        bool listed;
    };
    // Only keys inside [Desktop Entry] count: Htop keeps its own Name and Exec although a later
    // action group sets both again, and the last text yields nothing because its Name stands
    // before any group. Name[de] does not replace the plain Name. Hidden and NoDisplay entries are
    // still parsed in full and merely lose the listed flag.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=Firefox ESR\nName[de]=Feuerfuchs\nExec=firefox-esr %u\n", "Firefox ESR",
         "firefox-esr %u", false, true},
        {"# comment\n[Desktop Entry]\nType=Application\nName=Htop\nExec=htop\nTerminal=true\n"
         "[Desktop Action New]\nName=Other\nExec=other\n",
         "Htop", "htop", true, true},
        {"[Desktop Entry]\nType=Application\nName=Helper\nExec=helper\nNoDisplay=true\n", "Helper", "helper", false, false},
        {"[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.com\n", "Site", "", false, false},
        {"[Desktop Entry]\nType=Application\nName=Gone\nExec=gone\nHidden=true\n", "Gone", "gone", false, false},
        {"Name=Outside\n[Other]\nExec=x\n", "", "", false, false},
    };
    for (const Case& c : cases) {
        // The text is attached to each failure message, because the loop's line numbers alone
        // would not tell which case failed.
        SCOPED_TRACE(c.text);
        const DesktopEntry entry = parseDesktopEntry(c.text);
        EXPECT_EQ(entry.name, c.name);
        EXPECT_EQ(entry.exec, c.exec);
        EXPECT_EQ(entry.terminal, c.terminal);
        EXPECT_EQ(entry.listed, c.listed);
    }
}

TEST(DesktopEntryTest, ExecBecomesAnArgumentVectorNeverAShellLine) {
    struct Case {
        const char* exec;
        std::vector<std::string> arguments;
    };
    // Field codes vanish when there is nothing to fill them, and %% turns into one percent sign.
    // Only double quotes group words: the single quotes, semicolon and $HOME come through as
    // literal characters, so 'rm -rf ~'; ends up as three arguments. An unclosed double quote
    // gives an empty vector, the same result as an empty line, which callers can treat as nothing
    // to start.
    const Case cases[] = {
        {"firefox-esr %u", {"firefox-esr"}},
        {"gimp-2.10 %U --new-instance", {"gimp-2.10", "--new-instance"}},
        {"\"/opt/My App/run\" --flag \"a \\\"quoted\\\" word\"", {"/opt/My App/run", "--flag", "a \"quoted\" word"}},
        {"app --rate=100%% %i %c %k", {"app", "--rate=100%"}},
        {"sh -c 'rm -rf ~'; echo $HOME", {"sh", "-c", "'rm", "-rf", "~';", "echo", "$HOME"}},
        {"broken \"unclosed", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(desktopExecArguments(c.exec), c.arguments);
    }
    // An address for the file and address codes stays one argument, whatever it holds.
    EXPECT_EQ(desktopExecArguments("thunderbird -compose %u", "mailto:"),
              (std::vector<std::string>{"thunderbird", "-compose", "mailto:"}));
    // A code in the middle of an argument is filled in place. The space and semicolon of the
    // address do not split it, and %i still disappears, so two arguments remain.
    EXPECT_EQ(desktopExecArguments("mail --to=%U %i", "mailto:a b;c"),
              (std::vector<std::string>{"mail", "--to=mailto:a b;c"}));
}

// Both XDG variables point below the temporary folder, so entries installed on the machine cannot
// satisfy a lookup.
TEST(DesktopEntryTest, AnEntryIsFoundByItsDesktopIdSubFolderOrWindowClass) {
    testing::TempDir dir;
    const ScopedEnv dataHome("XDG_DATA_HOME", (dir.path() / "home").string());
    const ScopedEnv dataDirs("XDG_DATA_DIRS", (dir.path() / "system").string());
    const auto user = dir.path() / "home/applications/editor.desktop";
    const auto shadowed = dir.path() / "system/applications/editor.desktop";
    const auto nested = dir.path() / "system/applications/kde4/kate.desktop";
    const auto classed = dir.path() / "system/applications/org.telegram.desktop.desktop";
    // These three files have identical contents, so only the returned path can show which one was
    // found.
    for (const auto& file : {user, shadowed, nested})
        testing::writeText(file, "[Desktop Entry]\nType=Application\nName=X\nExec=x\n");
    testing::writeText(classed, "[Desktop Entry]\nType=Application\nName=Telegram\nExec=t\nStartupWMClass=TelegramDesktop\n");
    struct Case {
        const char* id;
        std::optional<std::filesystem::path> entry;
    };
    // A sub-folder is joined to the file name with a dash, so applications/kde4/kate.desktop
    // answers to kde4-kate. The id ../applications/editor would reach an existing file if it were
    // simply appended to the folder, yet it must find nothing: an id is a name and not a path.
    const Case cases[] = {
        {"editor", user},  // the user's own entry first
        {"editor.desktop", user},
        {"kde4-kate", nested},
        {"TelegramDesktop", classed},
        {"org.telegram.desktop", classed},  // a desktop id (Wayland's app_id) that ends in ".desktop"
        {"org.telegram.desktop.desktop", classed},
        {"EDITOR", user},
        {"", std::nullopt},
        {"../applications/editor", std::nullopt},
        {"none", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(findDesktopEntry(c.id), c.entry);
    }
}

TEST(DesktopEntryTest, TheAppSourceListsEntriesOfTheXdgFolders) {
    testing::TempDir dir;
    const ScopedEnv dataHome("XDG_DATA_HOME", (dir.path() / "home").string());
    // The second folder is never created. It still has to appear among the application folders,
    // while listing it has to fail.
    const ScopedEnv dataDirs("XDG_DATA_DIRS", (dir.path() / "system").string() + ":" + (dir.path() / "missing").string());
    testing::writeText(dir.path() / "home/applications/editor.desktop",
                       "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=editor\n");
    testing::writeText(dir.path() / "system/applications/kde/calc.desktop",
                       "[Desktop Entry]\nType=Application\nName=Calculator\nExec=calc\n");
    testing::writeText(dir.path() / "system/applications/daemon.desktop",
                       "[Desktop Entry]\nType=Application\nName=Daemon\nExec=d\nNoDisplay=true\n");
    testing::writeText(dir.path() / "system/applications/readme.txt", "not an entry");
    DesktopEntryAppSource source;
    EXPECT_EQ(source.applicationFolders(),
              (std::vector<std::filesystem::path>{dir.path() / "home/applications", dir.path() / "system/applications",
                                                  dir.path() / "missing/applications"}));
    // Listing covers one level: kde comes back as a directory and calc.desktop inside it does not
    // appear.
    auto listed = source.listFolder(dir.path() / "system/applications");
    ASSERT_TRUE(listed);
    std::vector<std::string> names;
    for (const auto& entry : *listed) names.push_back(entry.path.filename().string() + (entry.isDirectory ? "/" : ""));
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"kde/"}));  // the daemon is hidden, the text is no entry
    const auto editor = dir.path() / "home/applications/editor.desktop";
    // The bundle keys are answered from the entry: the display name comes from Name and the
    // identifier is the file name without its .desktop ending.
    EXPECT_EQ(source.infoString(editor, kBundleDisplayNameKey), "Text Editor");
    EXPECT_EQ(source.infoString(editor, kBundleIdentifierKey), "editor");
    EXPECT_EQ(source.displayName(editor), "Text Editor");
    EXPECT_FALSE(source.listFolder(dir.path() / "missing/applications"));
}

// The distribution's own entries, copied into private folders: what a spoken kind of
// application opens.
TEST(DesktopEntryTest, AKindOfApplicationOpensTheDesktopsDefaultOrTheFirstOfItsCategory) {
    testing::TempDir dir;
    const std::vector<std::string> real = {"lxterminal.desktop", "debian-xterm.desktop", "debian-uxterm.desktop",
                                           "org.xfce.mousepad.desktop", "org.xfce.mousepad-settings.desktop",
                                           "org.gnome.TextEditor.desktop"};
    std::filesystem::create_directories(dir.path() / "system/applications");
    for (const std::string& name : real) {
        // The error_code overload reports a missing source file instead of throwing, which lets
        // the test choose between skipping and failing.
        std::error_code error;
        std::filesystem::copy_file("/usr/share/applications/" + name, dir.path() / "system/applications" / name, error);
        if (error) {
            // Where the real servers are required, a missing package is a failure, so the test
            // cannot silently drop out there. Elsewhere it is skipped. Both macros return from the
            // test at once.
            if (testing::realServersRequired()) FAIL() << name << " is not installed";
            GTEST_SKIP() << name << " is not installed";
        }
    }
    // Data and configuration folders are all redirected, so neither the entries nor the default
    // applications of the person running the test can change the outcome.
    const ScopedEnv dataHome("XDG_DATA_HOME", (dir.path() / "home").string());
    const ScopedEnv dataDirs("XDG_DATA_DIRS", (dir.path() / "system").string());
    const ScopedEnv configHome("XDG_CONFIG_HOME", (dir.path() / "config").string());
    const ScopedEnv configDirs("XDG_CONFIG_DIRS", (dir.path() / "etc").string());
    // No xdg-utils on the PATH: the files they read decide.
    std::filesystem::create_directories(dir.path() / "bin");
    const ScopedEnv path("PATH", (dir.path() / "bin").string());
    // Debian's alternatives: /usr/bin/x-terminal-emulator → /etc/alternatives/x-terminal-emulator
    // → the chosen program, here xterm (which has entries) or lxterm (a script no entry runs).
    const auto alternative = [&](const std::string& root, const std::filesystem::path& program) {
        // Each root gets its own link chain, so several choices of terminal can exist side by
        // side. The program must be an absolute path, because a relative symlink target would be
        // resolved from the link's own folder.
        std::filesystem::create_directories(dir.path() / root / "etc/alternatives");
        std::filesystem::create_directories(dir.path() / root / "usr/bin");
        std::filesystem::create_symlink(program, dir.path() / root / "etc/alternatives/x-terminal-emulator");
        std::filesystem::create_symlink(dir.path() / root / "etc/alternatives/x-terminal-emulator",
                                        dir.path() / root / "usr/bin/x-terminal-emulator");
        // The result is relative to the temporary folder; the case loop puts dir.path() in front
        // of it.
        return root + "/usr/bin/x-terminal-emulator";
    };
    // The table below keeps c_str() pointers into these strings, so they must stay alive and
    // unchanged until the loop has finished.
    const std::string xterm = alternative("xterm", "/usr/bin/xterm");
    writeScript(dir.path() / "lxterm/bin/lxterm", "exec uxterm \"$@\"");
    const std::string lxterm = alternative("lxterm", dir.path() / "lxterm/bin/lxterm");
    // Written as plain text without writeScript's execute permission, so the link resolves to an
    // existing file that cannot be run.
    testing::writeText(dir.path() / "plain/bin/notes", "not a program");
    const std::string notProgram = alternative("plain", dir.path() / "plain/bin/notes");
    const auto entry = [&](const std::string& name) { return dir.path() / "system/applications" / name; };

    struct Case {
        const char* name;
        ApplicationKind kind;
        const char* alternative;
        const char* mimeDefaults;  // the user's mimeapps.list, or nullptr
        std::optional<std::filesystem::path> expected;
    };
    // The expected fallbacks agree with file-name order: debian-uxterm sorts before debian-xterm
    // and lxterminal, and org.gnome.TextEditor before org.xfce.mousepad. In the user's default
    // list gone.desktop has no file, so the search moves on to the next name, mousepad. A
    // text/html default or an entry under Added Associations does not count as the default for
    // text/plain.
    const Case cases[] = {
        {"the terminal the alternatives link names", ApplicationKind::terminal, xterm.c_str(), nullptr,
         entry("debian-xterm.desktop")},
        {"a chosen terminal no entry runs is the link itself", ApplicationKind::terminal, lxterm.c_str(), nullptr,
         dir.path() / lxterm},
        {"a link to a file that is no program", ApplicationKind::terminal, notProgram.c_str(), nullptr,
         entry("debian-uxterm.desktop")},
        {"without the link, the first terminal emulator", ApplicationKind::terminal, "missing", nullptr,
         entry("debian-uxterm.desktop")},
        {"the user's default text editor", ApplicationKind::textEditor, "missing",
         "[Default Applications]\ntext/plain=gone.desktop;org.xfce.mousepad.desktop;\n", entry("org.xfce.mousepad.desktop")},
        {"without a default, the first text editor (not a settings dialog)", ApplicationKind::textEditor, "missing",
         nullptr, entry("org.gnome.TextEditor.desktop")},
        {"a default of another media type is not the editor's", ApplicationKind::textEditor, "missing",
         "[Default Applications]\ntext/html=org.xfce.mousepad.desktop\n[Added Associations]\ntext/plain=org.xfce.mousepad.desktop\n",
         entry("org.gnome.TextEditor.desktop")},
        {"no browser installed", ApplicationKind::webBrowser, "missing", nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        // The list left by the previous case is removed first; otherwise a case with nullptr would
        // inherit its defaults. The error is ignored because often there is no file to remove.
        std::filesystem::remove(dir.path() / "config/mimeapps.list", ignored);
        if (c.mimeDefaults) testing::writeText(dir.path() / "config/mimeapps.list", c.mimeDefaults);
        // For the cases named missing, this path does not exist, which stands for a system without
        // an alternatives link.
        EXPECT_EQ(defaultApplicationEntry(c.kind, dir.path() / c.alternative), c.expected);
    }
}

// ---- Controls without servers ----

class LinuxSystemControlsTest : public PlatformTest {
protected:
    // The runner is installed as a pointer to a fixture member. TearDown must clear it before the
    // fixture is destroyed, or the pointer would dangle into the next test.
    void SetUp() override { ProcessRunner::install(&runner); }
    void TearDown() override { ProcessRunner::install(nullptr); }

    PosixProcessRunner runner;
};

TEST_F(LinuxSystemControlsTest, BrightnessMovesTheBacklightBySixteenthsAndNeverToBlack) {
    struct Case {
        long current;
        long maximum;
        int steps;
        std::optional<long> written;  // nothing: no usable backlight
    };
    // One step is a sixteenth of the maximum: 1600 / 16 = 100, so three steps take 800 to 1100 or
    // 500. 1500 + 300 is held at 1600, and 200 - 300 is raised to 1. With a maximum of 7 the
    // sixteenth would round down to 0, so a step is at least one unit and 5 becomes 6. A maximum
    // of 0 leaves no range, and the call reports failure.
    const Case cases[] = {
        {800, 1600, 3, 1100}, {800, 1600, -3, 500}, {1500, 1600, 3, 1600},
        {200, 1600, -3, 1},  // darker, but still lit
        {5, 7, 1, 6},        // a short range moves one unit a step
        {5, 0, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.maximum) + " by " + std::to_string(c.steps));
        // A new folder per case keeps the value written by one case from becoming the start of the
        // next.
        testing::TempDir folder;
        testing::writeText(folder.path() / "panel/brightness", std::to_string(c.current) + "\n");
        testing::writeText(folder.path() / "panel/max_brightness", std::to_string(c.maximum) + "\n");
        LinuxSystemControls controls({.backlightFolder = folder.path()});
        EXPECT_EQ(controls.stepBrightness(c.steps), c.written.has_value());
        if (c.written) {
            // The control replaces the file's contents with the bare number; the newline that was
            // there at the start is not expected back.
            EXPECT_EQ(testing::readText(folder.path() / "panel/brightness"), std::to_string(*c.written));
        }
    }
    LinuxSystemControls none({.backlightFolder = "/nonexistent/backlight"});
    EXPECT_FALSE(none.stepBrightness(1));
}

TEST_F(LinuxSystemControlsTest, LockTriesLogindThenTheScreensavers) {
    testing::TempDir dir;
    const auto calls = dir.path() / "calls";
    struct Case {
        // Programs left out of this map are absent from the PATH, which differs from a program
        // that is present and exits with an error: only the latter leaves a line in the log.
        std::map<std::string, int> installed;  // program → exit status
        std::string calls;
        bool locked;
    };
    // The first command that exits with 0 ends the search, so in the first case xdg-screensaver is
    // installed but must not appear in the log. A failing command is logged and the next installed
    // one gets its turn. When none succeeds, or none is installed, the call returns false.
    const Case cases[] = {
        {{{"loginctl", 0}, {"xdg-screensaver", 0}}, "loginctl lock-session\n", true},
        {{{"loginctl", 1}, {"xdg-screensaver", 0}}, "loginctl lock-session\nxdg-screensaver lock\n", true},
        {{{"dm-tool", 1}, {"xscreensaver-command", 0}}, "dm-tool lock\nxscreensaver-command -lock\n", true},
        {{{"loginctl", 1}}, "loginctl lock-session\n", false},
        {{}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        // Scripts and log are cleared for each case, since a leftover script would still be found
        // and the scripts append to the log.
        std::filesystem::remove_all(dir.path() / "bin");
        std::filesystem::remove(calls);
        for (const auto& [name, status] : c.installed) {
            // Each script records its name and arguments and then exits with the chosen status. It
            // needs only the shell's own echo and the absolute /bin/sh, so it works although the
            // PATH holds nothing but this folder.
            writeScript(dir.path() / "bin" / name,
                        "echo \"" + name + " $*\" >> '" + calls.string() + "'\nexit " + std::to_string(status));
        }
        // The last case installs no script, so the folder has to be made here for the PATH to name
        // an existing one.
        std::filesystem::create_directories(dir.path() / "bin");
        const ScopedEnv path("PATH", (dir.path() / "bin").string());
        LinuxSystemControls controls;
        EXPECT_EQ(controls.lockScreen(), c.locked);
        EXPECT_EQ(testing::readText(calls), c.calls);
    }
}

TEST_F(LinuxSystemControlsTest, DarkModeTogglesTheDesktopsColourScheme) {
    if (findExecutable("gsettings").empty()) GTEST_SKIP() << "gsettings (libglib2.0-bin) is not installed";
    // The real gsettings on a settings file of the test's own, with the desktop's real schema.
    testing::TempDir dir;
    const ScopedEnv backend("GSETTINGS_BACKEND", "keyfile");
    const ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    // Each reading starts a new gsettings process, so it sees what was really stored and not a
    // value cached inside the controls. The output is in GVariant text form, which is why the
    // expected strings contain single quotes.
    const auto read = [] {
        return testing::runProgram({"gsettings", "get", "org.gnome.desktop.interface", "color-scheme"});
    };
    // Having the gsettings program does not mean that the schema is installed, so a first reading
    // probes for it.
    if (!read()) GTEST_SKIP() << "the colour-scheme setting is not installed (gsettings-desktop-schemas)";
    LinuxSystemControls controls;
    EXPECT_EQ(read(), "'default'\n");
    EXPECT_TRUE(controls.toggleDarkMode());
    EXPECT_EQ(read(), "'prefer-dark'\n");
    EXPECT_TRUE(controls.toggleDarkMode());
    EXPECT_EQ(read(), "'default'\n");

    // A desktop without the setting refuses, and says so.
    const ScopedEnv schemas("GSETTINGS_SCHEMA_DIR", dir.path().string());
    const ScopedEnv noDefaults("XDG_DATA_DIRS", dir.path().string());
    EXPECT_FALSE(controls.toggleDarkMode());
}

TEST_F(LinuxSystemControlsTest, AnApplicationStartsFromItsEntryDetached) {
    // These names are the only programs expected to start; started() is compared after each launch
    // with that launch's command line alone.
    testing::FakeDesktopPrograms programs({"editor", "x-terminal-emulator", "lxterm"});
    const auto entry = home() / "editor.desktop";
    testing::writeText(entry, "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor --new-window %F\n");
    const auto console = home() / "top.desktop";
    testing::writeText(console, "[Desktop Entry]\nType=Application\nName=Top\nExec=top -d 2\nTerminal=true\n");
    const auto broken = home() / "broken.desktop";
    // The quote is never closed, so Exec yields no arguments and there is nothing to start.
    testing::writeText(broken, "[Desktop Entry]\nType=Application\nName=Broken\nExec=\"unclosed\n");
    SimulatedDesktop desktop;
    Desktop::install(&desktop);
    LinuxSystemControls controls;
    EXPECT_TRUE(controls.openApplication(entry));
    // %F disappears because no file is passed along.
    EXPECT_EQ(programs.started(), "editor --new-window\n");
    EXPECT_TRUE(controls.openApplication(console));
    // Terminal=true puts the terminal emulator and -e in front of the entry's own arguments.
    EXPECT_EQ(programs.started(), "x-terminal-emulator -e top -d 2\n");
    // The chosen terminal that no entry runs starts through its alternatives link.
    std::filesystem::create_directories(home() / "etc/alternatives");
    std::filesystem::create_symlink(programs.bin() / "lxterm", home() / "etc/alternatives/x-terminal-emulator");
    std::filesystem::create_symlink(home() / "etc/alternatives/x-terminal-emulator", home() / "x-terminal-emulator");
    EXPECT_TRUE(controls.openApplication(home() / "x-terminal-emulator"));
    // The space before the line end belongs to the log's format of name, space, arguments; here
    // there are no arguments.
    EXPECT_EQ(programs.started(), "lxterm \n");
    EXPECT_FALSE(controls.openApplication(broken));
    EXPECT_FALSE(controls.openApplication(home() / "missing.desktop"));
    // The desktop is a local object, so it is uninstalled before it goes out of scope.
    Desktop::install(nullptr);
}

// ---- PulseAudio ----

class PulseVolumeTest : public PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(server);
        // The controls act on the default sink while the checks read this sink by name, so the two
        // have to be made the same first.
        ASSERT_TRUE(server.pactl({"set-default-sink", "qor_speakers"}));
    }
    // Takes the percentage of the first channel from pactl's text. In "front-left: 32768 /  50% /
    // -18.06 dB" it cuts between the first slash and the next percent sign and drops the leading
    // spaces, giving "50". Text without that shape is returned whole, so a failed comparison shows
    // what pactl printed.
    std::string sinkVolume() const {
        const auto text = server.pactl({"get-sink-volume", "qor_speakers"}).value_or("");
        const auto slash = text.find('/');
        const auto percent = text.find('%', slash);
        if (slash == std::string::npos || percent == std::string::npos) return text;
        std::string value = text.substr(slash + 1, percent - slash - 1);
        value.erase(0, value.find_first_not_of(' '));
        return value;
    }

    testing::PrivatePulseServer server;
};

TEST_F(PulseVolumeTest, TheDefaultSinkMovesAndClampsAndAVolumeKeyUnmutes) {
    const PulseVolume volume;
    ASSERT_TRUE(volume.setVolumePercent(50));
    EXPECT_EQ(volume.volumePercent(), 50);
    EXPECT_EQ(sinkVolume(), "50");
    struct Step {
        int delta;
        int expected;
    };
    // Each step starts from the result of the one before, so the order matters: 50 - 10 = 40, 40 +
    // 70 is held at 100, another +10 stays there, -150 stops at 0, and +10 gives 10.
    for (const Step step : {Step{-10, 40}, Step{+70, 100}, Step{+10, 100}, Step{-150, 0}, Step{+10, 10}}) {
        SCOPED_TRACE(step.delta);
        ASSERT_TRUE(volume.stepVolumePercent(step.delta));
        EXPECT_EQ(sinkVolume(), std::to_string(step.expected));
    }
    ASSERT_TRUE(volume.setMuted(true));
    EXPECT_EQ(server.pactl({"get-sink-mute", "qor_speakers"}), "Mute: yes\n");
    EXPECT_EQ(volume.muted(), true);
    // Raising the volume while muted must do both things: clear the mute and still move the level,
    // from the 10 left by the loop to 20.
    ASSERT_TRUE(volume.stepVolumePercent(10));
    EXPECT_EQ(server.pactl({"get-sink-mute", "qor_speakers"}), "Mute: no\n");
    EXPECT_EQ(sinkVolume(), "20");
}

TEST_F(PulseVolumeTest, AServerThatWentAwayIsAFailureNotAHang) {
    // The server is stopped before the volume object is made, so every call below has to report
    // failure by itself.
    server.stop();
    const PulseVolume volume(0.5);
    EXPECT_FALSE(volume.stepVolumePercent(10));
    EXPECT_FALSE(volume.setMuted(true));
    EXPECT_FALSE(volume.volumePercent());
}

// ---- X11: screenshots, running applications ----

/// The size of a PNG file from its header; nothing when it is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
    const std::string bytes = testing::readText(file);
    // Twenty-four bytes cover the 8-byte signature, the length and type of the first chunk, and
    // the width and height. The size is tested first, so the reads below stay inside the string.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return std::nullopt;
    }
    // PNG numbers are big-endian: the bytes 00 00 01 F4 give 256 + 244 = 500. The casts matter
    // because plain char may be signed, and a byte of 0x80 or more would otherwise spread its sign
    // over the higher bits.
    auto number = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]);
    };
    return std::make_pair(number(16), number(20));
}

// Holds a second connection to the private X server that plays the user: it sends pointer and key
// events and checks the screen size, separately from the connections made by the code under test.
class X11DesktopControlsTest : public PlatformTest {
protected:
    void SetUp() override {
        QOR_REQUIRE_SERVER(xserver);
        input = XOpenDisplay(xserver.displayName().c_str());
        ASSERT_NE(input, nullptr);
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp failed or skipped, so the connection may still
        // be null here.
        if (input) XCloseDisplay(input);
    }

    /// Waits until a region pick holds the pointer (our own grab then fails), up to two minutes.
    bool waitForPointerGrab() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < deadline) {
            const int status = XGrabPointer(input, DefaultRootWindow(input), False, 0, GrabModeAsync, GrabModeAsync,
                                            None, None, CurrentTime);
            if (status == AlreadyGrabbed) return true;
            // A successful grab means the pick is not ready yet. The grab must be given up at
            // once, since holding it would keep the pick from ever getting the pointer.
            if (status == GrabSuccess) XUngrabPointer(input, CurrentTime);
            // Pushes the ungrab out of Xlib's buffer and waits until the server has handled it.
            XSync(input, False);
        }
        return false;
    }
    // The pointer moves to the first corner before the button goes down, so that corner becomes
    // the start of the drag. The final sync returns once the server has processed all four events.
    void drag(int fromX, int fromY, int toX, int toY) {
        XTestFakeMotionEvent(input, 0, fromX, fromY, CurrentTime);
        XTestFakeButtonEvent(input, 1, True, CurrentTime);
        XTestFakeMotionEvent(input, 0, toX, toY, CurrentTime);
        XTestFakeButtonEvent(input, 1, False, CurrentTime);
        XSync(input, False);
    }

    testing::PrivateXServer xserver;
    Display* input = nullptr;
};

TEST_F(X11DesktopControlsTest, TheWholeScreenIsSavedAsAPNG) {
    const auto file = home() / "Desktop/screen.png";
    std::filesystem::create_directories(file.parent_path());
    EXPECT_EQ(X11Screenshot(xserver.displayName()).captureScreen(file), ScreenshotOutcome::saved);
    const auto size = pngSize(file);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, std::make_pair(DisplayWidth(input, 0), DisplayHeight(input, 0)));
    // No server is expected on this display, so the failed connection must come back as an
    // outcome.
    EXPECT_EQ(X11Screenshot(":987").captureScreen(home() / "none.png"), ScreenshotOutcome::failed);
}

TEST_F(X11DesktopControlsTest, ARegionIsWhatTheUserDragsAndEscapeCancels) {
    const auto file = home() / "region.png";
    // captureRegion blocks until the user has finished, so it needs its own thread. The async
    // policy is essential: a deferred task would not start until get(), and the wait for the
    // pointer grab would then be in vain. The future's destructor waits for the task, so the
    // captured references stay valid even if an assertion leaves the test early.
    auto pick = std::async(std::launch::async, [&] { return X11Screenshot(xserver.displayName(), 20.0).captureRegion(file); });
    // Events sent before the pick holds the pointer would not reach it.
    ASSERT_TRUE(waitForPointerGrab());
    drag(70, 50, 20, 20);  // dragged up and to the left: the same rectangle
    EXPECT_EQ(pick.get(), ScreenshotOutcome::saved);
    // The size is the distance between the corners, whichever came first: 70 - 20 = 50 wide and 50
    // - 20 = 30 high.
    EXPECT_EQ(pngSize(file), std::make_pair(50, 30));

    const auto cancelled = home() / "cancelled.png";
    auto escape = std::async(std::launch::async, [&] { return X11Screenshot(xserver.displayName(), 20.0).captureRegion(cancelled); });
    ASSERT_TRUE(waitForPointerGrab());
    // XTest sends key codes, not symbols, so the code for Escape is looked up in this server's
    // keyboard mapping.
    const ::KeyCode key = XKeysymToKeycode(input, XK_Escape);
    XTestFakeKeyEvent(input, key, True, CurrentTime);
    XTestFakeKeyEvent(input, key, False, CurrentTime);
    XSync(input, False);
    EXPECT_EQ(escape.get(), ScreenshotOutcome::cancelled);
    EXPECT_FALSE(std::filesystem::exists(cancelled));
}

TEST_F(X11DesktopControlsTest, QuitAsksTheRunningApplicationByItsWindowAndOpenBringsItForward) {
    // Declared before the X11 desktop that receives it, so it is destroyed after that desktop.
    SimulatedDesktop fallback;
    std::unique_ptr<X11Desktop> desktop = X11Desktop::open(fallback, xserver.displayName().c_str());
    ASSERT_NE(desktop, nullptr);
    Desktop::install(desktop.get());
    // Quitting needs a real process to end. The child becomes a plain sleep, and _exit keeps it
    // from running on into the test's code if exec fails.
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    const auto entry = home() / ".local/share/applications/sleeper.desktop";
    // StartupWMClass matches the class given to the window below, which ties the running window to
    // this entry.
    testing::writeText(entry, "[Desktop Entry]\nType=Application\nName=Sleeper\nExec=never-started\nStartupWMClass=Sleeper\n");
    testing::X11TextWindow window(xserver.displayName(), "sleeper", "Sleeper", child);
    ASSERT_TRUE(window.ok());
    window.activate();
    testing::X11TextWindow front(xserver.displayName(), "other", "Other", 4343);
    // The other window is activated last, so the sleeper is not in front when openApplication is
    // asked for it.
    front.activate();
    // The desktop learns of new windows through X events that arrive later, so the test pumps
    // until both applications are known.
    ASSERT_TRUE(testing::pumpUntil([&] { return desktop->runningApplications().size() == 2; }));

    LinuxSystemControls controls;
    // Running already: brought to the front, not started again (its Exec names no program,
    // so only the activation can succeed).
    EXPECT_TRUE(controls.openApplication(entry));
    EXPECT_FALSE(controls.quitApplication("Nothing Running"));
    EXPECT_TRUE(controls.quitApplication("sleeper"));
    int status = 0;
    // Waits for the child to end and reaps it, so no zombie remains. Ending by SIGTERM shows that
    // the quit request caused it; a sleep that ran its full 30 seconds would have exited normally.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    Desktop::install(nullptr);
}

}  // namespace
}  // namespace qor::platform
