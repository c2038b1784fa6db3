/*
 * Starts private Wayland compositors as child processes and builds the environments that put test
 * clients on them. A server's constructor makes a runtime folder, spawns the compositor with an
 * explicit environment and polls until its socket accepts a connection, the child exits or the
 * deadline passes. A failed start leaves a reason and a process id of -1, which callers see
 * through `running()` and `failure()`. The destructors end the child before deleting its folder.
 * Questions about sway's windows go through swaymsg and a walk over the JSON tree it prints.
 */
#include "support/wayland_servers.h"

#include "support/real_servers.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

extern char** environ;

namespace qor::testing {

namespace {

constexpr const char* kTestUser = "qor-wayland-test";
// Upper bound for each wait on a starting server; the waits end sooner once it answers or exits.
constexpr double kStartDeadlineSec = 60.0;

// The pointers lead into the caller's strings, so `argv` must outlive the result and stay
// unchanged. The closing null ends the array, as posix_spawnp requires.
std::vector<char*> argvOf(std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (std::string& a : argv) out.push_back(a.data());
    out.push_back(nullptr);
    return out;
}

// A socket file can exist before its server listens or after it has died, so a successful connect
// is the test, not the file's presence. The probing connection is closed at once.
bool connects(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero, which `copy` does not write and the zeroed
    // struct supplies. With Linux's 108 bytes, 107 characters fit and 108 are refused.
    if (path.size() >= sizeof address.sun_path) {
        ::close(fd);
        return false;
    }
    path.copy(address.sun_path, path.size());
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// A missing file gives "", so a failure message built from a log that was never written just ends
// after its colon.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Starts `argv` with only `env` and its standard error into `errors`; its process id, or -1
/// with `why` set.
pid_t spawnCompositor(const std::string& name, std::vector<std::string> argv, std::vector<std::string> env,
                      const std::filesystem::path& errors, std::string& why) {
    std::vector<char*> args = argvOf(argv);
    std::vector<char*> envp = argvOf(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The child opens this before it executes the program, so sway's log is opened with this
    // process's rights even when setpriv then changes the user.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // The program is looked up in this process's PATH; the PATH inside `env` serves the child
    // alone. A name with a slash, such as the KWin copy, is taken as it is.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) return pid;
    why = name + " did not start (is it installed?)";
    return -1;
}

/// Starts a compositor from `argv` with only `env`, its standard error into `errors`, and waits
/// until its socket `socketPath` takes connections; its process id, or -1 with `why` set (from
/// `log`, the compositor's own words, when it did not come up).
pid_t startCompositor(const std::string& name, std::vector<std::string> argv, std::vector<std::string> env,
                      const std::filesystem::path& errors, const std::filesystem::path& log, const std::string& socketPath,
                      std::string& why) {
    pid_t pid = spawnCompositor(name, argv, env, errors, why);
    if (pid < 0) return -1;
    const bool up = waitRealTime([&] {
        int status = 0;
        // Reaps a child that exited during its start. Setting `pid` to -1 keeps the code below
        // from ending a process number the system may have given away again. Returning true here
        // merely stops the wait.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return true;
        }
        return connects(socketPath);
    }, kStartDeadlineSec);
    // Tells the outcomes apart: an early exit has `up` true but `pid` -1, a timeout has `up` false
    // with a live child that must still be ended, and success has neither.
    if (pid < 0 || !up) {
        why = name + " did not come up: " + readFile(log);
        if (pid > 0) endChild(pid);
        return -1;
    }
    return pid;
}

/// What puts a GTK or Qt client on the compositor at `socketPath` (runtime folder `dir`), in
/// Wayland mode, with its accessibility on the session bus `bus`.
std::vector<std::string> accessibleClientEnvironment(const std::string& socketPath, const std::filesystem::path& dir,
                                                     const std::string& bus) {
    // The empty DISPLAY keeps toolkits off X and is also the entry that
    // `PrivateMutterServer::clientEnvironment` overwrites for a headless mutter. The memory
    // backend keeps clients from reading or changing the user's stored settings.
    return {"WAYLAND_DISPLAY=" + socketPath, "XDG_RUNTIME_DIR=" + dir.string(), "XDG_SESSION_TYPE=wayland",
            "GDK_BACKEND=wayland", "QT_QPA_PLATFORM=wayland", "DISPLAY=", "DBUS_SESSION_BUS_ADDRESS=" + bus,
            "GSETTINGS_BACKEND=memory", "GTK_A11Y=atspi", "NO_AT_BRIDGE=0", "LC_ALL=C.UTF-8"};
}

}  // namespace

// The order matters: user, folders, config, ownership, spawn, wait, X access. Each step that fails
// returns normally with `why` set, so the destructor still runs and removes the folders made so
// far.
PrivateSwayServer::PrivateSwayServer(Xwayland xwayland) {
    const bool root = ::geteuid() == 0;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (root) {
        if (!::getpwnam(kTestUser)) {
            runProgram({"useradd", "--system", "--no-create-home", "--home-dir", "/nonexistent", "--shell",
                        "/usr/sbin/nologin", kTestUser});
        }
        // Looked up again after the creation attempt, so a useradd that failed shows here as a
        // null entry. The ids are copied out because the entry lives in storage that later lookups
        // reuse.
        const passwd* user = ::getpwnam(kTestUser);
        if (!user) {
            why = "the test user qor-wayland-test could not be created";
            return;
        }
        uid = user->pw_uid;
        gid = user->pw_gid;
    }
    char folder[] = "/tmp/qor-sway-XXXXXX";
    if (!::mkdtemp(folder)) {
        why = "no runtime folder";
        return;
    }
    dir = folder;
    // Clients run as this process's user and get their own runtime folder, since `dir` is about to
    // belong to the test user.
    char clients[] = "/tmp/qor-wayland-clients-XXXXXX";
    if (::mkdtemp(clients)) clientDir = clients;
    {
        // The enclosing block closes the stream, so the config is complete on disk before it
        // changes owner and sway reads it.
        std::ofstream config(dir / "config");
        // `force` starts Xwayland at once instead of at the first X11 client. The last line writes
        // the display name to a temporary file and renames it, so `display` never exists half
        // written; the wait below tests for nothing more than its existence.
        config << "xwayland " << (xwayland == Xwayland::on ? "force" : "disable") << "\n"
               << "default_border none\n"
               // A held key repeats a millisecond after its press, so a release that
               // reaches a client late shows there as repeats.
               << "input type:keyboard repeat_delay 1\n"
               << "input type:keyboard repeat_rate 50\n"
               << "output HEADLESS-1 resolution 1280x800\n"
               << "exec printenv DISPLAY > " << (dir / "display.tmp").string() << " && mv " << (dir / "display.tmp").string()
               << " " << (dir / "display").string() << "\n";
    }
    // The config was written by this process, so as root it has to be handed over along with the
    // folder. Without root, both ids are this process's own and the calls ask for no extra rights.
    if (::chown(dir.c_str(), uid, gid) != 0 || ::chmod(dir.c_str(), 0700) != 0 ||
        ::chown((dir / "config").c_str(), uid, gid) != 0) {
        why = "the runtime folder could not be given to the test user";
        return;
    }
    std::vector<std::string> argv;
    if (root) {
        // setpriv replaces itself with sway, so the spawned process id is sway's own and can be
        // waited for and ended directly. Clearing the groups drops root's supplementary ones.
        argv = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid), "--clear-groups", "--"};
    }
    argv.insert(argv.end(), {"sway", "-c", (dir / "config").string()});
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string(),
                                    "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                                    "PATH=/usr/local/bin:/usr/bin:/bin"};
    pid = spawnCompositor("sway", argv, env, dir / "sway.log", why);
    if (pid < 0) return;
    const bool up = waitRealTime([&] {
        std::error_code error;
        // sway picks its socket names itself, so each poll scans the folder: `wayland-1` is tried,
        // `wayland-1.lock` is skipped, and `sway-ipc.` marks the command socket. An error ends
        // this scan without throwing, and the next poll starts afresh.
        for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos && connects(it->path().string()))
                socketPath = it->path().string();
            if (name.rfind("sway-ipc.", 0) == 0) ipcPath = it->path().string();
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            // As in `startCompositor`, an exited child is reaped here and its number forgotten.
            pid = -1;
            return true;
        }
        // Both sockets are needed, and with Xwayland the display file too. With Xwayland off that
        // file never appears, because printenv finds no DISPLAY, fails, and the rename after it is
        // skipped.
        return !socketPath.empty() && !ipcPath.empty() &&
               (xwayland == Xwayland::off || std::filesystem::exists(dir / "display"));
    }, kStartDeadlineSec);
    if (pid < 0 || !up) {
        why = "sway did not come up: " + readFile(dir / "sway.log");
        if (pid > 0) endChild(pid);
        // Makes `running()` false and keeps the destructor from ending the same process id a
        // second time.
        pid = -1;
        return;
    }
    if (xwayland == Xwayland::on) {
        // printenv ends its output with a newline: ":0\n" must become ":0" before it can serve as
        // a DISPLAY value.
        xName = readFile(dir / "display");
        while (!xName.empty() && (xName.back() == '\n' || xName.back() == ' ')) xName.pop_back();
        std::vector<std::string> xhost;
        // In a root run xhost itself has to run as the test user, who owns Xwayland and is already
        // admitted; root is the one still waiting for access. `env` sets DISPLAY for this one
        // command and leaves this process's own untouched.
        if (root) xhost = {"setpriv", "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(gid), "--clear-groups", "--"};
        xhost.insert(xhost.end(), {"env", "DISPLAY=" + xName, "xhost", "+si:localuser:root"});
        if (!runProgram(xhost)) {
            why = "xhost could not let root onto Xwayland " + xName;
            endChild(pid);
            pid = -1;
        }
    }
}

