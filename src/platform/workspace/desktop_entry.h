#pragma once

#include "platform/desktop/running_application.h"
#include "platform/workspace/installed_app_source.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor::platform {

/// Debian's alternatives link to the terminal the user chose (update-alternatives).
inline constexpr const char* kTerminalAlternative = "/usr/bin/x-terminal-emulator";

/// The parts of an application's desktop entry ("*.desktop", the "[Desktop Entry]" group) that
/// opening it needs.
/// Queue: a plain value.
struct DesktopEntry {
    std::string name;
    std::string exec;
    std::string startupWMClass;
    std::vector<std::string> categories;  // "Categories", in the entry's order
    bool terminal = false;
    /// An application the menus list: Type=Application, not NoDisplay, not Hidden, with Exec.
    bool listed = false;
};

/// Parses the text of a desktop entry; keys outside its "[Desktop Entry]" group and localised
/// keys ("Name[de]") are ignored.
DesktopEntry parseDesktopEntry(std::string_view text);
/// Reads and parses one entry file; nullopt when it cannot be read (not a regular file, or over
/// 256 KB: no real entry is that long).
std::optional<DesktopEntry> readDesktopEntry(const std::filesystem::path& file);

/// The argument vector of an Exec value: words split at blanks outside double quotes, the
/// quoting's backslash escapes undone, field codes (%f, %U, %i …) dropped and "%%" as "%".
/// Never goes through a shell. Empty when the value is malformed (an unclosed quote). With
/// `url`, the file and address codes (%f, %F, %u, %U) stand for it.
std::vector<std::string> desktopExecArguments(std::string_view exec, std::string_view url = {});

/// The folders desktop entries are installed in, in order: $XDG_DATA_HOME/applications
/// (~/.local/share/applications), then "applications" in each of $XDG_DATA_DIRS
/// (/usr/local/share:/usr/share).
std::vector<std::filesystem::path> xdgApplicationFolders();

/// The entry file of a desktop ID ("org.gnome.TextEditor", "kde4-kate" for "kde4/kate.desktop",
/// a trailing ".desktop" allowed), the first in the application folders' order; else the
/// first entry whose file name or StartupWMClass equals `id` with ASCII case ignored (a
/// WM_CLASS names it so). Nothing for an empty id,
/// one with a "/" or "..", or no such entry.
std::optional<std::filesystem::path> findDesktopEntry(std::string_view id);

/// The first listed entry, in the application folders' order, whose command is `program` (the
/// file name of its Exec's first word: "gnome-text-editor" for "org.gnome.TextEditor.desktop"),
/// one without options of its own before others. Nothing for an empty name, one with a "/", or
/// no such entry.
std::optional<std::filesystem::path> findDesktopEntryRunning(std::string_view program);

/// Starts the application of a desktop entry detached from us (in a terminal when the entry
/// asks for one), with `url` for its file or address codes; false, after one log line, when
/// the entry cannot be read, has no command, or the program does not start.
bool launchDesktopEntry(const std::filesystem::path& entry, std::string_view url = {});

/// The file names of the programs whose windows a program location (not a desktop entry)
/// shows: the program at the end of its links and, when that is a script (Debian's lxterm,
/// which runs uxterm or xterm by the locale's character set), the commands of the listed
/// entries it names. Empty for a desktop entry or a location that is no program.
std::vector<std::string> windowProgramsOf(const std::filesystem::path& location);

/// Whether `app` runs one of `programs` (file names, as `windowProgramsOf` gives them): the
/// program of its process (when it names one), or the command of the entry it is known by.
bool runsOneOf(const RunningApplication& app, const std::vector<std::string>& programs);

/// Whether `location` names what `launchApplication` starts: a desktop entry, or a program we
/// may run (the terminal alternative that no entry runs, as `defaultApplicationEntry` gives it).
bool isApplicationLocation(const std::filesystem::path& location);
/// Starts a desktop entry (`launchDesktopEntry`) or a program, without arguments, detached from
/// us; false, after one log line, when it does not start.
bool launchApplication(const std::filesystem::path& location);
/// What a workspace reports for a location it just started: the file's name without its
/// extension as the desktop ID, the location, and an entry's "Name".
RunningApplication startedApplication(const std::filesystem::path& location);

/// The installed applications of a freedesktop desktop: listed desktop entries in the XDG
/// application folders, named by their "Name".
/// Queue: any (stateless).
class DesktopEntryAppSource final : public InstalledAppSource {
public:
    /// `terminalAlternative`: the link that names the user's terminal (see
    /// `defaultApplicationEntry`).
    explicit DesktopEntryAppSource(std::filesystem::path terminalAlternative = kTerminalAlternative)
        : terminalAlternative(std::move(terminalAlternative)) {}

    std::vector<std::filesystem::path> applicationFolders() const override;
    /// Sub-folders, and the entries of applications the menus list.
    std::optional<std::vector<AppFolderEntry>> listFolder(const std::filesystem::path& folder) const override;
    /// The display and bundle names are the entry's "Name"; the identifier is its desktop ID
    /// (the file name without ".desktop").
    std::optional<std::string> infoString(const std::filesystem::path& entry, std::string_view key) const override;
    std::string displayName(const std::filesystem::path& path) const override;
    /// See `defaultApplicationEntry`.
    std::optional<std::filesystem::path> defaultApplication(ApplicationKind kind) const override;

private:
    std::filesystem::path terminalAlternative;
};

/// The desktop entry the desktop names as its default for `kind`: what its own tools say
/// (xdg-settings for the browser, xdg-mime for the kind's media types), else the default of
/// those media types in the mimeapps.list files (the user's, then the system's:
/// $XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, then the application folders, defaults.list there too).
/// Nothing for a terminal, which has no media type, or when no default is set or installed.
std::optional<std::filesystem::path> desktopDefaultEntry(ApplicationKind kind);

/// The desktop entry to open for `kind`: for a terminal the entry that runs the program the
/// `terminalAlternative` link ends at (Debian's x-terminal-emulator), or that link itself when
/// no listed entry runs its program (lxterm); for the others `desktopDefaultEntry`; else the
/// first listed entry of the kind's category (TerminalEmulator, WebBrowser, TextEditor,
/// FileManager, Email) in the application folders' order. Nothing when no listed entry is of
/// the kind.
std::optional<std::filesystem::path> defaultApplicationEntry(ApplicationKind kind,
                                                             const std::filesystem::path& terminalAlternative =
                                                                 kTerminalAlternative);

}  // namespace qor::platform
