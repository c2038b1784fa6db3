/*
 * Reads freedesktop desktop entries and uses them to find, list, start and recognise applications,
 * and to work out the default one for a kind. Lookups go through the XDG application folders in
 * order, so a user's entry is met before a system one. Entry files are parsed anew on each lookup;
 * there is no cache to keep in step with the disk. An Exec value is split into an argument vector
 * before it is started or compared by its program's file name. The launching functions log their
 * failures, while the lookups stay silent.
 */
#include "platform/workspace/desktop_entry.h"

#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "platform/process/process_runner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace qor::platform {

namespace {

constexpr std::size_t kMaxEntryBytes = 256 * 1024;

// The result is a view into the caller's text and must not outlive it. A carriage return is cut at
// the end only, which lets files with CRLF line ends parse like the others.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Only the exact lower-case word counts: "True" and "1" are false.
bool isTrue(std::string_view value) { return value == "true"; }

}  // namespace

// Walks over views into `text` and copies only the values it stores. When a key occurs twice the
// later value wins, except for NoDisplay and Hidden, where one "true" is enough.
DesktopEntry parseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inMainGroup = false;
    bool application = false;
    bool hidden = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        // After a last line without a newline the rest becomes empty, which ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Any other group, such as "[Desktop Action new-window]", switches the keys off, so an
            // action's Name or Exec does not overwrite the application's.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        // The first "=" splits the line, so "Exec=env A=b prog" keeps "env A=b prog" as its value.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Name") entry.name = value;
        else if (key == "Exec") entry.exec = value;
        else if (key == "Terminal") entry.terminal = isTrue(value);
        else if (key == "StartupWMClass") entry.startupWMClass = value;
        else if (key == "Categories") {
            entry.categories.clear();
            // "GTK;Utility;" gives two categories: the semicolon at the end leaves an empty rest,
            // and empty pieces between semicolons are skipped.
            for (std::string_view rest = value; !rest.empty();) {
                const auto semicolon = rest.find(';');
                const std::string_view category = trimmed(rest.substr(0, semicolon));
                if (!category.empty()) entry.categories.emplace_back(category);
                rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
            }
        }
        else if (key == "Type") application = value == "Application";
        else if (key == "NoDisplay" || key == "Hidden") hidden = hidden || isTrue(value);
    }
    // Decided after the loop because the keys may come in any order.
    entry.listed = application && !hidden && !entry.exec.empty() && !entry.name.empty();
    return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const std::filesystem::path& file) {
    struct stat info {};
    // The file type is checked before opening, since reading a FIFO could block. stat follows
    // links, so a link to a regular file passes.
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > kMaxEntryBytes) {
        return std::nullopt;
    }
    const auto text = FileSystem::readFile(file);
    // Checked again on the text itself, as the file may have grown since the stat call.
    if (!text || text->size() > kMaxEntryBytes) return std::nullopt;
    return parseDesktopEntry(*text);
}

// A small state machine: `quoted` means inside double quotes, `inWord` that a word has begun. With
// the url "x y", `app --open=%u` gives "app" and "--open=x y": the url is appended to the current
// word, so blanks in it do not split it.
std::vector<std::string> desktopExecArguments(std::string_view exec, std::string_view url) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            // The escaped character is taken as it stands, so \" does not close the quote. Outside
            // quotes a backslash is an ordinary character.
            if (c == '\\' && i + 1 < exec.size()) {
                word.push_back(exec[++i]);
            } else if (c == '"') {
                quoted = false;
            } else {
                word.push_back(c);
            }
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(std::move(word));
            // A moved-from string has unspecified content, so it is cleared before the next word
            // is built.
            word.clear();
            inWord = false;
            continue;
        }
        // Set before the character is examined, so that a quote or a field code begins a word too.
        inWord = true;
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size()) {
            // Takes the code letter along with the "%", so an unused code leaves no stray letter
            // in the word. A lone "%" at the end of the value goes to the last branch and is kept.
            const char code = exec[++i];
            if (code == '%') word.push_back('%');
            else if (!url.empty() && (code == 'f' || code == 'F' || code == 'u' || code == 'U')) word.append(url);
            // Every other field code stands for files, addresses or the icon we do not pass.
        } else {
            word.push_back(c);
        }
    }
    if (quoted) return {};
    if (inWord) words.push_back(std::move(word));
    // A word that was only a field code leaves nothing behind.
    std::erase_if(words, [](const std::string& w) { return w.empty(); });
    return words;
}

