#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// The pasteboard types the reply field and the card's drop targets read.
namespace CardPasteboardType {
inline constexpr std::string_view fileURL = "public.file-url";
inline constexpr std::string_view url = "public.url";
inline constexpr std::string_view plainText = "public.utf8-plain-text";
inline constexpr std::string_view png = "public.png";
inline constexpr std::string_view tiff = "public.tiff";
inline constexpr std::string_view jpeg = "public.jpeg";
inline constexpr std::string_view heic = "public.heic";
/// A file another application promises to write when the drop happens.
inline constexpr std::string_view filePromise = "com.velmora.qor.file-promise";
}  // namespace CardPasteboardType

/// One promised file: its name as the source suggests it, and its bytes, made on demand.
/// Queue: any (`receive` runs on the drop's own queue).
class CardFilePromise {
public:
    struct File {
        std::string suggestedName;
        std::string bytes;
    };
    virtual ~CardFilePromise() = default;
    /// The file, or none with `error` set when the source could not give it.
    virtual std::optional<File> receive(std::string* error) = 0;
};

/// A pasteboard or a drag's data as the cards read it: the platform's clipboard or drag data
/// behind a small interface (the Qt side wraps QMimeData), so the reading rules run without a
/// window system. Never opens a file it names.
/// Queue: main.
class CardPasteboard {
public:
    virtual ~CardPasteboard() = default;

    /// The types held (see `CardPasteboardType`).
    virtual std::vector<std::string> types() const = 0;
    /// The paths of the file URLs, in order; empty when there are none.
    virtual std::vector<std::filesystem::path> fileURLs() const = 0;
    /// The plain string, when there is one.
    virtual std::optional<std::string> string() const = 0;
    /// The absolute string of the first URL of any scheme.
    virtual std::optional<std::string> firstURL() const = 0;
    /// The raw bytes of `type`.
    virtual std::optional<std::string> data(std::string_view type) const = 0;
    /// The picture on the pasteboard (of any picture type it holds) encoded as PNG.
    virtual std::optional<std::string> imagePNG() const = 0;
    /// `bytes` of the picture type `type` decoded and encoded again as PNG; none when they do
    /// not decode.
    virtual std::optional<std::string> convertToPNG(std::string_view bytes, std::string_view type) const = 0;
    virtual std::vector<std::shared_ptr<CardFilePromise>> filePromises() const = 0;

    bool hasType(std::string_view type) const;
};

}  // namespace qor
