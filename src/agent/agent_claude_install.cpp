/*
 * Finds the `claude` executable, runs it with a rebuilt PATH, and reads the CLI's JSON to tell
 * where the plugin is registered and which version it has. The search path is probed once through
 * the user's shell and cached behind a mutex; findClaude walks the folders derived from it, and
 * runClaude passes the found binary and those same folders to the process runner. connect and
 * disconnect send fixed command tables through runClaude one step at a time and log each result.
 * The functions that read JSON keep no state and answer nullopt for missing or malformed input,
 * which needsReregister and needsUpdate then turn into false.
 */
#include "agent/agent_claude_install.h"

#include "platform/files/file_system.h"
#include "platform/process/process_runner.h"
#include "platform/text/text.h"
#include "platform/workspace/app_bundle.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace qor {

namespace fs = std::filesystem;

std::string InstallError::errorDescription() const {
    switch (kind) {
    case Kind::failed: return text;
    case Kind::claudeNotFound: return UIStrings::t(LKey::agentClaudeNotFound);
    case Kind::marketplaceMissing: return UIStrings::t(LKey::agentPluginBundleMissing);
    case Kind::translocated: return UIStrings::t(LKey::agentMoveToApplications);
    }
    // Reached only when `kind` holds a value outside the enumerators; the cases above cover the
    // named ones.
    return text;
}

namespace AgentClaudeInstall {

namespace {

constexpr const char* kDefaultBasePath = "/usr/bin:/bin:/usr/sbin:/sbin";
// Shared by the shell command that prints it and by pathFromShellOutput, which looks for it at the
// start of a line, so both must use this one constant.
constexpr const char* kPathMarker = "__VELMORA_PATH__";
constexpr double kShellProbeTimeoutSec = 5.0;
// macOS may run a freshly downloaded app from a temporary mount whose path contains this folder. A
// marketplace registered from there would point at a path that later disappears, so connect
// refuses it and needsReregister ignores it.
constexpr const char* kTranslocated = "/AppTranslocation/";

// Splits at colons and keeps absolute entries in their order: "/usr/bin::bin:/opt/x" gives
// "/usr/bin" and "/opt/x".
std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const auto colon = path.find(':');
        // With no colon left, `colon` is npos and substr takes the whole remainder, so the last
        // entry needs no special case.
        std::string_view part = path.substr(0, colon);
        // A relative entry (or an empty one, which means the current folder) would let whatever
        // folder the process happens to run in supply the CLI.
        if (!part.empty() && part.front() == '/') parts.emplace_back(part);
        if (colon == std::string_view::npos) break;
        path.remove_prefix(colon + 1);
    }
    return parts;
}

// The colon is added only once something has been joined, so the result has no leading empty
// entry, which a PATH lookup would take as the current folder.
std::string joinPath(const std::vector<std::string>& folders) {
    std::string joined;
    for (const auto& folder : folders) {
        if (!joined.empty()) joined += ':';
        joined += folder;
    }
    return joined;
}

// `seen` has to be the same set for every call that fills `into`, otherwise duplicates from
// different sources slip through.
void appendUnique(std::vector<std::string>& into, std::set<std::string>& seen, const std::string& folder) {
    if (folder.empty() || folder.front() != '/') return;
    // insert reports true only the first time, so a folder keeps its earliest and therefore
    // highest-priority position.
    if (seen.insert(folder).second) into.push_back(folder);
}

