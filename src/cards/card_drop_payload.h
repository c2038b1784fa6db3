#pragma once

#include "cards/card_pasteboard.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// What a drop on a card would do, as its overlay shows it.
enum class CardDropState { hidden, ready, readyText, blocked };

/// The answer to a drag entering or moving over a card.
enum class CardDragOperation { none, copy };

/// The card that judges and performs drops on its views.
/// Queue: main.
class CardDropSink {
public:
    virtual ~CardDropSink() = default;
    virtual CardDropState dropState(const CardPasteboard& pasteboard) = 0;
    /// Shows the state on the card's overlay; copy for `ready` and `readyText`.
    virtual CardDragOperation cardDropEntered(const CardPasteboard& pasteboard) = 0;
    virtual bool cardDropPerform(const CardPasteboard& pasteboard) = 0;
    /// The drag left a receiving view: the card's overlay hides.
    virtual void cardDropExited() = 0;
};

/// Attachments the size rule refused, with their sizes, so the card can say why.
struct CardAttachRefusal {
    std::filesystem::path path;
    std::uintmax_t bytes = 0;

    friend bool operator==(const CardAttachRefusal&, const CardAttachRefusal&) = default;
};

/// The reading of what is dropped on a card: files, pictures, promised files and text.
/// Queue: main (promised files are written on a queue of their own; `done` runs on main).
namespace CardDropPayload {

/// The largest file or picture a reply may carry; bigger ones are refused with a message.
inline constexpr std::uintmax_t kMaxAttachmentBytes = 512ull * 1024 * 1024;

/// PNG, TIFF, JPEG, HEIC, in this order.
const std::array<std::string_view, 4>& imageTypes();
/// Plain text, then URL.
const std::array<std::string_view, 2>& textTypes();
/// File URL, the image types, the promise type, the text types: what a receiving view takes.
std::vector<std::string_view> draggedTypes();

/// Files, pictures or promised files among the types.
bool hasPayload(const std::vector<std::string>& types);
bool hasText(const std::vector<std::string>& types);

/// The card's decision: hidden unless the field is shown on an expanded card and there is a
/// payload or text; then blocked when the field cannot send; else ready for a payload,
/// readyText for text only.
CardDropState state(bool fieldShown, bool sendable, const std::vector<std::string>& types);

/// The dropped files (by their own paths; nothing is copied or opened), or the first picture
/// type present stored as one PNG file in `cacheDir`; none when neither. Files and pictures
/// over the size limit are left out and reported in `refused`.
std::optional<std::vector<std::filesystem::path>> attachments(const CardPasteboard& pasteboard,
                                                              const std::filesystem::path& cacheDir,
                                                              std::vector<CardAttachRefusal>* refused = nullptr);
/// Starts writing the promised files into a fresh "drop-<seconds>-<hex>" folder of `cacheDir`
/// (folder 0700, files 0600, names made safe); `done` gets the files that arrived, on the main
/// queue, unless every one failed. False when there are no promises or no folder.
bool receivePromises(const CardPasteboard& pasteboard, const std::filesystem::path& cacheDir,
                     std::function<void(std::vector<std::filesystem::path>)> done);
/// The plain string, else the first URL's absolute string; trimmed; none when empty. A blank
/// string gives none without looking at URLs.
std::optional<std::string> text(const CardPasteboard& pasteboard);
/// `insert` with one blank in front when `before` ends in a character that is not white space.
std::string joined(std::string_view before, std::string_view insert);

/// The files among `paths` that are not over the size limit (sizes read without opening them;
/// folders count as small); the others go to `refused`.
std::vector<std::filesystem::path> withinSizeLimit(const std::vector<std::filesystem::path>& paths,
                                                   std::vector<CardAttachRefusal>* refused);

}  // namespace CardDropPayload

/// The reading of a paste into a reply field: files or one picture become attachments, anything
/// else is an ordinary text paste.
/// Queue: main.
namespace CardAttachPasteboard {

std::vector<std::filesystem::path> fileURLs(const CardPasteboard& pasteboard);
/// The files (by their own paths); none when plain text is on the pasteboard; else a PNG or
/// TIFF picture stored as one PNG file in `cacheDir`; else none. An empty list when every file
/// was over the size limit (reported in `refused`), so the paste is not taken as text.
std::optional<std::vector<std::filesystem::path>> attachments(const CardPasteboard& pasteboard,
                                                              const std::filesystem::path& cacheDir,
                                                              std::vector<CardAttachRefusal>* refused = nullptr);

}  // namespace CardAttachPasteboard

}  // namespace qor
