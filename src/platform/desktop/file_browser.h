#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace qor::platform {

/// The desktop's file manager: opens a folder, or shows one item selected in its folder. It
/// never opens or runs a file itself.
/// Queue: any (implementations are thread-safe); neither call blocks on the file manager.
class FileBrowser {
public:
    virtual ~FileBrowser() = default;

    /// Opens the folder at the absolute `path`; false when the path is not absolute.
    virtual bool openFolder(const std::string& path) = 0;
    /// Shows the item at the absolute `path` selected in its folder; false when the path is
    /// not absolute.
    virtual bool showSelected(const std::string& path) = 0;

    /// The file browser in use; never null (the desktop's unless a test installed another).
    static FileBrowser& current();
    /// Installs `browser` (not owned; it must outlive its use). nullptr restores the default.
    static void install(FileBrowser* browser);

    /// "file://" and the path, percent-encoded (only letters, digits, "/" and "-._~" stay).
    static std::string fileURI(const std::string& path);
};

/// Asks the desktop's file manager over the session bus (the freedesktop FileManager1
/// interface, through "dbus-send" with an argument vector) on a global queue; when no file
/// manager answers there, the folder (for an item: the folder that holds it) is handed to
/// "xdg-open". Files are never handed to "xdg-open", which would launch them.
/// Queue: any (stateless).
class DesktopFileBrowser final : public FileBrowser {
public:
    bool openFolder(const std::string& path) override;
    bool showSelected(const std::string& path) override;
};

/// Records what it is asked to show, and shows nothing.
/// Queue: any (guarded by lock).
class RecordingFileBrowser final : public FileBrowser {
public:
    struct Request {
        enum class Kind { openFolder, showSelected };
        Kind kind;
        std::string path;
        friend bool operator==(const Request&, const Request&) = default;
    };

    bool openFolder(const std::string& path) override;
    bool showSelected(const std::string& path) override;
    std::vector<Request> requests() const;

private:
    bool record(Request::Kind kind, const std::string& path);

    mutable std::mutex lock;
    std::vector<Request> made;
};

}  // namespace qor::platform
