#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class AppNameMatcher;

namespace platform {
class InstalledAppSource;
}

/// One spoken form (match key) of one installed application.
/// Queue: a plain value.
struct AppCandidate {
    std::string key;         // normalize(form)
    std::string keySpaced;   // normalizeSpaced(form)
    bool isAscii = false;    // every scalar of keySpaced is below 128
    std::string launchName;  // the application's file name without ".app"
    long rawLength = 0;      // characters of the form before normalising
};

/// The index of installed applications by the names people say: every application's file,
/// bundle and display names, the last word of a long name, and a built-in alias table in the
/// supported languages. Built lazily on first use and not rebuilt while the process runs.
/// `normalize` is the matching key of application, shortcut and navigation-target names.
/// Queue: any (guarded by lock; the scan runs outside it).
class InstalledApps final {
public:
    static InstalledApps& shared();

    /// `source` (not owned) supplies the folders; nullptr uses the workspace's shared source.
    explicit InstalledApps(platform::InstalledAppSource* source = nullptr);
    ~InstalledApps();
    InstalledApps(const InstalledApps&) = delete;
    InstalledApps& operator=(const InstalledApps&) = delete;

    /// The launch name of the application named in `text`, longer spoken forms first;
    /// nullopt for no match, an empty text or one of punctuation only. Builds the index first.
    std::optional<std::string> match(std::string_view text);
    /// The installed location of the application with exactly this launch name; for the
    /// launch name of a kind's own application (Terminal, Safari, TextEdit, Finder, Mail) that
    /// is not installed, the desktop's default application of the kind.
    std::optional<std::filesystem::path> url(std::string_view launchName);
    /// Builds the index unless it is built.
    void ensureLoaded();
    /// Scans the folders and replaces the index (logged).
    void refresh();
    /// A copy of the candidates in match order (for inspection).
    std::vector<AppCandidate> candidates();

    /// Lower-cased, without whitespace, punctuation or symbols: 'Wi-Fi Explorer!' → 'wifiexplorer'.
    static std::string normalize(std::string_view name);
    /// Lower-cased, punctuation and symbols dropped, whitespace runs as one blank, no blank at
    /// either end: ' Wi-Fi Explorer! ' → 'wifi explorer'.
    static std::string normalizeSpaced(std::string_view name);
    /// `normalize` of a text that `Text::lower` has lower-cased already.
    static std::string compactOfLowered(std::string_view lowered);
    /// Whether the words of `keySpaced`, joined by optional whitespace, stand in the lower-cased
    /// `text` with no ASCII letter or digit right before or after.
    static bool asciiBoundaryMatch(std::string_view text, std::string_view keySpaced);
    /// Whether `key` occurs in `text` followed by the end, whitespace, punctuation, a symbol or
    /// one of the single-character Korean and Japanese particles.
    static bool nonAsciiRunMatch(std::string_view text, std::string_view key);

    /// The built-in alias table (spoken alias → launch name), in the order it is added.
    struct Alias {
        std::string_view alias;
        std::string_view launchName;
    };
    static std::span<const Alias> aliases();

private:
    struct ScannedApp {
        std::string launchName;
        std::filesystem::path url;
        std::vector<std::string> names;
    };
    std::vector<ScannedApp> scan();

    platform::InstalledAppSource* const source;
    std::mutex lock;
    // The candidates sorted by rawLength, longest first, and their automata; replaced whole, so
    // lookups share it without copying.
    std::shared_ptr<const AppNameMatcher> index;
    std::map<std::string, std::filesystem::path> launchURLMap;
    bool loaded = false;
};

}  // namespace qor
