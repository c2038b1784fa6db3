#include "platform/workspace/desktop_entry.h"

#include "platform/files/file_system.h"
#include "platform/log/log_sink.h"
#include "platform/process/process_runner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>
#include <system_error>

namespace qor::platform {

namespace {

constexpr std::size_t kMaxEntryBytes = 256 * 1024;

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool isTrue(std::string_view value) { return value == "true"; }

}  // namespace

DesktopEntry parseDesktopEntry(std::string_view text) {
    DesktopEntry entry;
    bool inMainGroup = false;
    bool application = false;
    bool hidden = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup) continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Name") entry.name = value;
        else if (key == "Exec") entry.exec = value;
        else if (key == "Terminal") entry.terminal = isTrue(value);
        else if (key == "StartupWMClass") entry.startupWMClass = value;
        else if (key == "Type") application = value == "Application";
        else if (key == "NoDisplay" || key == "Hidden") hidden = hidden || isTrue(value);
    }
    entry.listed = application && !hidden && !entry.exec.empty() && !entry.name.empty();
    return entry;
}

std::optional<DesktopEntry> readDesktopEntry(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::size_t>(info.st_size) > kMaxEntryBytes) {
        return std::nullopt;
    }
    const auto text = FileSystem::readFile(file);
    if (!text || text->size() > kMaxEntryBytes) return std::nullopt;
    return parseDesktopEntry(*text);
}

std::vector<std::string> desktopExecArguments(std::string_view exec, std::string_view url) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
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
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '"') {
            quoted = true;
        } else if (c == '%' && i + 1 < exec.size()) {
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
        if (!dir.empty()) folders.push_back(std::filesystem::path(std::string(dir)) / "applications");
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
    }
    return folders;
}

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::optional<std::filesystem::path> findDesktopEntryNamed(std::string_view id) {
    if (id.empty() || id.find('/') != std::string_view::npos || id.find("..") != std::string_view::npos)
        return std::nullopt;
    const std::vector<std::filesystem::path> folders = xdgApplicationFolders();
    const std::string file = std::string(id) + ".desktop";
    for (const auto& folder : folders) {
        if (isRegularFile(folder / file)) return folder / file;
        // A desktop ID's dashes may stand for sub-folders ("kde4-kate" is "kde4/kate.desktop").
        std::string nested = file;
        for (std::size_t dash = nested.find('-'); dash != std::string::npos; dash = nested.find('-', dash + 1)) {
            nested[dash] = '/';
            if (isRegularFile(folder / nested)) return folder / nested;
        }
    }
    for (const auto& folder : folders) {
        std::error_code error;
        std::vector<std::filesystem::path> entries;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".desktop") entries.push_back(it->path());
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
    if (id.size() > 8 && id.substr(id.size() - 8) == ".desktop") return findDesktopEntryNamed(id.substr(0, id.size() - 8));
    return std::nullopt;
}

bool launchDesktopEntry(const std::filesystem::path& file, std::string_view url) {
    const auto entry = readDesktopEntry(file);
    std::vector<std::string> command = entry ? desktopExecArguments(entry->exec, url) : std::vector<std::string>();
    if (command.empty()) {
        log("앱 열기 실패: 실행할 수 없는 데스크톱 항목 — " + file.string());
        return false;
    }
    if (entry->terminal) command.insert(command.begin(), {"x-terminal-emulator", "-e"});
    ProcessRequest request;
    request.executable = command.front();
    request.arguments.assign(command.begin() + 1, command.end());
    if (ProcessRunner::shared().spawnDetached(request)) return true;
    log("앱 열기 실패: 프로그램이 시작되지 않음 — " + request.executable);
    return false;
}

std::vector<std::filesystem::path> DesktopEntryAppSource::applicationFolders() const { return xdgApplicationFolders(); }

std::optional<std::vector<AppFolderEntry>> DesktopEntryAppSource::listFolder(const std::filesystem::path& folder) const {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return std::nullopt;
    std::vector<AppFolderEntry> entries;
    for (const auto& item : it) {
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
    if (key == kBundleIdentifierKey) return entry.stem().string();
    if (key != kBundleDisplayNameKey && key != kBundleNameKey) return std::nullopt;
    const auto parsed = readDesktopEntry(entry);
    if (!parsed || parsed->name.empty()) return std::nullopt;
    return parsed->name;
}

std::string DesktopEntryAppSource::displayName(const std::filesystem::path& path) const {
    const auto parsed = readDesktopEntry(path);
    return parsed && !parsed->name.empty() ? parsed->name : path.stem().string();
}

}  // namespace qor::platform
