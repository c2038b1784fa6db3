#include "platform/login_item/login_item.h"

#include "platform/files/file_system.h"
#include "platform/text/text.h"
#include "platform/workspace/app_bundle.h"

#include <fmt/format.h>

#include <atomic>
#include <cstdlib>
#include <system_error>

namespace qor::platform {

namespace {

std::atomic<LoginItemService*> installedService{nullptr};

#ifndef QOR_INSTALL_PREFIX
#define QOR_INSTALL_PREFIX "/usr/local"
#endif

// Desktop Entry Exec quoting: the argument in double quotes, with '"', '`', '$' and '\'
// preceded by a backslash, and '%' written "%%" so it is never read as a field code ("%f"
// would become a file name); then every backslash doubled once more for the string value.
// Nothing when the argument holds what a desktop entry cannot carry: a control character (a
// line feed would end the Exec line and start a key of its own) or text that is not UTF-8.
std::optional<std::string> quotedExecArgument(const std::string& argument) {
    if (!Text::isValidUtf8(argument)) return std::nullopt;
    std::string quoted = "\"";
    for (const char c : argument) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return std::nullopt;
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

/// `text` for a log line: control characters as "\xNN", so the line stays one line.
std::string printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += fmt::format("\\x{:02x}", byte);
        } else {
            shown += c;
        }
    }
    return shown;
}

bool isBelow(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const std::string p = path.lexically_normal().string();
    std::string f = folder.lexically_normal().string();
    if (f.empty()) return false;
    if (f.back() != '/') f += '/';
    return p.size() > f.size() && p.compare(0, f.size(), f) == 0;
}

}  // namespace

LoginItemService& LoginItemService::current() {
    if (LoginItemService* service = installedService.load()) return *service;
    static XdgAutostartLoginItem* const fallback =
        new XdgAutostartLoginItem(AppBundle::executablePath(), XdgAutostartLoginItem::configuredInstallPrefix());
    return *fallback;
}

void LoginItemService::install(LoginItemService* service) { installedService.store(service); }

XdgAutostartLoginItem::XdgAutostartLoginItem(std::filesystem::path executable, std::filesystem::path installPrefix)
    : executable(std::move(executable)), installPrefix(std::move(installPrefix)) {}

std::filesystem::path XdgAutostartLoginItem::configuredInstallPrefix() { return QOR_INSTALL_PREFIX; }

std::filesystem::path XdgAutostartLoginItem::entryPath() {
    std::filesystem::path config;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // The freedesktop rules ignore a relative value.
    if (xdg && *xdg == '/') config = xdg;
    else config = FileSystem::homeDirectory() / ".config";
    return config / "autostart" / "velmora-qor.desktop";
}

std::optional<std::string> XdgAutostartLoginItem::entryText(const std::filesystem::path& executable) {
    std::optional<std::string> exec = quotedExecArgument(executable.string());
    if (!exec) return std::nullopt;
    // GLib (GNOME's session) looks for the program named by the Exec line before it turns "%%"
    // back into "%", and refuses an entry whose program it cannot find: a path with "%" is
    // handed to the shell as an argument instead, where every launcher expands it.
    if (executable.string().find('%') != std::string::npos)
        exec = *quotedExecArgument("/bin/sh") + " -c " + *quotedExecArgument("exec \"$0\"") + " " + *exec;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velmora\n"
           "Exec=" + *exec + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LoginItemStatus XdgAutostartLoginItem::status() const {
    const auto text = FileSystem::readFile(entryPath());
    if (!text) return LoginItemStatus::notRegistered;
    // An entry the user switched off in the session settings is there but does not start.
    if (text->find("\nHidden=true") != std::string::npos ||
        text->find("\nX-GNOME-Autostart-enabled=false") != std::string::npos) {
        return LoginItemStatus::requiresApproval;
    }
    return LoginItemStatus::enabled;
}

std::optional<std::string> XdgAutostartLoginItem::registerItem() {
    if (executable.empty()) return std::string("the running program's path is unknown");
    const auto path = entryPath();
    std::string error;
    if (!FileSystem::makeDirectories(path.parent_path(), 0755, &error)) return error;
    const std::optional<std::string> text = entryText(executable);
    if (!text) {
        return "the program's path cannot be written in an autostart entry (a control character or text that is "
               "not UTF-8): " + printable(executable.string());
    }
    if (!FileSystem::atomicWrite(path, *text, 0644, &error)) return error;
    return std::nullopt;
}

std::optional<std::string> XdgAutostartLoginItem::unregisterItem() {
    std::error_code ec;
    std::filesystem::remove(entryPath(), ec);
    if (ec) return ec.message();
    return std::nullopt;
}

bool XdgAutostartLoginItem::isInstalledCopy() const { return isBelow(executable, installPrefix); }

}  // namespace qor::platform
