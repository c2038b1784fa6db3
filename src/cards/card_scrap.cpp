#include "cards/card_scrap.h"

#include "cards/markup_text.h"
#include "platform/text/date_format.h"
#include "platform/text/text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qor {

namespace {

using nlohmann::json;

// Seconds from 1970-01-01 to 2001-01-01, the epoch of the file's dates.
constexpr double kReferenceEpoch = 978307200;

double referenceSeconds(platform::WallTime time) {
    return platform::DateFormat::secondsSince1970(time) - kReferenceEpoch;
}

platform::WallTime fromReferenceSeconds(double seconds) {
    return platform::DateFormat::fromSecondsSince1970(seconds + kReferenceEpoch);
}

bool readString(const json& object, const char* key, std::string& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool readInteger(const json& object, const char* key, std::int64_t& out) {
    const auto it = object.find(key);
    if (it == object.end()) return false;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return false;
        }
        out = it->get<std::int64_t>();
        return true;
    }
    if (!it->is_number_float()) return false;
    const double value = it->get<double>();
    if (value != std::floor(value) || std::abs(value) > 9.2e18) return false;
    out = static_cast<std::int64_t>(value);
    return true;
}

bool readDate(const json& object, const char* key, platform::WallTime& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return false;
    const double seconds = it->get<double>();
    // Beyond a few thousand years the clock's range ends; such a file was not written by us.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e11) return false;
    out = fromReferenceSeconds(seconds);
    return true;
}

}  // namespace

std::string CardScrap::firstLine() const {
    std::string_view chosen = text;
    std::size_t from = 0;
    for (std::size_t at = 0; at <= text.size();) {
        const bool atEnd = at == text.size();
        const MarkupText::CodePoint cp = atEnd ? MarkupText::CodePoint{} : MarkupText::decodeAt(text, at);
        if (atEnd || MarkupText::isNewline(cp.value)) {
            const std::string_view line = MarkupText::trimHorizontal(std::string_view(text).substr(from, at - from));
            if (!line.empty()) {
                chosen = line;
                break;
            }
            if (atEnd) break;
            from = at + cp.length;
        }
        at += atEnd ? 1 : cp.length;
    }
    const std::string trimmed(MarkupText::trimHorizontal(chosen));
    return platform::Text::graphemePrefix(trimmed, 60);
}

const std::set<std::string>& CardScrapFile::knownKeys() {
    static const auto* const keys = new std::set<std::string>{"scraps", "attachments"};
    return *keys;
}

void CardScrapFile::add(CardScrap scrap) {
    std::erase_if(scraps, [&scrap](const CardScrap& stored) {
        return stored.session == scrap.session && stored.msg == scrap.msg && stored.start < scrap.end &&
               scrap.start < stored.end;
    });
    scraps.insert(scraps.begin(), std::move(scrap));
    if (scraps.size() > kMaxScraps) scraps.resize(kMaxScraps);
}

void CardScrapFile::addAttachments(const std::vector<std::string>& paths, platform::WallTime now) {
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        std::erase_if(attachments, [&path](const CardRecentAttachment& entry) { return entry.path == *path; });
        attachments.insert(attachments.begin(), CardRecentAttachment{*path, now});
    }
    if (attachments.size() > kMaxAttachments) attachments.resize(kMaxAttachments);
}

std::vector<CardScrap> CardScrapFile::highlights(std::string_view session) const {
    std::vector<CardScrap> result;
    std::copy_if(scraps.begin(), scraps.end(), std::back_inserter(result),
                 [session](const CardScrap& scrap) { return scrap.session == session; });
    return result;
}

std::optional<std::string> CardScrapFile::encoded() const {
    json scrapList = json::array();
    for (const CardScrap& scrap : scraps) {
        scrapList.push_back(json{{"end", scrap.end},
                                 {"id", scrap.id},
                                 {"msg", scrap.msg},
                                 {"project", scrap.project},
                                 {"session", scrap.session},
                                 {"start", scrap.start},
                                 {"text", scrap.text},
                                 {"time", referenceSeconds(scrap.time)}});
    }
    json attachmentList = json::array();
    for (const CardRecentAttachment& attachment : attachments) {
        attachmentList.push_back(json{{"path", attachment.path}, {"time", referenceSeconds(attachment.time)}});
    }
    try {
        // Text that is not valid UTF-8 is kept readable rather than failing the whole save.
        return json{{"attachments", attachmentList}, {"scraps", scrapList}}.dump(-1, ' ', false,
                                                                                 json::error_handler_t::replace);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<CardScrapFile> CardScrapFile::decode(std::string_view bytes) {
    const json parsed = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    const auto scrapList = parsed.find("scraps");
    const auto attachmentList = parsed.find("attachments");
    if (scrapList == parsed.end() || !scrapList->is_array()) return std::nullopt;
    if (attachmentList == parsed.end() || !attachmentList->is_array()) return std::nullopt;
    CardScrapFile file;
    for (const json& element : *scrapList) {
        if (!element.is_object()) return std::nullopt;
        CardScrap scrap;
        if (!readInteger(element, "end", scrap.end) || !readString(element, "id", scrap.id) ||
            !readString(element, "msg", scrap.msg) || !readString(element, "project", scrap.project) ||
            !readString(element, "session", scrap.session) || !readInteger(element, "start", scrap.start) ||
            !readString(element, "text", scrap.text) || !readDate(element, "time", scrap.time)) {
            return std::nullopt;
        }
        file.scraps.push_back(std::move(scrap));
    }
    for (const json& element : *attachmentList) {
        if (!element.is_object()) return std::nullopt;
        CardRecentAttachment attachment;
        if (!readString(element, "path", attachment.path) || !readDate(element, "time", attachment.time)) {
            return std::nullopt;
        }
        file.attachments.push_back(std::move(attachment));
    }
    return file;
}

}  // namespace qor
