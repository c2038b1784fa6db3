/*
 * Finds installed applications by bundle identifier and reads string values out of their XML
 * property lists. applicationURL drives the search through the virtual applicationFolders,
 * listFolder and infoString, so one algorithm serves real folders and any installed replacement.
 * For real bundles, infoString reads the property list file and hands its text to plistString. The
 * only shared state is the atomic pointer behind install and shared; a null pointer there selects
 * the real source.
 */
#include "platform/workspace/installed_app_source.h"

#include "platform/files/file_system.h"

#include <algorithm>
#include <atomic>
#include <system_error>

namespace qor::platform {

namespace {

// A function-local static is initialised on first use, so install and shared work even when called
// during another file's static initialisation.
std::atomic<InstalledAppSource*>& installedSource() {
    static std::atomic<InstalledAppSource*> source{nullptr};
    return source;
}

// The comparison is exact and case-sensitive: "Mail.app" passes, "Mail.APP" does not. A file named
// just ".app" has no extension by the path rules and fails too.
bool hasAppExtension(const std::filesystem::path& path) { return path.extension() == ".app"; }

// Decodes in a single pass and never rescans its output, so "&amp;lt;" becomes the text "&lt;" and
// not "<". An ampersand that begins none of the five names is copied as it is.
void decodeEntities(std::string& text) {
    struct Entity { std::string_view name; char value; };
    static constexpr Entity entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const Entity& e : entities) {
                // compare clamps the range at the end of the text, so a cut-off entity such as
                // "&am" simply fails to match.
                if (text.compare(i, e.name.size(), e.name) == 0) {
                    out.push_back(e.value);
                    i += e.name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(text[i++]);
    }
    text = std::move(out);
}

}  // namespace

std::vector<std::filesystem::path> InstalledAppSource::applicationFolders() const {
    return {"/Applications", "/System/Applications", FileSystem::homeDirectory() / "Applications"};
}

std::optional<std::filesystem::path> InstalledAppSource::applicationURL(std::string_view bundleID) const {
    // Without this check an empty argument would match a bundle whose identifier is an empty
    // string.
    if (bundleID.empty()) return std::nullopt;
    auto matches = [&](const std::filesystem::path& bundle) {
        // The cheap name test comes first, so the property list is read only for ".app" entries. A
        // missing identifier is nullopt, which never equals bundleID.
        return hasAppExtension(bundle) && infoString(bundle, kBundleIdentifierKey) == bundleID;
    };
    for (const auto& folder : applicationFolders()) {
        auto listed = listFolder(folder);
        if (!listed) continue;
        // Listings come in no fixed order; sorting makes the answer repeatable when several
        // bundles in a folder share the identifier.
        std::sort(listed->begin(), listed->end(),
                  [](const AppFolderEntry& a, const AppFolderEntry& b) { return a.path < b.path; });
        for (const auto& entry : *listed) {
            if (matches(entry.path)) return entry.path;
            // Bundles are directories too, but they are not searched for further applications.
            // Only plain subfolders are opened, one level deep.
            if (!entry.isDirectory || hasAppExtension(entry.path)) continue;
            auto inner = listFolder(entry.path);
            if (!inner) continue;
            std::sort(inner->begin(), inner->end(),
                      [](const AppFolderEntry& a, const AppFolderEntry& b) { return a.path < b.path; });
            for (const auto& sub : *inner) {
                if (matches(sub.path)) return sub.path;
            }
        }
    }
    return std::nullopt;
}

InstalledAppSource& InstalledAppSource::shared() {
    if (InstalledAppSource* source = installedSource().load()) return *source;
    // Never destroyed on purpose: lookups may still run on other threads while the process exits.
    static BundleFolderAppSource* const real = new BundleFolderAppSource();
    return *real;
}

void InstalledAppSource::install(InstalledAppSource* source) { installedSource().store(source); }

std::optional<std::vector<AppFolderEntry>> BundleFolderAppSource::listFolder(
    const std::filesystem::path& folder) const {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    // nullopt means the folder could not be opened; an empty folder gives an empty vector instead.
    if (ec) return std::nullopt;
    std::vector<AppFolderEntry> out;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code typeError;
        const bool isDirectory = it->is_directory(typeError);
        if (typeError) continue;  // an entry whose properties cannot be read is skipped
        out.push_back({it->path(), isDirectory});
    }
    return out;
}

std::optional<std::string> BundleFolderAppSource::infoString(const std::filesystem::path& bundle,
                                                             std::string_view key) const {
    const auto text = FileSystem::readFile(bundle / "Contents" / "Info.plist");
    if (!text) return std::nullopt;
    return plistString(*text, key);
}

std::string BundleFolderAppSource::displayName(const std::filesystem::path& path) const {
    // The file manager hides the ".app" extension of bundles; the name is the file name.
    return path.filename().string();
}

std::optional<std::string> plistString(std::string_view xml, std::string_view key) {
    const std::string keyTag = "<key>" + std::string(key) + "</key>";
    std::size_t at = 0;
    // The first occurrence of the key decides the result, as every path through the body returns.
    while ((at = xml.find(keyTag, at)) != std::string_view::npos) {
        std::size_t pos = at + keyTag.size();
        while (pos < xml.size() && (xml[pos] == ' ' || xml[pos] == '\t' || xml[pos] == '\n' ||
                                    xml[pos] == '\r')) {
            ++pos;
        }
        constexpr std::string_view open = "<string>";
        constexpr std::string_view close = "</string>";
        // pos is at most xml.size(), so substr cannot throw; text that ends right after the key
        // gives an empty view and falls through to nullopt.
        if (xml.substr(pos, open.size()) != open) {
            if (xml.substr(pos, 9) == "<string/>") return std::string();
            return std::nullopt;  // the value is not a string
        }
        const std::size_t begin = pos + open.size();
        const std::size_t end = xml.find(close, begin);
        if (end == std::string_view::npos) return std::nullopt;
        std::string value(xml.substr(begin, end - begin));
        decodeEntities(value);
        return value;
    }
    return std::nullopt;
}

}  // namespace qor::platform
