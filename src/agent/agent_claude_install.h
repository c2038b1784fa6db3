#pragma once

#include <compare>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// Why connecting to or disconnecting from the coding-agent CLI failed.
struct InstallError {
    enum class Kind { failed, claudeNotFound, marketplaceMissing, translocated };
    Kind kind = Kind::failed;
    std::string text;  // only for `failed`: the CLI's own reason

    /// What callers show, in the interface language.
    std::string errorDescription() const;
};

/// One CLI run: `ok` exactly when it ran and exited with status 0.
struct ClaudeRunResult {
    bool ok = false;
    std::string out;
    std::string err;  // standard error as UTF-8 (empty when it is not valid UTF-8)
};

struct ClaudeCommand {
    std::vector<std::string> args;
    bool mustSucceed = false;
};

/// Finds the agent CLI ("claude") although the application may have inherited only a minimal
/// PATH, runs it with a full PATH and a time-out, and holds the plugin's command tables and the
/// tests on its marketplace registration.
/// Queue: any. `searchPath`, `runClaude`, `connect` and `disconnect` block their caller for as
/// long as the login shell or the CLI runs: never call them on the main or an audio queue.
namespace AgentClaudeInstall {

inline constexpr const char* kMarketplaceName = "velmora";
inline constexpr const char* kPluginId = "velmora@velmora";

/// `<resources>/integrations/claude-code` when it holds ".claude-plugin/marketplace.json".
/// Without an argument the application's own resource folder is used.
std::optional<std::string> marketplaceSource(const std::optional<std::string>& resourcesPath);
std::optional<std::string> marketplaceSource();

/// Where the CLI's registration file says the "velmora" marketplace lives, if it says so.
std::optional<std::string> registeredMarketplacePath(const std::string& home,
                                                     const std::map<std::string, std::string>& env);
/// True when the registration points somewhere else than `current` (after standardising both);
/// never for a translocated copy.
bool needsReregister(const std::optional<std::string>& registered, const std::optional<std::string>& current);

std::vector<ClaudeCommand> connectCommands(const std::string& source);
std::vector<ClaudeCommand> disconnectCommands();

/// The PATH entries (absolute ones only), then the usual install folders, then the Node
/// version folders; each folder once, in first-seen order.
std::vector<std::string> candidateDirs(const std::string& home, const std::string& path,
                                       const std::vector<std::string>& nvmDirs);
std::vector<std::string> candidateDirs(const std::string& home, const std::string& path);
/// `<home>/.nvm/versions/node/<version>/bin`, newest version first.
std::vector<std::string> nvmBinDirs(const std::string& home);

using ExecutableTest = std::function<bool(const std::string&)>;
bool isExecutableFile(const std::string& path);
/// The first executable "claude" in the candidate folders, as an absolute path.
std::optional<std::string> findClaude(const std::string& home, const std::string& path,
                                      const ExecutableTest& isExecutable = isExecutableFile);

/// The user's PATH as an interactive login shell sees it, joined before this process's PATH;
/// worked out once per process (a hanging shell costs at most 5 s, once).
const std::string& searchPath();
/// Sets the search path instead of probing the login shell; nullopt probes again at next use.
void setSearchPath(std::optional<std::string> path);
/// What `searchPath` computes from the shell's output and the base PATH (the last marker line
/// decides).
std::string pathFromShellOutput(const std::string& output, const std::string& basePath);

/// `base` with PATH replaced by the CLI's own folder followed by the candidate folders.
std::map<std::string, std::string> runEnvironment(const std::string& exe, const std::string& home,
                                                  const std::map<std::string, std::string>& base);

ClaudeRunResult runClaude(const std::vector<std::string>& args, double timeoutSec);

/// Registers the marketplace and installs the plugin; the error says why it could not.
std::optional<InstallError> connect();
/// `connect` with the marketplace folder given.
std::optional<InstallError> connect(const std::optional<std::string>& marketplace);
/// Uninstalls the plugin and removes the marketplace; failures are logged and ignored.
std::optional<InstallError> disconnect();

/// Logs one run as "claude <args> → 성공" or "… → 실패: <first 300 characters of stderr>".
void logCommand(const std::vector<std::string>& args, const ClaudeRunResult& result);

/// Dotted version comparison by the leading digits of each piece; missing pieces count 0.
std::strong_ordering compareVersions(const std::string& a, const std::string& b);
/// The version of "velmora@velmora" in the CLI's plugin list ("" when it has none), or nullopt
/// when it is not installed or the list is not an array of objects.
std::optional<std::string> installedVersion(const std::string& pluginListJSON);
/// The "version" of the plugin shipped in the marketplace folder.
std::optional<std::string> bundledVersion(const std::optional<std::string>& marketplace);
bool needsUpdate(const std::optional<std::string>& bundled, const std::optional<std::string>& installed);

/// This process's environment as a map.
std::map<std::string, std::string> processEnvironment();

}  // namespace AgentClaudeInstall

}  // namespace qor
