/*
 * Turns what is dropped on or pasted into a card into attachment paths or text. Both `attachments`
 * functions prefer files, which keep their own paths, and otherwise store one picture through
 * `storePicture`, where the size limit is applied; they differ in the picture types they accept
 * and in how they treat plain text. Promised files take another path: `receivePromises` writes
 * them one by one on a serial queue and then hands the list over on the main queue. In the
 * optional results, none means there is nothing to attach, while an empty list means the files
 * were refused.
 */
#include "cards/card_drop_payload.h"

#include "cards/card_attach_cache.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/text/date_format.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace qor {

bool CardPasteboard::hasType(std::string_view type) const {
    const std::vector<std::string> held = types();
    return std::find(held.begin(), held.end(), type) != held.end();
}

namespace {

constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;

bool contains(const std::vector<std::string>& types, std::string_view type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

/// Six upper-case hexadecimal digits of a fresh random identifier.
std::string freshHex() {
    // One generator per thread, seeded once, so calls on different threads share no state and need
    // no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // Keeps the low 24 bits and pads with zeros, so the length is fixed: 0x2A gives "00002A".
    return fmt::format("{:06X}", random() & 0xFFFFFF);
}

/// A name inside `folder` that nothing holds yet: the safe name, else "-1", "-2" … before its
/// extension.
std::filesystem::path freeName(const std::filesystem::path& folder, const std::string& safe) {
    std::error_code ignored;
    std::filesystem::path target = folder / safe;
    const std::filesystem::path stem = std::filesystem::path(safe).stem();
    const std::filesystem::path ext = std::filesystem::path(safe).extension();
    // Looks at the entry itself without following links, so a link with a missing target also
    // counts as taken. Only the last extension is split off: "a.tar.gz" is followed by
    // "a.tar-1.gz".
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(target, ignored)); ++n) {
        target = folder / (stem.string() + "-" + std::to_string(n) + ext.string());
    }
    return target;
}

/// Stores a picture's PNG bytes in the cache, unless they are over the size limit.
std::optional<std::vector<std::filesystem::path>> storePicture(std::string_view png,
                                                              const std::filesystem::path& cacheDir,
                                                              std::vector<CardAttachRefusal>* refused) {
    // A picture of exactly the limit, 536870912 bytes, is still stored.
    if (png.size() > CardDropPayload::kMaxAttachmentBytes) {
        logLine(fmt::format("카드 첨부 거부(너무 큼): 그림 {}바이트", png.size()));
        // The picture has no file at this point, so the refusal carries a fixed name in place of a
        // path.
        if (refused) refused->push_back({"clip.png", png.size()});
        return std::nullopt;
    }
    const auto stored = CardAttachCache::save(png, cacheDir, platform::Clock::current().now());
    // `save` has already logged the reason.
    if (!stored) return std::nullopt;
    return std::vector<std::filesystem::path>{*stored};
}

}  // namespace