PrivateSwayServer::~PrivateSwayServer() {
    // The compositor goes first, so that it is not still writing into the folder while it is
    // removed. The error code overloads keep a failed removal from throwing out of the destructor.
    if (pid > 0) endChild(pid);
    std::error_code error;
    if (!dir.empty()) std::filesystem::remove_all(dir, error);
    if (!clientDir.empty()) std::filesystem::remove_all(clientDir, error);
}

bool PrivateSwayServer::command(const std::string& text) const {
    if (ipcPath.empty()) return false;
    // The socket is named explicitly, so no SWAYSOCK has to be set in this process.
    return runProgram({"swaymsg", "-s", ipcPath, text}).has_value();
}

namespace {

/// Every view of sway's tree that `match` accepts, depth first.
void visitViews(const nlohmann::json& node, const std::function<void(const nlohmann::json&)>& visit) {
    // The callers parse with exceptions turned off, so malformed output arrives as a discarded
    // value. That is not an object, and the walk ends here with nothing visited.
    if (!node.is_object()) return;
    // Called for outputs, workspaces and containers as well as windows, parent before children, so
    // `visit` has to check for the fields it needs.
    visit(node);
    // sway lists floating windows apart from tiled ones; following `nodes` alone would miss
    // dialogs.
    for (const char* children : {"nodes", "floating_nodes"})
        if (node.contains(children) && node[children].is_array())
            for (const auto& child : node[children]) visitViews(child, visit);
}

}  // namespace