/// Digit runs compared as numbers, everything else byte by byte: "22.3.0" > "18.20.1" > "9.0.0".
int numericCompare(std::string_view a, std::string_view b) {
    // The two positions move separately because matching digit runs can differ in length, as in
    // "018" and "18".
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a[i] >= '0' && a[i] <= '9';
        const bool db = b[j] >= '0' && b[j] <= '9';
        if (da && db) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
            while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
            std::string_view na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            // With leading zeros gone, the longer run is the larger number, and runs of equal
            // length compare correctly as text. Nothing is converted to an integer, so a run of
            // any length cannot overflow. For "9" against "18" the sizes 1 and 2 already decide.
            if (na.size() != nb.size()) return na.size() < nb.size() ? -1 : 1;
            if (const int c = na.compare(nb); c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
        // sort before ASCII.
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // One string ran out first, so it is a prefix of the other in value and sorts lower: "v18"
    // comes before "v18.1".
    if (i == a.size() && j == b.size()) return 0;
    return i == a.size() ? -1 : 1;
}

// Works on the text alone, so the folder need not exist and symbolic links are not resolved.
// "/a/./b/" becomes "/a/b"; the size test in the loop keeps the root "/" from becoming empty.
std::string standardized(const std::string& path) {
    std::string expanded = platform::FileSystem::expandTilde(path).string();
    std::string result = fs::path(expanded).lexically_normal().string();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

std::string home() { return platform::FileSystem::homeDirectory().string(); }

// Counts graphemes, not bytes, so a shortened message does not end in the middle of a multi-byte
// character.
std::string firstCharacters(const std::string& text, std::size_t count) {
    if (platform::Text::graphemeCount(text) <= count) return text;
    return platform::Text::graphemePrefix(text, count);
}

// `lock` guards `value`; nullopt means that the shell has not been asked yet or should be asked
// again.
struct SearchPathState {
    std::mutex lock;
    std::optional<std::string> value;
};

// Allocated once and never deleted, so a thread still working during process exit does not meet a
// destroyed mutex.
SearchPathState& searchPathState() {
    static SearchPathState* const state = new SearchPathState();
    return *state;
}

std::string computeSearchPath() {
    const char* envPath = std::getenv("PATH");
    // An empty variable is treated like a missing one, here and for SHELL below.
    const std::string basePath = envPath && *envPath ? envPath : kDefaultBasePath;
    const char* envShell = std::getenv("SHELL");
    const std::string shell = envShell && *envShell ? envShell : "/bin/zsh";

    platform::ProcessRequest request;
    request.executable = shell;
    // -l and -i make the shell read both its login and its interactive start-up files, since
    // either may extend PATH. The leading newline puts the marker at the start of a line even if a
    // start-up file printed text without ending it. PATH is an argument to printf, not part of its
    // format, so a percent sign in it stays literal.
    request.arguments = {"-ilc", std::string("printf '\\n") + kPathMarker + "%s\\n' \"$PATH\""};
    request.standardInput = std::string();
    request.timeoutSec = kShellProbeTimeoutSec;  // the runner ends the shell's whole group then
    const platform::ProcessResult result = platform::ProcessRunner::shared().run(request);
    // Only a shell that could not start falls back here. One that timed out or exited with an
    // error still has its output searched, as the marker line may already be in it.
    if (!result.launched) return basePath;
    return pathFromShellOutput(result.standardOutput, basePath);
}

}  // namespace

std::map<std::string, std::string> processEnvironment() {
    std::map<std::string, std::string> env;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view item(*entry);
        // Splits at the first '=', so a value may contain more of them: "A=b=c" gives "A" and
        // "b=c". Of duplicate names, emplace keeps the first.
        const auto eq = item.find('=');
        if (eq == std::string_view::npos) continue;
        env.emplace(std::string(item.substr(0, eq)), std::string(item.substr(eq + 1)));
    }
    return env;
}

std::optional<std::string> marketplaceSource(const std::optional<std::string>& resourcesPath) {
    if (!resourcesPath) return std::nullopt;
    const fs::path folder = fs::path(*resourcesPath) / "integrations" / "claude-code";
    // With an error code, exists does not throw; an unreadable folder counts as one without a
    // marketplace.
    std::error_code ec;
    if (!fs::exists(folder / ".claude-plugin" / "marketplace.json", ec)) return std::nullopt;
    return folder.string();
}

std::optional<std::string> marketplaceSource() {
    // Only the copy beside the executable: the build fills in the executable's path there, and
    // the source tree's templates are not a usable plugin.
    const fs::path resources = platform::AppBundle::resourceFolder();
    if (resources.empty()) return std::nullopt;
    return marketplaceSource(resources.string());
}