namespace CardDropPayload {

const std::array<std::string_view, 4>& imageTypes() {
    static constexpr std::array<std::string_view, 4> types = {CardPasteboardType::png, CardPasteboardType::tiff,
                                                              CardPasteboardType::jpeg, CardPasteboardType::heic};
    return types;
}

const std::array<std::string_view, 2>& textTypes() {
    static constexpr std::array<std::string_view, 2> types = {CardPasteboardType::plainText, CardPasteboardType::url};
    return types;
}

// Built from the same lists that `hasPayload` and `hasText` search, so a type added to one of them
// is both registered and recognised.
std::vector<std::string_view> draggedTypes() {
    std::vector<std::string_view> out{CardPasteboardType::fileURL};
    out.insert(out.end(), imageTypes().begin(), imageTypes().end());
    out.push_back(CardPasteboardType::filePromise);
    out.insert(out.end(), textTypes().begin(), textTypes().end());
    return out;
}

bool hasPayload(const std::vector<std::string>& types) {
    if (contains(types, CardPasteboardType::fileURL) || contains(types, CardPasteboardType::filePromise)) return true;
    return std::any_of(imageTypes().begin(), imageTypes().end(), [&](std::string_view t) { return contains(types, t); });
}

bool hasText(const std::vector<std::string>& types) {
    return std::any_of(textTypes().begin(), textTypes().end(), [&](std::string_view t) { return contains(types, t); });
}

CardDropState state(bool fieldShown, bool sendable, const std::vector<std::string>& types) {
    const bool payload = hasPayload(types);
    // The order of the tests matters: a drag without usable content stays hidden even when the
    // field cannot send, and blocked is reported only for content that could otherwise be taken.
    if (!fieldShown || !(payload || hasText(types))) return CardDropState::hidden;
    if (!sendable) return CardDropState::blocked;
    // A payload wins over text, so a drag that carries both a file URL and plain text is ready,
    // not readyText.
    return payload ? CardDropState::ready : CardDropState::readyText;
}

std::vector<std::filesystem::path> withinSizeLimit(const std::vector<std::filesystem::path>& paths,
                                                   std::vector<CardAttachRefusal>* refused) {
    std::vector<std::filesystem::path> kept;
    for (const auto& path : paths) {
        // stat only: a dropped file is never opened, let alone run.
        struct stat info {};
        // stat follows links, so the size of a link's target counts. Only a regular file can be
        // refused here; folders and paths that stat cannot read are kept.
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uintmax_t>(info.st_size) > kMaxAttachmentBytes) {
            const auto bytes = static_cast<std::uintmax_t>(info.st_size);
            logLine(fmt::format("카드 첨부 거부(너무 큼): {} {}바이트", path.string(), bytes));
            if (refused) refused->push_back({path, bytes});
            continue;
        }
        kept.push_back(path);
    }
    return kept;
}

std::optional<std::vector<std::filesystem::path>> attachments(const CardPasteboard& pasteboard,
                                                              const std::filesystem::path& cacheDir,
                                                              std::vector<CardAttachRefusal>* refused) {
    const auto files = CardAttachPasteboard::fileURLs(pasteboard);
    // Returns even when the limit left no file, so a refused file is not replaced by a picture
    // from the same pasteboard.
    if (!files.empty()) return withinSizeLimit(files, refused);
    const std::vector<std::string> types = pasteboard.types();
    // Searches in the order of `imageTypes`, not of the pasteboard: with TIFF listed before PNG,
    // the PNG is still taken and needs no conversion.
    const auto first = std::find_if(imageTypes().begin(), imageTypes().end(),
                                    [&](std::string_view t) { return contains(types, t); });
    if (first == imageTypes().end()) return std::nullopt;
    const auto bytes = pasteboard.data(*first);
    if (!bytes) return std::nullopt;
    if (*first == CardPasteboardType::png) return storePicture(*bytes, cacheDir, refused);
    // These bytes are not PNG, but they are over the limit, so `storePicture` only logs and
    // reports them. This spares the conversion and reports the size of the source.
    if (bytes->size() > kMaxAttachmentBytes) return storePicture(*bytes, cacheDir, refused);
    const auto png = pasteboard.convertToPNG(*bytes, *first);
    if (!png) return std::nullopt;
    // The limit is applied again to the converted bytes, since a PNG can be larger than its
    // compressed source.
    return storePicture(*png, cacheDir, refused);
}

