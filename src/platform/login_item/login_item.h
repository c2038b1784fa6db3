#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qor::platform {

/// The state of the main application's login item; raw values as the service reports them.
enum class LoginItemStatus : int { notRegistered = 0, enabled = 1, requiresApproval = 2, notFound = 3 };

/// The one login item of the main application: whether the desktop starts it at login, and
/// registering or unregistering it.
/// Queue: any (implementations are thread-safe).
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    virtual LoginItemStatus status() const = 0;
    /// Registers the item; nothing on success, else the reason in the user's words.
    virtual std::optional<std::string> registerItem() = 0;
    /// Unregisters the item; nothing on success, else the reason.
    virtual std::optional<std::string> unregisterItem() = 0;
    /// Where the running copy of the application lives.
    virtual std::filesystem::path bundlePath() const = 0;
    /// Whether the running copy is an installed one (only those may register).
    virtual bool isInstalledCopy() const = 0;

    /// The service in use; never null (an XDG autostart entry for this executable under the
    /// build's install prefix unless a test installed another).
    static LoginItemService& current();
    /// Installs `service` (not owned; it must outlive its use). nullptr restores the default.
    static void install(LoginItemService* service);
};

/// The login item of a freedesktop session: the autostart entry
/// "$XDG_CONFIG_HOME/autostart/velmora-qor.desktop" ("~/.config/autostart/…" without it) that
/// starts `executable`. A copy counts as installed when `executable` lies below `installPrefix`.
/// Queue: any (each call reads or writes the entry file afresh; writes are atomic).
class XdgAutostartLoginItem final : public LoginItemService {
public:
    XdgAutostartLoginItem(std::filesystem::path executable, std::filesystem::path installPrefix);

    LoginItemStatus status() const override;
    std::optional<std::string> registerItem() override;
    std::optional<std::string> unregisterItem() override;
    std::filesystem::path bundlePath() const override { return executable; }
    bool isInstalledCopy() const override;

    /// The install prefix this build was configured with (CMake's CMAKE_INSTALL_PREFIX): the
    /// copy `cmake --install` puts there is the one the default service counts as installed.
    static std::filesystem::path configuredInstallPrefix();
    /// "<config>/autostart/velmora-qor.desktop", from the environment at the moment of the call.
    static std::filesystem::path entryPath();
    /// The entry's text for `executable`; the Exec value is quoted and escaped by the Desktop
    /// Entry rules, so a path with blanks, quotes, "$" or "%" still names one program. Nothing
    /// for a path those rules cannot carry (a control character such as a line feed, text that
    /// is not UTF-8): such a copy is not registered.
    static std::optional<std::string> entryText(const std::filesystem::path& executable);

private:
    std::filesystem::path executable;
    std::filesystem::path installPrefix;
};

}  // namespace qor::platform