std::optional<std::string> registeredMarketplacePath(const std::string& homeFolder,
                                                     const std::map<std::string, std::string>& env) {
    std::string configDir = homeFolder + "/.claude";
    // An empty CLAUDE_CONFIG_DIR counts as unset; otherwise it replaces the whole "<home>/.claude"
    // folder.
    if (const auto it = env.find("CLAUDE_CONFIG_DIR"); it != env.end() && !it->second.empty()) {
        configDir = it->second;
    }
    const auto bytes = platform::FileSystem::readFile(fs::path(configDir) / "plugins" / "known_marketplaces.json");
    if (!bytes) return std::nullopt;
    // The false argument turns exceptions off, so broken JSON arrives as a discarded value and is
    // tested for below.
    const auto json = nlohmann::json::parse(*bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto entry = json.find(kMarketplaceName);
    if (entry == json.end() || !entry->is_object()) return std::nullopt;
    // `source.path` takes precedence, and `installLocation` is used when that path is absent or
    // not a string.
    if (const auto source = entry->find("source"); source != entry->end() && source->is_object()) {
        if (const auto path = source->find("path"); path != source->end() && path->is_string()) {
            return path->get<std::string>();
        }
    }
    if (const auto location = entry->find("installLocation"); location != entry->end() && location->is_string()) {
        return location->get<std::string>();
    }
    return std::nullopt;
}

// A missing registration yields false, as there is nothing to correct; a first-time registration
// goes through connect instead.
bool needsReregister(const std::optional<std::string>& registered, const std::optional<std::string>& current) {
    if (!registered || !current) return false;
    if (current->find(kTranslocated) != std::string::npos) return false;
    return standardized(*registered) != standardized(*current);
}

// The order matters. Removing first clears a registration of the same name that may point at
// another folder, and may fail when there is none, hence false. The add must come before the
// install, because the plugin id refers to the marketplace by name.
std::vector<ClaudeCommand> connectCommands(const std::string& source) {
    return {
        {{"plugin", "marketplace", "remove", kMarketplaceName}, false},
        {{"plugin", "marketplace", "add", "--scope", "user", source}, true},
        {{"plugin", "install", "--scope", "user", kPluginId}, true},
    };
}

// Takes the plugin out before the marketplace it came from. Neither step is required, so a
// half-finished installation can still be cleared.
std::vector<ClaudeCommand> disconnectCommands() {
    return {
        {{"plugin", "uninstall", "--scope", "user", kPluginId}, false},
        {{"plugin", "marketplace", "remove", kMarketplaceName}, false},
    };
}

std::vector<std::string> nvmBinDirs(const std::string& homeFolder) {
    const fs::path root = fs::path(homeFolder) / ".nvm" / "versions" / "node";
    std::vector<std::string> names;
    std::error_code ec;
    // A missing nvm folder sets `ec`, the loop body never runs and the result is empty; the
    // error-code forms keep the constructor and increment from throwing file-system errors.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    // A plain text sort would put "v9.11.2" ahead of "v18.20.1"; comparing the digits as numbers
    // puts 18 first.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return numericCompare(a, b) > 0; });
    std::vector<std::string> dirs;
    dirs.reserve(names.size());
    for (const auto& name : names) dirs.push_back(root.string() + "/" + name + "/bin");
    return dirs;
}

// The order is the search priority: what the user's own PATH names wins over the fixed folders,
// and those over the nvm versions. Folders are not checked for existence, since findClaude tests
// the file itself.
std::vector<std::string> candidateDirs(const std::string& h, const std::string& path,
                                       const std::vector<std::string>& nvmDirs) {
    std::vector<std::string> dirs;
    std::set<std::string> seen;
    for (const auto& folder : splitPath(path)) appendUnique(dirs, seen, folder);
    const std::string fixed[] = {
        h + "/.local/bin",
        h + "/.claude/local",
        "/opt/homebrew/bin",
        "/usr/local/bin",
        h + "/.npm-global/bin",
        "/opt/homebrew/lib/node_modules/.bin",
        "/usr/local/lib/node_modules/.bin",
        h + "/.volta/bin",
        h + "/.asdf/shims",
        h + "/.bun/bin",
        h + "/Library/pnpm",
        h + "/.local/share/fnm/aliases/default/bin",
        h + "/Library/Application Support/fnm/aliases/default/bin",
    };
    for (const auto& folder : fixed) appendUnique(dirs, seen, folder);
    for (const auto& folder : nvmDirs) appendUnique(dirs, seen, folder);
    return dirs;
}

std::vector<std::string> candidateDirs(const std::string& h, const std::string& path) {
    return candidateDirs(h, path, nvmBinDirs(h));
}

// stat follows symbolic links, so a link to the CLI counts by its target. The regular-file test is
// needed because X_OK also succeeds on a folder that may be entered.
bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// `isExecutable` must hold a callable, as calling an empty std::function throws.
std::optional<std::string> findClaude(const std::string& h, const std::string& path,
                                      const ExecutableTest& isExecutable) {
    for (const auto& folder : candidateDirs(h, path)) {
        std::string candidate = folder + "/claude";
        if (isExecutable(candidate)) return candidate;
    }
    return std::nullopt;
}

std::string pathFromShellOutput(const std::string& output, const std::string& basePath) {
    // `text` has to stay alive until the return, because `lines` holds views into it. Output that
    // is not valid UTF-8 becomes empty text, which ends in `basePath`.
    const std::string text = platform::Text::isValidUtf8(output) ? output : std::string();
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        if (!line.empty()) lines.push_back(line);
        if (lf == std::string_view::npos) break;
        rest.remove_prefix(lf + 1);
    }
    // The last marker line wins, so whatever the user's start-up files print cannot pose as it.
    const std::string_view marker(kPathMarker);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->substr(0, marker.size()) != marker) continue;
        const std::string_view found = it->substr(marker.size());
        // Returning early avoids a result such as ":/usr/bin", whose leading empty entry means the
        // current folder.
        if (found.empty()) return basePath;
        // A line with "/opt/x" after the marker and a base of "/usr/bin" give "/opt/x:/usr/bin".
        // Folders present in both are dropped later by appendUnique.
        return std::string(found) + ":" + basePath;
    }
    return basePath;
}