bool receivePromises(const CardPasteboard& pasteboard, const std::filesystem::path& cacheDir,
                     std::function<void(std::vector<std::filesystem::path>)> done) {
    const auto promises = pasteboard.filePromises();
    // On this and the other false return `done` is never called, so the caller must not wait for
    // it.
    if (promises.empty()) return false;
    const double seconds = platform::DateFormat::secondsSince1970(platform::Clock::current().now());
    const std::filesystem::path folder =
        cacheDir / ("drop-" + std::to_string(static_cast<long long>(std::floor(seconds))) + "-" + freshHex());
    std::string error;
    if (!platform::FileSystem::makePrivateDirectories(folder, kFolderMode, &error)) {
        logLine("드롭 약속 폴더 실패: " + error);
        return false;
    }
    // One queue per drop: the files arrive one after another, in order, off the main queue.
    auto queue = platform::DispatchQueue::serial("com.velmora.qor.card-drop");
    // Only blocks of the serial queue add to this list, and the main queue reads it after the last
    // of them has finished, so it needs no lock.
    auto received = std::make_shared<std::vector<std::filesystem::path>>();
    for (const auto& promise : promises) {
        // Captures copies, because the block can run after this function has returned. Each file
        // is written before the next name is chosen, so two promises named "a.png" become "a.png"
        // and "a-1.png". A return inside the block gives up this one file and the others still
        // follow.
        queue->async([promise, folder, received] {
            std::string why;
            auto file = promise->receive(&why);
            if (!file) {
                logLine("드롭 약속 파일 실패: " + why);
                return;
            }
            // The name comes from another application: it must not leave the drop folder.
            const std::filesystem::path target = freeName(folder, CardAttachCache::safeFileName(file->suggestedName));
            if (file->bytes.size() > kMaxAttachmentBytes) {
                logLine(fmt::format("카드 첨부 거부(너무 큼): {} {}바이트", target.filename().string(), file->bytes.size()));
                return;
            }
            if (!platform::FileSystem::atomicWrite(target, file->bytes, kFileMode, &why)) {
                logLine("드롭 약속 파일 실패: " + why);
                return;
            }
            received->push_back(target);
        });
    }
    // Queued last on a serial queue, so it runs after every promise has been handled, whether it
    // succeeded or failed. It is mutable so that `done` can be moved on to the main queue.
    queue->async([queue, received, done = std::move(done)]() mutable {
        platform::DispatchQueue::main().async([received, done = std::move(done)] {
            // When nothing arrived, `done` is not called, and the log lines are the only trace.
            if (!received->empty() && done) done(*received);
        });
    });
    // True means that the writing was queued, not that a file has arrived.
    return true;
}

std::optional<std::string> text(const CardPasteboard& pasteboard) {
    std::optional<std::string> raw = pasteboard.string();
    // The URL is read only when there is no string at all.
    if (!raw) raw = pasteboard.firstURL();
    if (!raw) return std::nullopt;
    std::string trimmed = platform::Text::trim(*raw);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::string joined(std::string_view before, std::string_view insert) {
    if (before.empty()) return std::string(insert);
    // Decodes the text to test its last code point, so white space outside ASCII counts too. Only
    // the part to insert is returned: after "see", "x" gives " x"; after "see " it gives "x".
    const std::u32string points = platform::Text::toUtf32(before);
    if (points.empty() || platform::Text::isWhitespace(points.back())) return std::string(insert);
    return " " + std::string(insert);
}

}  // namespace CardDropPayload

namespace CardAttachPasteboard {

std::vector<std::filesystem::path> fileURLs(const CardPasteboard& pasteboard) { return pasteboard.fileURLs(); }

std::optional<std::vector<std::filesystem::path>> attachments(const CardPasteboard& pasteboard,
                                                              const std::filesystem::path& cacheDir,
                                                              std::vector<CardAttachRefusal>* refused) {
    const auto files = fileURLs(pasteboard);
    if (!files.empty()) return CardDropPayload::withinSizeLimit(files, refused);
    // Comes before the picture test, so a copy that holds both text and a picture is pasted as
    // text.
    if (pasteboard.hasType(CardPasteboardType::plainText)) return std::nullopt;
    // Narrower than a drop: a pasteboard with only JPEG or HEIC gives none here, while a drop
    // would convert it.
    if (!pasteboard.hasType(CardPasteboardType::png) && !pasteboard.hasType(CardPasteboardType::tiff)) {
        return std::nullopt;
    }
    const auto png = pasteboard.imagePNG();
    if (!png) return std::nullopt;
    return storePicture(*png, cacheDir, refused);
}

}  // namespace CardAttachPasteboard

}  // namespace qor
