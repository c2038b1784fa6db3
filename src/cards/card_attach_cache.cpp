/*
 * Stores pasted pictures as files in a private folder and sweeps out old entries on the way.
 * `save` makes the folder, runs `cleanup` and only then looks for a free name, so a name the sweep
 * freed can be used again. The moment comes in as a parameter, so the sweep and the file name of
 * one save agree on the time. `safeFileName` touches no file; it only builds a name for a caller
 * to put into a folder.
 */
#include "cards/card_attach_cache.h"

#include "platform/files/file_system.h"
#include "platform/text/date_format.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <sys/stat.h>

#include <system_error>

namespace qor::CardAttachCache {

namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;

// Uses lstat, so a link is judged by its own age, and one whose target is gone still has a time.
std::optional<double> modificationTime(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return static_cast<double>(info.st_mtim.tv_sec) + static_cast<double>(info.st_mtim.tv_nsec) / 1e9;
}

}  // namespace

std::filesystem::path defaultDir() { return platform::FileSystem::userCacheDirectory() / "Velmora" / "attachments"; }

std::string fileName(platform::WallTime at, int index) {
    std::string name = "clip-" + platform::DateFormat::format(at, "yyyyMMdd-HHmmss");
    if (index >= 1) name += "-" + std::to_string(index);
    return name + ".png";
}

std::optional<std::filesystem::path> save(std::string_view png, const std::filesystem::path& dir,
                                          platform::WallTime now) {
    std::string error;
    // The folder holds what the user pasted: keep it private even when something else made it.
    if (!platform::FileSystem::makePrivateDirectories(dir, kFolderMode, &error)) {
        logLine("첨부 이미지 저장 실패: " + error);
        return std::nullopt;
    }
    (void)cleanup(dir, now);
    std::filesystem::path target = dir / fileName(now, 0);
    std::error_code ignored;
    // Index 0 gives the bare name, so the search goes on with 1: clip-20250102-030405.png, then
    // clip-20250102-030405-1.png. The link test makes a link with a missing target count as taken.
    for (int index = 1; platform::FileSystem::exists(target) || std::filesystem::is_symlink(target, ignored); ++index) {
        target = dir / fileName(now, index);
    }
    if (!platform::FileSystem::atomicWrite(target, png, kFileMode, &error)) {
        logLine("첨부 이미지 저장 실패: " + error);
        return std::nullopt;
    }
    return target;
}

int cleanup(const std::filesystem::path& dir, platform::WallTime now) {
    std::error_code error;
    std::filesystem::directory_iterator entries(dir, error);
    if (error) return 0;
    const double nowSeconds = platform::DateFormat::secondsSince1970(now);
    int deleted = 0;
    for (const auto& entry : entries) {
        const double modified = modificationTime(entry.path()).value_or(nowSeconds);
        // An entry exactly at the limit stays, and so does one dated in the future, whose age is
        // negative.
        if (nowSeconds - modified <= kMaxAgeSeconds) continue;
        std::error_code removeError;
        // remove_all does not follow a symbolic link: an old link goes, its target stays.
        std::filesystem::remove_all(entry.path(), removeError);
        if (!removeError) ++deleted;
    }
    return deleted;
}

std::string safeFileName(std::string_view name) {
    constexpr std::size_t kMaxBytes = 200;
    std::u32string kept;
    for (const char32_t c : platform::Text::toUtf32(name)) {
        // Control and format characters (bidirectional overrides among them) could hide what a
        // name really is; line separators would break the reply's attachment line.
        const std::string category = platform::Text::generalCategory(c);
        if (category == "Cc" || category == "Cf" || category == "Zl" || category == "Zp") continue;
        if (c == U'/' || c == U'\\') {
            kept += U'_';
            continue;
        }
        // Only the start is stripped: in "../../a" the first dots go, the slashes become "_" and
        // the later dots stay, which gives "_.._a".
        if (kept.empty() && (c == U'.' || platform::Text::isWhitespace(c))) continue;
        kept += c;
    }
    std::string out = platform::Text::fromUtf32(kept);
    if (out.size() > kMaxBytes) {
        // The byte at the cut is the first one dropped, so a cut inside a character moves back to
        // its lead byte. With 67 three-byte characters (201 bytes) it goes from 200 to 198, and 66
        // characters remain.
        std::size_t cut = kMaxBytes;
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
        out.resize(cut);
    }
    return out.empty() ? std::string("file") : out;
}

}  // namespace qor::CardAttachCache
