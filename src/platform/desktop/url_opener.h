#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// Opens addresses with the desktop's handler (web pages, System Settings panes).
/// Queue: any (implementations are thread-safe); `open` never blocks on the handler.
class URLOpener {
public:
    virtual ~URLOpener() = default;

    /// Opens `url`; false when it is not a valid address or no handler takes it.
    virtual bool open(const std::string& url) = 0;

    /// Whether `url` forms an address: a scheme ("letter, then letters, digits, '+', '-' or '.'")
    /// and a colon, then at least one character, with no white space or control characters.
    static bool isValidAddress(std::string_view url);

    /// The opener in use; never null (the system opener unless a test installed another).
    static URLOpener& current();
    /// Installs `opener` (not owned; it must outlive its use). nullptr restores the default.
    static void install(URLOpener* opener);
};

/// Hands web and mail addresses to "xdg-open" on a global queue (an argument vector, never a
/// shell). A system-settings address starts the desktop's own panel for that pane when one is
/// installed (`desktopSettingsPanel`) and is refused otherwise.
/// Queue: any (stateless).
class XdgURLOpener final : public URLOpener {
public:
    bool open(const std::string& url) override;
};

/// Records every valid address it is asked to open, and opens nothing.
/// Queue: any (guarded by lock).
class RecordingURLOpener final : public URLOpener {
public:
    bool open(const std::string& url) override;
    std::vector<std::string> opened() const;

private:
    mutable std::mutex lock;
    std::vector<std::string> urls;
};

}  // namespace qor::platform