std::string PrivateSwayServer::focusedAppId() const {
    if (ipcPath.empty()) return {};
    const std::optional<std::string> tree = runProgram({"swaymsg", "-s", ipcPath, "-t", "get_tree", "-r"});
    if (!tree) return {};
    std::string found;
    visitViews(nlohmann::json::parse(*tree, nullptr, false), [&](const nlohmann::json& node) {
        // The string check passes over a focused node without a usable app_id, such as a workspace
        // or an X11 window, so the result is then "".
        if (node.value("focused", false) && node.contains("app_id") && node["app_id"].is_string())
            found = node["app_id"].get<std::string>();
    });
    return found;
}

std::string PrivateSwayServer::shellOfWindowsOf(pid_t processId) const {
    if (ipcPath.empty()) return {};
    const std::optional<std::string> tree = runProgram({"swaymsg", "-s", ipcPath, "-t", "get_tree", "-r"});
    if (!tree) return {};
    std::string found;
    visitViews(nlohmann::json::parse(*tree, nullptr, false), [&](const nlohmann::json& node) {
        // Nodes that are not windows lack these fields and are passed over. With several windows
        // the last one visited decides: "xdg_shell" followed by "xwayland" gives "xwayland".
        if (node.contains("pid") && node["pid"].is_number() && node["pid"].get<long>() == processId &&
            node.contains("shell") && node["shell"].is_string())
            found = node["shell"].get<std::string>();
    });
    return found;
}