// The folders are not checked for existence, so callers have to cope with missing ones. An empty
// variable counts as unset.
std::vector<std::filesystem::path> xdgApplicationFolders() {
    std::vector<std::filesystem::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && *dataHome) folders.emplace_back(std::filesystem::path(dataHome) / "applications");
    else folders.push_back(FileSystem::homeDirectory() / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string_view dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    while (!dirs.empty()) {
        const auto colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // An empty part, as in "/a::/b", would otherwise become the relative path "applications".
        if (!dir.empty()) folders.push_back(std::filesystem::path(std::string(dir)) / "applications");
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return folders;
}

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal gets no end for `b` and would read past a
    // shorter one. The casts are needed as std::tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    // The overload with an error code gives false for a missing or unreachable path instead of
    // throwing.
    return std::filesystem::is_regular_file(path, error);
}

/// A file we may run (through links): not a desktop entry, a program.
bool isProgramFile(const std::filesystem::path& path) {
    // A folder often has its execute bit set, so the regular-file test has to go with the access
    // check.
    return path.extension() != ".desktop" && isRegularFile(path) && ::access(path.c_str(), X_OK) == 0;
}

// Works in two passes: exact file names in all the folders first, then a scan that ignores case
// and reads StartupWMClass. An exact match in a later folder therefore beats a loose one in an
// earlier folder, and needs no entry to be parsed.
std::optional<std::filesystem::path> findDesktopEntryNamed(std::string_view id) {
    // The id becomes part of a path below; "../x" would otherwise name a file outside the
    // application folders.
    if (id.empty() || id.find('/') != std::string_view::npos || id.find("..") != std::string_view::npos)
        return std::nullopt;
    const std::vector<std::filesystem::path> folders = xdgApplicationFolders();
    const std::string file = std::string(id) + ".desktop";
    for (const auto& folder : folders) {
        if (isRegularFile(folder / file)) return folder / file;
        // A desktop ID's dashes may stand for sub-folders ("kde4-kate" is "kde4/kate.desktop").
        std::string nested = file;
        // The dashes are replaced from left to right and stay replaced: "a-b-c" is tried as
        // a/b-c.desktop, then as a/b/c.desktop.
        for (std::size_t dash = nested.find('-'); dash != std::string::npos; dash = nested.find('-', dash + 1)) {
            nested[dash] = '/';
            if (isRegularFile(folder / nested)) return folder / nested;
        }
    }
    for (const auto& folder : folders) {
        std::error_code error;
        std::vector<std::filesystem::path> entries;
        // A missing folder sets `error` and leaves `entries` empty, so the search goes on with the
        // next folder. increment(error) reports a failure while reading the folder without
        // throwing, which ++ would do.
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".desktop") entries.push_back(it->path());
        // Directory order is unspecified; sorting makes the choice among several matches
        // repeatable.
        std::sort(entries.begin(), entries.end());
        for (const auto& path : entries) {
            // WM_CLASS names: "Gedit" for "gedit.desktop", or the entry's StartupWMClass.
            if (equalsIgnoringAsciiCase(path.stem().string(), id)) return path;
            const auto entry = readDesktopEntry(path);
            if (entry && !entry->startupWMClass.empty() && equalsIgnoringAsciiCase(entry->startupWMClass, id))
                return path;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> findDesktopEntry(std::string_view id) {
    // An id may itself end in ".desktop" (Telegram's "org.telegram.desktop"): as given first,
    // then without the file's extension.
    if (std::optional<std::filesystem::path> entry = findDesktopEntryNamed(id)) return entry;
    // "foo.desktop" has been looked for as foo.desktop.desktop by now and is next looked for as
    // foo.desktop. The length test keeps the unsigned subtraction from wrapping and leaves out a
    // bare ".desktop", whose id would be empty.
    if (id.size() > 8 && id.substr(id.size() - 8) == ".desktop") return findDesktopEntryNamed(id.substr(0, id.size() - 8));
    return std::nullopt;
}

bool isApplicationLocation(const std::filesystem::path& location) {
    // An entry is judged by its extension alone; whether it can be read shows only when it is
    // launched.
    return location.extension() == ".desktop" || isProgramFile(location);
}

bool launchApplication(const std::filesystem::path& location) {
    // Returned directly because launchDesktopEntry logs its own failure; a second message here
    // would break the promise of one log line.
    if (location.extension() == ".desktop") return launchDesktopEntry(location);
    ProcessRequest request;
    request.executable = location.string();
    if (ProcessRunner::shared().spawnDetached(request)) return true;
    log("앱 열기 실패: 프로그램이 시작되지 않음 — " + request.executable);
    return false;
}

// The ID and location come from the path alone, so they are filled in even when the entry cannot
// be read. The process ID is not set here, which leaves runsOneOf to go by the entry's command.
RunningApplication startedApplication(const std::filesystem::path& location) {
    RunningApplication started;
    started.bundleID = location.stem().string();
    started.bundleURL = location;
    if (location.extension() != ".desktop") return started;
    if (const auto entry = readDesktopEntry(location); entry && !entry->name.empty()) started.localizedName = entry->name;
    return started;
}

bool launchDesktopEntry(const std::filesystem::path& file, std::string_view url) {
    const auto entry = readDesktopEntry(file);
    // An unreadable entry and a malformed Exec both end as an empty command, so one test covers
    // them. Past that test `entry` is known to hold a value, which the dereference below relies
    // on.
    std::vector<std::string> command = entry ? desktopExecArguments(entry->exec, url) : std::vector<std::string>();
    if (command.empty()) {
        log("앱 열기 실패: 실행할 수 없는 데스크톱 항목 — " + file.string());
        return false;
    }
    // Has to come before the command is taken apart, so that the terminal becomes the executable:
    // "vim notes" turns into "x-terminal-emulator -e vim notes".
    if (entry->terminal) command.insert(command.begin(), {"x-terminal-emulator", "-e"});
    ProcessRequest request;
    request.executable = command.front();
    request.arguments.assign(command.begin() + 1, command.end());
    if (ProcessRunner::shared().spawnDetached(request)) return true;
    log("앱 열기 실패: 프로그램이 시작되지 않음 — " + request.executable);
    return false;
}

std::vector<std::filesystem::path> DesktopEntryAppSource::applicationFolders() const { return xdgApplicationFolders(); }

// A folder that cannot be opened gives nullopt, while one without listed applications gives an
// empty list, so the caller can tell them apart.
std::optional<std::vector<AppFolderEntry>> DesktopEntryAppSource::listFolder(const std::filesystem::path& folder) const {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    std::vector<AppFolderEntry> entries;
    for (const auto& item : it) {
        // Tested before the extension, so a folder whose name ends in ".desktop" is still reported
        // as a folder.
        const bool directory = item.is_directory(error);
        if (directory) {
            entries.push_back({item.path(), true});
            continue;
        }
        if (item.path().extension() != ".desktop") continue;
        const auto entry = readDesktopEntry(item.path());
        if (entry && entry->listed) entries.push_back({item.path(), false});
    }
    return entries;
}

std::optional<std::string> DesktopEntryAppSource::infoString(const std::filesystem::path& entry,
                                                             std::string_view key) const {
    // Answered from the path without opening the file; only the two name keys need the entry
    // parsed.
    if (key == kBundleIdentifierKey) return entry.stem().string();
    if (key != kBundleDisplayNameKey && key != kBundleNameKey) return std::nullopt;
    const auto parsed = readDesktopEntry(entry);
    if (!parsed || parsed->name.empty()) return std::nullopt;
    return parsed->name;
}

std::string DesktopEntryAppSource::displayName(const std::filesystem::path& path) const {
    const auto parsed = readDesktopEntry(path);
    // Unlike infoString, this has an answer for an unreadable or nameless entry too: the file name
    // without its extension.
    return parsed && !parsed->name.empty() ? parsed->name : path.stem().string();
}

// ---- The desktop's default applications ----

namespace {

// The media types lead to the default the user configured; the category serves the fallback search
// among listed entries. The views point at string literals, which live as long as the program.
struct KindDefaults {
    ApplicationKind kind;
    std::string_view category;
    std::vector<std::string_view> mediaTypes;  // asked in this order
};

// The table is static, so the returned reference stays valid after the call.
const KindDefaults& defaultsOf(ApplicationKind kind) {
    static const KindDefaults table[] = {
        {ApplicationKind::terminal, "TerminalEmulator", {}},
        {ApplicationKind::webBrowser, "WebBrowser", {"x-scheme-handler/https", "x-scheme-handler/http", "text/html"}},
        {ApplicationKind::textEditor, "TextEditor", {"text/plain"}},
        {ApplicationKind::fileManager, "FileManager", {"inode/directory"}},
        {ApplicationKind::email, "Email", {"x-scheme-handler/mailto"}},
    };
    for (const KindDefaults& d : table)
        if (d.kind == kind) return d;
    return table[0];
}

std::vector<std::filesystem::path> pathList(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    std::string_view list = value && *value ? value : fallback;
    std::vector<std::filesystem::path> out;
    while (!list.empty()) {
        const auto colon = list.find(':');
        // A colon at position 0 means an empty part, which is skipped: "/a::/b" gives /a and /b.
        if (colon != 0) out.emplace_back(std::string(list.substr(0, colon)));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return out;
}

/// The mimeapps.list and defaults.list files, the user's first.
std::vector<std::filesystem::path> mimeDefaultFiles() {
    // The order is the priority, as the first usable default found is taken. Files that do not
    // exist are listed too; defaultIDsIn finds no IDs in them.
    std::vector<std::filesystem::path> files;
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    files.push_back((configHome && *configHome ? std::filesystem::path(configHome)
                                               : FileSystem::homeDirectory() / ".config") /
                    "mimeapps.list");
    for (const auto& folder : pathList("XDG_CONFIG_DIRS", "/etc/xdg")) files.push_back(folder / "mimeapps.list");
    for (const auto& folder : xdgApplicationFolders()) {
        files.push_back(folder / "mimeapps.list");
        files.push_back(folder / "defaults.list");
    }
    return files;
}

/// The desktop IDs a mimeapps.list or defaults.list file gives `mediaType` as its default.
std::vector<std::string> defaultIDsIn(const std::filesystem::path& file, std::string_view mediaType) {
    std::vector<std::string> ids;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > kMaxEntryBytes)
        return ids;
    std::ifstream in(file);
    std::string raw;
    bool inDefaults = false;
    while (std::getline(in, raw)) {
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // Other groups must not count: "[Added Associations]" names applications that can open
            // a type, not its default.
            inDefaults = line == "[Default Applications]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inDefaults || equals == std::string_view::npos || trimmed(line.substr(0, equals)) != mediaType) continue;
        // "a.desktop;b.desktop" gives both IDs in order, which lets the caller turn to the second
        // when the first is not installed.
        for (std::string_view rest = line.substr(equals + 1); !rest.empty();) {
            const auto semicolon = rest.find(';');
            const std::string_view id = trimmed(rest.substr(0, semicolon));
            if (!id.empty()) ids.emplace_back(id);
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        }
    }
    return ids;
}

bool isListed(const std::filesystem::path& entry) {
    const auto parsed = readDesktopEntry(entry);
    return parsed && parsed->listed;
}

/// The listed entries of the application folders, each folder's sorted by name, a desktop ID
/// an earlier folder has shadowing the later ones.
std::vector<std::filesystem::path> listedEntries() {
    std::vector<std::filesystem::path> out;
    std::vector<std::string> seen;
    for (const auto& folder : xdgApplicationFolders()) {
        std::error_code error;
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".desktop") entries.push_back(it->path());
        std::sort(entries.begin(), entries.end());
        for (const auto& entry : entries) {
            const std::string id = entry.filename().string();
            if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
            // Recorded before the listed check on purpose of shadowing: a user's copy with
            // Hidden=true also keeps the system entry of the same file name out of the result.
            seen.push_back(id);
            if (isListed(entry)) out.push_back(entry);
        }
    }
    return out;
}

/// The desktop entry a desktop tool names on its first line of output ("firefox-esr.desktop").
std::optional<std::filesystem::path> entryNamedBy(const std::string& tool, std::vector<std::string> arguments) {
    // A desktop without the tool is a normal case and is answered without starting a process.
    if (findExecutable(tool).empty()) return std::nullopt;
    ProcessRequest request;
    request.executable = tool;
    request.arguments = std::move(arguments);
    // The caller waits for the answer, and the limit ends the wait for a tool that hangs. It
    // applies to each query, and a browser lookup can make four of them.
    request.timeoutSec = 10.0;
    const ProcessResult answer = ProcessRunner::shared().run(request);
    if (!answer.succeeded()) return std::nullopt;
    // Without a newline find gives npos, and substr then takes the whole output.
    std::string id = answer.standardOutput.substr(0, answer.standardOutput.find('\n'));
    while (!id.empty() && (id.back() == ' ' || id.back() == '\r' || id.back() == '\t')) id.pop_back();
    // Several defaults may be listed; the first one counts.
    if (const auto semicolon = id.find(';'); semicolon != std::string::npos) id.resize(semicolon);
    // When the tool printed nothing the id is empty, which findDesktopEntry answers with nullopt.
    return findDesktopEntry(id);
}

/// The listed entry whose command runs `program` (by file name, as the alternatives link it).
std::optional<std::filesystem::path> entryRunning(const std::filesystem::path& program) {
    for (const auto& entry : listedEntries()) {
        const auto parsed = readDesktopEntry(entry);
        if (!parsed) continue;
        const std::vector<std::string> command = desktopExecArguments(parsed->exec);
        // Only file names are compared, so "Exec=xterm" matches /usr/bin/xterm.
        if (!command.empty() && std::filesystem::path(command.front()).filename() == program.filename()) return entry;
    }
    return std::nullopt;
}

}  // namespace

// The media types form the outer loops, so an earlier type wins over an earlier file: a
// system-wide https default is taken before a user's text/html one. Entries found through the
// files must also be listed; otherwise the search moves on to the next ID.
std::optional<std::filesystem::path> desktopDefaultEntry(ApplicationKind kind) {
    const KindDefaults& defaults = defaultsOf(kind);
    if (kind == ApplicationKind::webBrowser)
        if (auto entry = entryNamedBy("xdg-settings", {"get", "default-web-browser"})) return entry;
    for (const std::string_view mediaType : defaults.mediaTypes)
        if (auto entry = entryNamedBy("xdg-mime", {"query", "default", std::string(mediaType)})) return entry;
    // Without the desktop's tools (xdg-utils), the files they read.
    for (const std::string_view mediaType : defaults.mediaTypes)
        for (const auto& file : mimeDefaultFiles())
            for (const std::string& id : defaultIDsIn(file, mediaType))
                if (auto entry = findDesktopEntry(id); entry && isListed(*entry)) return entry;
    return std::nullopt;
}

std::optional<std::filesystem::path> defaultApplicationEntry(ApplicationKind kind,
                                                             const std::filesystem::path& terminalAlternative) {
    const KindDefaults& defaults = defaultsOf(kind);
    if (kind == ApplicationKind::terminal) {
        // The user's choice among the installed terminals; one no entry runs (Debian's lxterm)
        // is started as the alternative itself.
        std::error_code error;
        // Follows the whole chain of links, and fails when the link is missing or dangling; the
        // terminal is then searched for by category below.
        const std::filesystem::path program = std::filesystem::canonical(terminalAlternative, error);
        if (!error) {
            if (auto entry = entryRunning(program)) return entry;
            if (isProgramFile(program)) return terminalAlternative;
        }
    }
    // A terminal has no media types, so this gives nothing for it and control passes on to the
    // category search.
    if (auto entry = desktopDefaultEntry(kind)) return entry;
    for (const auto& entry : listedEntries()) {
        const auto parsed = readDesktopEntry(entry);
        if (parsed && std::find(parsed->categories.begin(), parsed->categories.end(), defaults.category) !=
                          parsed->categories.end())
            return entry;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> DesktopEntryAppSource::defaultApplication(ApplicationKind kind) const {
    return defaultApplicationEntry(kind, terminalAlternative);
}

// The resolved program's own name comes first; names found in a script follow, without duplicates.
std::vector<std::string> windowProgramsOf(const std::filesystem::path& location) {
    if (!isProgramFile(location)) return {};
    std::error_code error;
    const std::filesystem::path program = std::filesystem::canonical(location, error);
    if (error) return {};
    std::vector<std::string> out{program.filename().string()};
    // A wrapper's window is the one of the program it ends in: the entries' commands that its
    // text names ("exec "$XTERM"" after "XTERM=uxterm"). Shell tools it names (locale, sed)
    // run no entry, so they are not taken.
    constexpr std::size_t kMaxScriptBytes = 64 * 1024;
    std::ifstream in(program, std::ios::binary);
    std::string text(kMaxScriptBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer makes read set the fail bit, yet gcount still tells how many
    // bytes arrived. After a failed open it is 0, which leaves an empty text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    // A compiled program has no "#!" at its start and ends here with just its own name.
    if (text.rfind("#!", 0) != 0) return out;
    std::set<std::string, std::less<>> words;
    // Characters such as "=", "/", "$" and quotes separate words, so "XTERM=uxterm" gives "XTERM"
    // and "uxterm", and "/usr/bin/xterm" ends in the word "xterm".
    const auto isWordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '+' || c == '-';
    };
    for (std::size_t at = 0; at < text.size();) {
        if (!isWordChar(text[at])) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < text.size() && isWordChar(text[at])) ++at;
        words.emplace(text, start, at - start);
    }
    for (const auto& entry : listedEntries()) {
        const auto parsed = readDesktopEntry(entry);
        if (!parsed) continue;
        const std::vector<std::string> command = desktopExecArguments(parsed->exec);
        if (command.empty()) continue;
        std::string name = std::filesystem::path(command.front()).filename().string();
        // The name is moved only after both tests have used it.
        if (words.count(name) && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
    }
    return out;
}

bool runsOneOf(const RunningApplication& app, const std::vector<std::string>& programs) {
    const auto among = [&programs](const std::string& name) {
        return !name.empty() && std::find(programs.begin(), programs.end(), name) != programs.end();
    };
    if (programs.empty()) return false;
    std::error_code error;
    // The link cannot be read for a process that has ended or that we may not inspect. The path is
    // then empty, and `among` refuses an empty name.
    if (app.pid > 0 &&
        among(std::filesystem::read_symlink("/proc/" + std::to_string(app.pid) + "/exe", error).filename().string()))
        return true;
    // Also reached when the process runs another file than the entry names: a Python application's
    // executable is the interpreter, while its Exec may name the script.
    if (!app.bundleURL) return false;
    // A location that is a plain program has no Exec value to offer, so its command stays empty
    // and the answer is false.
    const auto entry = readDesktopEntry(*app.bundleURL);
    const std::vector<std::string> command = entry ? desktopExecArguments(entry->exec) : std::vector<std::string>();
    return !command.empty() && among(std::filesystem::path(command.front()).filename().string());
}

std::optional<std::filesystem::path> findDesktopEntryRunning(std::string_view program) {
    if (program.empty() || program.find('/') != std::string_view::npos) return std::nullopt;
    // An entry that runs the program plainly is the application's own; one with options of
    // its own ("mousepad --preferences", "foot --server") comes after it.
    std::optional<std::filesystem::path> withOptions;
    for (const auto& path : listedEntries()) {
        const auto entry = readDesktopEntry(path);
        if (!entry) continue;
        const std::vector<std::string> command = desktopExecArguments(entry->exec);
        if (command.empty() || std::filesystem::path(command.front()).filename() != program) continue;
        // Field codes are gone by now, so "mousepad %F" has one word and counts as plain, while
        // "mousepad --preferences" has two.
        if (command.size() == 1) return path;
        // Only the first such entry is kept, and the loop goes on because a plain one may still
        // follow.
        if (!withOptions) withOptions = path;
    }
    return withOptions;
}

}  // namespace qor::platform