const std::string& searchPath() {
    SearchPathState& state = searchPathState();
    // Held while the shell runs on purpose: a second caller waits for the first's answer.
    std::lock_guard guard(state.lock);
    // The fallback is cached too, so a shell that failed to start is not tried again at every
    // call.
    if (!state.value) state.value = computeSearchPath();
    return *state.value;
}

// Takes the same lock as the probe, so it waits for a running shell and then replaces that answer.
void setSearchPath(std::optional<std::string> path) {
    SearchPathState& state = searchPathState();
    std::lock_guard guard(state.lock);
    state.value = std::move(path);
}

std::map<std::string, std::string> runEnvironment(const std::string& exe, const std::string& h,
                                                  const std::map<std::string, std::string>& base) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    // The CLI's folder goes first so that a script started through `env node` finds the Node
    // beside it: for ".../v22.3.0/bin/claude" that is the v22.3.0 one, even if PATH names another.
    appendUnique(folders, seen, fs::path(exe).parent_path().string());
    for (const auto& folder : candidateDirs(h, searchPath())) appendUnique(folders, seen, folder);
    auto env = base;
    env["PATH"] = joinPath(folders);
    return env;
}

ClaudeRunResult runClaude(const std::vector<std::string>& args, double timeoutSec) {
    const std::string h = home();
    const auto exe = findClaude(h, searchPath());
    // A missing CLI looks like a failed run with a reason in `err`, so callers need no separate
    // case for it.
    if (!exe) return {false, {}, "claude not found"};
    platform::ProcessRequest request;
    request.executable = *exe;
    request.arguments = args;
    request.standardInput = std::string();
    request.timeoutSec = timeoutSec;
    // Only PATH differs from this process's own environment.
    request.environment = {{"PATH", runEnvironment(*exe, h, {})["PATH"]}};
    platform::ProcessResult result = platform::ProcessRunner::shared().run(request);
    if (!result.launched) return {false, {}, result.error};
    ClaudeRunResult run;
    run.ok = result.succeeded();
    run.out = std::move(result.standardOutput);
    // This text goes into the log and into error messages, so it must be valid UTF-8. Standard
    // output is passed on unchanged; the JSON parser in installedVersion discards ill-formed UTF-8
    // itself.
    run.err = platform::Text::isValidUtf8(result.standardError) ? std::move(result.standardError) : std::string();
    return run;
}

void logCommand(const std::vector<std::string>& args, const ClaudeRunResult& result) {
    std::string line = "claude";
    for (const auto& arg : args) line += " " + arg;
    line += " → ";
    line += result.ok ? std::string("성공") : "실패: " + firstCharacters(result.err, 300);
    logLine(line);
}

std::optional<InstallError> connect() { return connect(marketplaceSource()); }

