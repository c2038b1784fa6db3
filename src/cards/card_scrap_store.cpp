#include "cards/card_scrap_store.h"

#include "platform/files/file_system.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "settings/settings_file_merge.h"

namespace qor {

namespace {

// The scraps hold text from the user's answers: only the user may read the file.
constexpr unsigned kFileMode = 0600;

}  // namespace

CardScrapStore::CardScrapStore(std::filesystem::path url, std::function<bool()> remember)
    : url(std::move(url)), remember(std::move(remember)) {
    if (!this->remember || !this->remember()) return;
    if (!ConfigFolder::holds(this->url)) return;
    // A file that is there but cannot be read as ours is logged by the read; the merging write
    // moves it aside.
    const auto bytes = platform::FileSystem::readOwnFile(this->url);
    if (!bytes) return;
    if (auto decoded = CardScrapFile::decode(*bytes)) {
        content = std::move(*decoded);
        refreshHasLast();
    }
}

std::filesystem::path CardScrapStore::defaultURL() { return Settings::settingsURL().parent_path() / "scraps.json"; }

bool CardScrapStore::hasLast() const {
    std::lock_guard guard(lock);
    return hasLastFlag;
}

std::optional<CardScrap> CardScrapStore::last() const {
    if (content.scraps.empty()) return std::nullopt;
    return content.scraps.front();
}

void CardScrapStore::add(CardScrap scrap) {
    content.add(std::move(scrap));
    refreshHasLast();
    save();
    if (onChange) onChange();
}

void CardScrapStore::remove(const std::string& id) {
    std::erase_if(content.scraps, [&id](const CardScrap& scrap) { return scrap.id == id; });
    refreshHasLast();
    save();
    if (onChange) onChange();
}

void CardScrapStore::rememberAttachments(const std::vector<std::string>& paths) {
    content.addAttachments(paths, platform::wallNow());
    refreshHasLast();
    save();
}

void CardScrapStore::clearAll() {
    content.scraps.clear();
    content.attachments.clear();
    refreshHasLast();
    writeMerged();
    if (onChange) onChange();
}

void CardScrapStore::refreshHasLast() {
    const bool has = !content.scraps.empty();
    std::lock_guard guard(lock);
    hasLastFlag = has;
}

void CardScrapStore::save() {
    if (remember && remember()) writeMerged();
}

void CardScrapStore::writeMerged() {
    const auto encoded = content.encoded();
    if (!encoded || !ConfigFolder::holds(url)) return;  // a folder not ours: this run's highlights stay in memory
    // A file this version cannot read would be replaced by the write below; keep the user's
    // bytes beside it first, so a damaged or newer-format file loses nothing.
    if (const auto existing = platform::FileSystem::readOwnFile(url); existing && !CardScrapFile::decode(*existing)) {
        // Each bad file gets a copy of its own: a second one must not replace the first.
        std::string copyError;
        if (const auto kept = platform::FileSystem::writeNewFile(url.string() + ".unreadable", *existing, kFileMode,
                                                                 &copyError)) {
            logLine("스크랩 파일을 읽을 수 없어 사본 보관: " + kept->string());
        } else {
            logLine("스크랩 파일 사본 보관 실패: " + copyError);
        }
    }
    std::string error;
    if (!SettingsFileMerge::write(*encoded, url, CardScrapFile::knownKeys(), &error, kFileMode)) {
        logLine("스크랩 저장 실패: " + error);
    }
}

}  // namespace qor