// Uses the same match as `shellOfWindowsOf`, so both agree on what a window is. A failed query
// also gives 0, so 0 alone does not prove that the process has no window.
int PrivateSwayServer::windowCountOf(pid_t processId) const {
    if (ipcPath.empty()) return 0;
    const std::optional<std::string> tree = runProgram({"swaymsg", "-s", ipcPath, "-t", "get_tree", "-r"});
    if (!tree) return 0;
    int count = 0;
    visitViews(nlohmann::json::parse(*tree, nullptr, false), [&](const nlohmann::json& node) {
        if (node.contains("pid") && node["pid"].is_number() && node["pid"].get<long>() == processId &&
            node.contains("shell") && node["shell"].is_string())
            ++count;
    });
    return count;
}

std::vector<std::string> PrivateSwayServer::clientEnvironment() const {
    // The socket is an absolute path, which Wayland clients use as it stands. That is why
    // XDG_RUNTIME_DIR can name the clients' folder and not the compositor's.
    std::vector<std::string> env = {"WAYLAND_DISPLAY=" + socketPath, "XDG_RUNTIME_DIR=" + clientDir.string(),
                                    "XDG_SESSION_TYPE=wayland", "GDK_BACKEND=wayland", "QT_QPA_PLATFORM=wayland"};
    // With Xwayland off the entry is still present but empty, so it names no X server.
    env.push_back(xName.empty() ? "DISPLAY=" : "DISPLAY=" + xName);
    return env;
}