// The three refusals come before the first command, so a refused attempt leaves an existing
// registration untouched.
std::optional<InstallError> connect(const std::optional<std::string>& source) {
    if (!findClaude(home(), searchPath())) return InstallError{InstallError::Kind::claudeNotFound, {}};
    if (!source) return InstallError{InstallError::Kind::marketplaceMissing, {}};
    if (source->find(kTranslocated) != std::string::npos) return InstallError{InstallError::Kind::translocated, {}};
    for (const auto& command : connectCommands(*source)) {
        const ClaudeRunResult result = runClaude(command.args, 120);
        logCommand(command.args, result);
        // The first required step that fails ends the sequence, so a failed add does not lead to
        // an install.
        if (command.mustSucceed && !result.ok) {
            // args[1] requires commands of at least two words, which the table provides; a silent
            // install failure reads "claude install failed".
            std::string reason = !result.err.empty() ? result.err : "claude " + command.args[1] + " failed";
            return InstallError{InstallError::Kind::failed, std::move(reason)};
        }
    }
    return std::nullopt;
}

std::optional<InstallError> disconnect() {
    // The one error this function reports; after it the result is nullopt whatever the commands
    // return.
    if (!findClaude(home(), searchPath())) return InstallError{InstallError::Kind::claudeNotFound, {}};
    for (const auto& command : disconnectCommands()) {
        logCommand(command.args, runClaude(command.args, 120));
    }
    return std::nullopt;
}

std::strong_ordering compareVersions(const std::string& a, const std::string& b) {
    auto numbers = [](const std::string& text) {
        std::vector<std::uint64_t> values;
        std::string_view rest(text);
        while (true) {
            const auto dot = rest.find('.');
            const std::string_view piece = rest.substr(0, dot);
            // An empty piece is skipped, not counted as 0, so "1..2" gives 1 and 2.
            if (!piece.empty()) {
                std::size_t digits = 0;
                while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9') ++digits;
                std::uint64_t value = 0;
                const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + digits, value);
                // A piece without leading digits, or one too large for 64 bits, counts as 0. In
                // "1.2.0-beta" the last piece stops at the hyphen and gives 0, so a pre-release
                // equals its release.
                values.push_back(digits == 0 || ec != std::errc() || ptr != piece.data() + digits ? 0 : value);
            }
            if (dot == std::string_view::npos) break;
            rest.remove_prefix(dot + 1);
        }
        return values;
    };
    const auto va = numbers(a), vb = numbers(b);
    // The shorter list is filled up with zeros, so "1.2" equals "1.2.0", while "1.10" is above
    // "1.9" because 10 and 9 compare as numbers.
    const std::size_t length = std::max(va.size(), vb.size());
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint64_t x = i < va.size() ? va[i] : 0;
        const std::uint64_t y = i < vb.size() ? vb[i] : 0;
        if (x != y) return x < y ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return std::strong_ordering::equal;
}

std::optional<std::string> installedVersion(const std::string& pluginListJSON) {
    const auto json = nlohmann::json::parse(pluginListJSON, nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    // A separate pass first, so that one element of the wrong type rejects the list even when the
    // plugin stands before it.
    for (const auto& element : json) {
        if (!element.is_object()) return std::nullopt;
    }
    for (const auto& element : json) {
        const auto id = element.find("id");
        if (id == element.end() || !id->is_string() || id->get<std::string>() != kPluginId) continue;
        const auto version = element.find("version");
        // The empty string keeps "installed, version unknown" apart from nullopt, which callers
        // read as not installed.
        return version != element.end() && version->is_string() ? version->get<std::string>() : std::string();
    }
    return std::nullopt;
}

std::optional<std::string> bundledVersion(const std::optional<std::string>& marketplace) {
    if (!marketplace) return std::nullopt;
    const auto bytes = platform::FileSystem::readFile(fs::path(*marketplace) / "plugins" / "velmora" /
                                                      ".claude-plugin" / "plugin.json");
    if (!bytes) return std::nullopt;
    const auto json = nlohmann::json::parse(*bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto version = json.find("version");
    if (version == json.end() || !version->is_string()) return std::nullopt;
    return version->get<std::string>();
}

// An empty installed version has no pieces and counts as zeros, so a bundled "1.4.0" is an update
// for it. An empty bundled version never is. An installed version newer than the bundled one gives
// false, so nothing is downgraded.
bool needsUpdate(const std::optional<std::string>& bundled, const std::optional<std::string>& installed) {
    if (!bundled || !installed || bundled->empty()) return false;
    return compareVersions(*installed, *bundled) == std::strong_ordering::less;
}

}  // namespace AgentClaudeInstall

}  // namespace qor
