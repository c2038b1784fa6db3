#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {

/// Keys of an application bundle's information dictionary that the application index reads.
inline constexpr std::string_view kBundleDisplayNameKey = "CFBundleDisplayName";
inline constexpr std::string_view kBundleNameKey = "CFBundleName";
inline constexpr std::string_view kBundleIdentifierKey = "CFBundleIdentifier";

/// The kinds of application a user may ask for by what they are rather than by name.
enum class ApplicationKind { terminal, webBrowser, textEditor, fileManager, email };

/// One entry of a listed folder.
/// Queue: a plain value.
struct AppFolderEntry {
    std::filesystem::path path;
    bool isDirectory = false;
};

/// The installed-applications side of the workspace: the folders applications are installed
/// in, their listings, each bundle's information strings and the file manager's display name.
/// Running applications and the front application belong to the desktop layer, not here.
/// Queue: any; implementations are thread-safe.
class InstalledAppSource {
public:
    virtual ~InstalledAppSource() = default;

    /// The folders searched for applications, in order: "/Applications",
    /// "/System/Applications", then "Applications" in the user's home folder.
    virtual std::vector<std::filesystem::path> applicationFolders() const;
    /// The entries of `folder` (any order), or nullopt when it cannot be listed.
    virtual std::optional<std::vector<AppFolderEntry>> listFolder(
        const std::filesystem::path& folder) const = 0;
    /// A string value of the bundle's information dictionary; nullopt when the key is absent,
    /// not a string, or the dictionary cannot be read.
    virtual std::optional<std::string> infoString(const std::filesystem::path& bundle,
                                                  std::string_view key) const = 0;
    /// The name the file manager shows for `path` (may still carry ".app").
    virtual std::string displayName(const std::filesystem::path& path) const = 0;
    /// The application the desktop opens for `kind`; nullopt where the source knows no
    /// defaults (bundle folders: there the kind's own application is installed by name).
    virtual std::optional<std::filesystem::path> defaultApplication(ApplicationKind kind) const {
        (void)kind;
        return std::nullopt;
    }

    /// The first application, searching the application folders and one level of subfolders
    /// in order, whose bundle identifier equals `bundleID`; nullopt when none does.
    std::optional<std::filesystem::path> applicationURL(std::string_view bundleID) const;

    /// The source in use (the bundle-folder source unless a test installed another).
    static InstalledAppSource& shared();
    /// Installs `source` (not owned; it must outlive its use). nullptr restores the real one.
    static void install(InstalledAppSource* source);
};

/// Reads real folders: ".app" bundles with an XML "Contents/Info.plist".
/// Queue: any (stateless).
class BundleFolderAppSource final : public InstalledAppSource {
public:
    std::optional<std::vector<AppFolderEntry>> listFolder(
        const std::filesystem::path& folder) const override;
    std::optional<std::string> infoString(const std::filesystem::path& bundle,
                                          std::string_view key) const override;
    std::string displayName(const std::filesystem::path& path) const override;
};

/// Finds the string value of `key` in the text of an XML property list (the top-level
/// dictionary's `<key>…</key><string>…</string>` pairs, entities decoded); nullopt when the
/// key is absent or its value is not a string.
std::optional<std::string> plistString(std::string_view plistXml, std::string_view key);

}  // namespace qor::platform
