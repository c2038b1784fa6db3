/*
 * Turns a request to show a path into commands run on a background queue, so the caller gets its
 * answer before any program has started. The desktop version asks the file manager over D-Bus
 * first and falls back to xdg-open with a folder. The recording version applies the same
 * absolute-path check but only stores the request. FileBrowser::current picks between an installed
 * browser and a shared default.
 */
#include "platform/desktop/file_browser.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/process/process_runner.h"
#include "platform/text/text.h"

#include <atomic>
#include <filesystem>

namespace qor::platform {

namespace {

std::atomic<FileBrowser*> installedBrowser{nullptr};

constexpr double kTimeoutSec = 10.0;

bool isAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Blocks its thread until the program ends or the time-out passes, which is why the callers below
// run it from a global queue.
bool run(std::string executable, std::vector<std::string> arguments) {
    ProcessRequest request;
    request.executable = std::move(executable);
    request.arguments = std::move(arguments);
    request.timeoutSec = kTimeoutSec;
    return ProcessRunner::shared().run(request).succeeded();  // the runner logs a missing program
}

/// One FileManager1 call with one item; true when a file manager took it. The item is
/// percent-encoded, so it holds no "," (dbus-send's array separator).
bool askFileManager(const char* method, const std::string& path) {
    // --print-reply makes dbus-send wait for the answer, so an error from the bus or the file
    // manager shows up as a failed run and lets the caller fall back.
    return run("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                             "--type=method_call", "/org/freedesktop/FileManager1",
                             std::string("org.freedesktop.FileManager1.") + method,
                             "array:string:" + FileBrowser::fileURI(path), "string:"});
}

}  // namespace

FileBrowser& FileBrowser::current() {
    if (FileBrowser* browser = installedBrowser.load()) return *browser;
    // Allocated once and never deleted, so queued work can still reach it while the process exits.
    static DesktopFileBrowser* const fallback = new DesktopFileBrowser();
    return *fallback;
}

void FileBrowser::install(FileBrowser* browser) { installedBrowser.store(browser); }

std::string FileBrowser::fileURI(const std::string& path) { return "file://" + Text::percentEncoded(path, "/-._~"); }

bool DesktopFileBrowser::openFolder(const std::string& path) {
    if (!isAbsolute(path)) return false;
    // The path is captured by value because the block may run after the caller's string is gone.
    // The true returned below means the request was queued, not that a folder opened.
    DispatchQueue::global(QoS::utility).async([path] {
        if (askFileManager("ShowFolders", path)) return;
        (void)run("xdg-open", {FileBrowser::fileURI(path)});
    });
    return true;
}

bool DesktopFileBrowser::showSelected(const std::string& path) {
    if (!isAbsolute(path)) return false;
    DispatchQueue::global(QoS::utility).async([path] {
        if (askFileManager("ShowItems", path)) return;
        // Only the containing folder is passed on: "/home/a.txt" gives "/home".
        const std::string folder = std::filesystem::path(path).parent_path().string();
        (void)run("xdg-open", {FileBrowser::fileURI(folder.empty() ? "/" : folder)});
    });
    return true;
}

bool RecordingFileBrowser::openFolder(const std::string& path) { return record(Request::Kind::openFolder, path); }

bool RecordingFileBrowser::showSelected(const std::string& path) { return record(Request::Kind::showSelected, path); }

bool RecordingFileBrowser::record(Request::Kind kind, const std::string& path) {
    if (!isAbsolute(path)) return false;
    std::lock_guard guard(lock);
    made.push_back({kind, path});
    return true;
}

std::vector<RecordingFileBrowser::Request> RecordingFileBrowser::requests() const {
    std::lock_guard guard(lock);
    return made;
}

}  // namespace qor::platform
