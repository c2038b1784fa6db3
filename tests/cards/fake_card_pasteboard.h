/*
 * Imitates a pasteboard for tests, answering from public fields that the test fills in. The type
 * list is worked out from those fields on each call, so filling or clearing one changes what is
 * offered at once. Each promise carries its own outcome, settled when it is built: a file, or an
 * error text.
 */
#pragma once

#include "cards/card_pasteboard.h"

#include <map>

namespace qor::testing {

/// A promised file that gives its bytes, or fails with `error`.
class FakeFilePromise final : public CardFilePromise {
public:
    FakeFilePromise(std::string name, std::string content, std::string failure = {})
        : suggested(std::move(name)), bytes(std::move(content)), error(std::move(failure)) {}
    std::optional<File> receive(std::string* why) override {
        // An empty `error` means success, and `why` is written only on failure, so a caller's old
        // text survives a success.
        if (!error.empty()) {
            if (why) *why = error;
            return std::nullopt;
        }
        return File{suggested, bytes};
    }

private:
    std::string suggested, bytes, error;
};

/// A pasteboard the test fills: typed data, file paths, a string, URLs and promises. A picture
/// "converts" to PNG when its bytes begin with "img:" (the result is "png:" + the rest).
class FakeCardPasteboard final : public CardPasteboard {
public:
    std::vector<std::string> types() const override {
        std::vector<std::string> out;
        if (!files.empty()) out.emplace_back(CardPasteboardType::fileURL);
        // Files also count as URLs, matching firstURL(), which answers with a file's path when
        // there is one.
        if (!files.empty() || !urls.empty()) out.emplace_back(CardPasteboardType::url);
        if (plain) out.emplace_back(CardPasteboardType::plainText);
        for (const auto& [type, bytes] : typed) out.push_back(type);
        if (!promises.empty()) out.emplace_back(CardPasteboardType::filePromise);
        return out;
    }
    std::vector<std::filesystem::path> fileURLs() const override { return files; }
    std::optional<std::string> string() const override { return plain; }
    std::optional<std::string> firstURL() const override {
        if (!files.empty()) return "file://" + files.front().string();
        if (!urls.empty()) return urls.front();
        return std::nullopt;
    }
    std::optional<std::string> data(std::string_view type) const override {
        const auto it = typed.find(std::string(type));
        if (it == typed.end()) return std::nullopt;
        return it->second;
    }
    std::optional<std::string> imagePNG() const override {
        // The map runs in order of type name, not of insertion, so with several convertible
        // entries the smallest name wins.
        for (const auto& [type, bytes] : typed) {
            if (auto png = convertToPNG(bytes, type)) return png;
        }
        return std::nullopt;
    }
    std::optional<std::string> convertToPNG(std::string_view bytes, std::string_view type) const override {
        // Data already typed as PNG passes through unchanged, with or without the "img:" prefix.
        if (type == CardPasteboardType::png) return std::string(bytes);
        // "img:cat" becomes "png:cat". Bytes shorter than four fail this comparison, so the
        // substr(4) below cannot throw.
        if (bytes.substr(0, 4) != "img:") return std::nullopt;
        return "png:" + std::string(bytes.substr(4));
    }
    std::vector<std::shared_ptr<CardFilePromise>> filePromises() const override { return promises; }

    std::vector<std::filesystem::path> files;
    std::vector<std::string> urls;
    std::optional<std::string> plain;
    std::map<std::string, std::string> typed;
    std::vector<std::shared_ptr<CardFilePromise>> promises;
};

}  // namespace qor::testing