PrivateWestonServer::PrivateWestonServer() {
    char folder[] = "/tmp/qor-weston-XXXXXX";
    if (!::mkdtemp(folder)) {
        why = "no runtime folder";
        return;
    }
    dir = folder;
    // The socket's name is fixed on the command line, so its path is known before the start and no
    // folder scan is needed.
    const std::string path = (dir / "wayland-qor").string();
    // weston writes its own log through `--log`, and that file supplies the failure text; its
    // standard error is discarded.
    pid = startCompositor("weston",
                          {"weston", "--backend=headless-backend.so", "--socket=wayland-qor", "--idle-time=0",
                           "--log=" + (dir / "weston.log").string()},
                          {"XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string(), "PATH=/usr/local/bin:/usr/bin:/bin"},
                          "/dev/null", dir / "weston.log", path, why);
    // Set after a successful start, so `socket()` stays "" for a server that never came up.
    if (pid > 0) socketPath = path;
}

PrivateWestonServer::~PrivateWestonServer() {
    if (pid > 0) endChild(pid);
    std::error_code error;
    if (!dir.empty()) std::filesystem::remove_all(dir, error);
}

PrivateMutterServer::PrivateMutterServer(const std::string& sessionBus, MutterScreen screen) : bus(sessionBus) {
    char folder[] = "/tmp/qor-mutter-XXXXXX";
    if (!::mkdtemp(folder)) {
        why = "no runtime folder";
        return;
    }
    dir = folder;
    const std::string path = (dir / "wayland-qor").string();
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string(),
                                    "DBUS_SESSION_BUS_ADDRESS=" + bus, "GSETTINGS_BACKEND=memory",
                                    "PATH=/usr/local/bin:/usr/bin:/bin"};
    if (screen == MutterScreen::headless) {
        pid = startCompositor("mutter",
                              {"mutter", "--headless", "--wayland", "--virtual-monitor", "1280x800",
                               "--wayland-display=wayland-qor"},
                              env, dir / "mutter.log", dir / "mutter.log", path, why);
        if (pid <= 0) return;
        socketPath = path;
        // It names the X display it chose, and Xwayland admits clients by an authority file in
        // the runtime folder.
        const std::string marker = "Using public X11 display ";
        // A second wait, because an answering Wayland socket does not yet tell clients how to
        // reach Xwayland. It needs the display name from the log and the authority file from the
        // folder, and rereads both on each poll.
        const bool named = waitRealTime([&] {
            const std::string log = readFile(dir / "mutter.log");
            const std::size_t at = log.find(marker);
            if (at == std::string::npos) return false;
            // The name runs from the end of the marker to the next comma, space or newline: for
            // "Using public X11 display :1, ..." the result is ":1".
            const std::size_t end = log.find_first_of(", \n", at + marker.size());
            xName = log.substr(at + marker.size(), end - at - marker.size());
            std::error_code error;
            // The authority file's name has a varying ending, so it is found by its prefix.
            for (std::filesystem::directory_iterator it(dir, error), last; !error && it != last; it.increment(error))
                if (it->path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) xAuthorityPath = it->path().string();
            return !xAuthorityPath.empty();
        }, kStartDeadlineSec);
        if (!named) {
            why = "mutter started no Xwayland: " + readFile(dir / "mutter.log");
            // Without Xwayland the headless mode counts as failed, even though the compositor
            // itself is up.
            endChild(pid);
            pid = -1;
        }
        return;
    }
    // Its own X server, without pointing this process's DISPLAY at it: the Wayland tests
    // must not find an X display.
    const char* display = std::getenv("DISPLAY");
    // Copied into a string because the pointer from getenv may not survive a change of the
    // variable. The optional keeps an unset DISPLAY apart from an empty one.
    const std::optional<std::string> previous = display ? std::optional<std::string>(display) : std::nullopt;
    x = std::make_unique<PrivateXServer>(std::vector<std::string>{"1280x800x24"});
    const std::string nestedIn = x->displayName();
    // Put back before the check below, so the failing path leaves the environment as it was too.
    if (previous) ::setenv("DISPLAY", previous->c_str(), 1);
    else ::unsetenv("DISPLAY");
    if (!x->running()) {
        why = "Xvfb for mutter: " + x->failure();
        return;
    }
    // Meant for mutter alone, which is an X client of the private server here; its own clients get
    // an empty DISPLAY.
    env.push_back("DISPLAY=" + nestedIn);
    pid = startCompositor("mutter", {"mutter", "--nested", "--wayland", "--no-x11", "--wayland-display=wayland-qor"},
                          env, dir / "mutter.log", dir / "mutter.log", path, why);
    if (pid > 0) socketPath = path;
}

PrivateMutterServer::~PrivateMutterServer() {
    // `x` is destroyed after this body, so a nested mutter ends before the X server it draws on.
    if (pid > 0) endChild(pid);
    std::error_code error;
    if (!dir.empty()) std::filesystem::remove_all(dir, error);
}

std::vector<std::string> PrivateMutterServer::clientEnvironment() const {
    std::vector<std::string> env = accessibleClientEnvironment(socketPath, dir, bus);
    if (xName.empty()) return env;
    // Replaced in place, since a second DISPLAY entry could lose to the empty first one. Matching
    // at position 0 leaves "WAYLAND_DISPLAY=" alone.
    for (std::string& entry : env)
        if (entry.rfind("DISPLAY=", 0) == 0) entry = "DISPLAY=" + xName;
    env.push_back("XAUTHORITY=" + xAuthorityPath);
    return env;
}

PrivateKwinServer::PrivateKwinServer(const std::string& sessionBus, KwinShortcuts shortcuts) : bus(sessionBus) {
    char folder[] = "/tmp/qor-kwin-XXXXXX";
    if (!::mkdtemp(folder)) {
        why = "no runtime folder";
        return;
    }
    dir = folder;
    // The installed program carries a file capability (to raise its own limits); where the
    // capability bounding set lacks it (a container) it is not run at all. A copy has none.
    const std::filesystem::path program = dir / "kwin_wayland";
    std::error_code error;
    // copy_file carries over the contents and permission bits, so the copy can be executed, but
    // not the extended attributes that hold file capabilities.
    if (!std::filesystem::copy_file("/usr/bin/kwin_wayland", program, error)) {
        why = "kwin_wayland is not installed";
        return;
    }
    const std::string path = (dir / "wayland-qor").string();
    // The full path makes the spawn run this copy and not the installed program.
    std::vector<std::string> argv = {program.string(), "--virtual", "--socket", "wayland-qor", "--no-lockscreen"};
    if (shortcuts == KwinShortcuts::off) argv.push_back("--no-global-shortcuts");
    pid = startCompositor("kwin_wayland", argv,
                          {"XDG_RUNTIME_DIR=" + dir.string(), "HOME=" + dir.string(), "DBUS_SESSION_BUS_ADDRESS=" + bus,
                           "QT_QPA_PLATFORM=offscreen", "PATH=/usr/local/bin:/usr/bin:/bin",
                           // The tests press keys through its fake input, which it otherwise
                           // keeps to programs whose desktop entries name it.
                           "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"},
                          dir / "kwin.log", dir / "kwin.log", path, why);
    if (pid > 0) socketPath = path;
}

PrivateKwinServer::~PrivateKwinServer() {
    // The folder also holds the program being run, another reason to end the process before
    // removing it.
    if (pid > 0) endChild(pid);
    std::error_code error;
    if (!dir.empty()) std::filesystem::remove_all(dir, error);
}

std::vector<std::string> PrivateKwinServer::clientEnvironment() const {
    // There is no Xwayland here, so DISPLAY stays empty.
    return accessibleClientEnvironment(socketPath, dir, bus);
}

FootTerminal::FootTerminal(const PrivateSwayServer& sway, const std::filesystem::path& folder, const std::string& appId)
    : readyPath((folder / "ready").string()), receivedPath((folder / "received").string()) {
    std::vector<std::string> env = sway.clientEnvironment();
    // foot needs a UTF-8 locale, which the test process may not have.
    env.push_back("LC_ALL=C.UTF-8");
    // The "sh" after the script becomes $0, and the two paths become $1 and $2, so they need no
    // escaping inside the script. The ready file is created after stty has succeeded, so no byte
    // sent after it appears is echoed or changed by the tty. `exec` then lets cat take the shell's
    // place and copy the input to the received file.
    client = std::make_unique<X11RealClient>(
        std::vector<std::string>{"foot", "--app-id", appId, "sh", "-c",
                                 "stty raw -echo && : > \"$1\" && exec cat > \"$2\"", "sh", readyPath, receivedPath},
        env);
}

bool FootTerminal::waitUntilReady(double timeoutSec) {
    // The ready file is created empty, hence the empty expected text. A terminal that has already
    // exited fails at once without using up the timeout.
    return client->running() && waitForFileText(readyPath, "", timeoutSec, {});
}

}  // namespace qor::testing
