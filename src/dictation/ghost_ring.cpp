#include "dictation/ghost_ring.h"

#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/text/date_format.h"
#include "platform/text/text.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "settings/settings_file_merge.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

namespace {

/// nullopt unless every element is an object with a numeric "at" and a string "text".
std::optional<std::vector<GhostRing::KnownGhost>> decodeGhosts(const std::string& bytes) {
    const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, false);
    if (json.is_discarded() || !json.is_array()) return std::nullopt;
    std::vector<GhostRing::KnownGhost> ghosts;
    ghosts.reserve(json.size());
    for (const nlohmann::json& element : json) {
        if (!element.is_object()) return std::nullopt;
        auto at = element.find("at");
        auto text = element.find("text");
        if (at == element.end() || !at->is_number() || text == element.end() ||
            !text->is_string()) {
            return std::nullopt;
        }
        ghosts.push_back({text->get<std::string>(), at->get<double>()});
    }
    return ghosts;
}

}  // namespace

std::filesystem::path GhostRing::defaultURL() { return velmoraConfigDir() / "ghost-ring.json"; }

GhostRing::GhostRing(Config config, std::shared_ptr<platform::DispatchQueue> queue)
    : config(std::move(config)),
      ioQueue(queue ? std::move(queue) : platform::DispatchQueue::serial("velmora-qor.ghost-ring")) {
    load(platform::DateFormat::secondsSince1970(platform::wallNow()));
}

std::string GhostRing::key(std::string_view text) {
    return platform::Text::lower(platform::Text::trim(text));
}

bool GhostRing::note(std::string_view text, double monotonicNow, double wallNow) {
    const std::string textKey = key(text);
    const std::size_t length = platform::Text::graphemeCount(textKey);
    if (length == 0 || length > static_cast<std::size_t>(std::max(config.maxLen, 0))) return false;

    std::optional<std::vector<KnownGhost>> snapshot;
    std::uint64_t generation = 0;
    bool seenLive = false;
    bool wasKnown = false;
    {
        std::lock_guard guard(lock);
        // An entry exactly `windowSec` old still counts.
        std::erase_if(live, [&](const LiveEntry& e) {
            return monotonicNow - e.at > config.windowSec;
        });
        pruneKnownLocked(wallNow);
        wasKnown = known.contains(textKey);
        seenLive = std::any_of(live.begin(), live.end(),
                               [&](const LiveEntry& e) { return e.text == textKey; });
        const bool full = live.size() >= static_cast<std::size_t>(std::max(config.liveCap, 0));
        live.push_back({textKey, monotonicNow});
        if (full) live.pop_front();
        if (seenLive && !wasKnown) {
            // A ghost keeps the time it first became known; hearing it again does not extend it.
            known[textKey] = wallNow;
            trimKnownLocked();
            snapshot = knownArrayLocked();
            generation = ++persistGeneration;
        }
    }
    if (snapshot) persist(std::move(*snapshot), generation);
    return seenLive || wasKnown;
}

std::vector<GhostRing::KnownGhost> GhostRing::knownGhosts() const {
    std::lock_guard guard(lock);
    return knownArrayLocked();
}

void GhostRing::pruneKnownLocked(double wallNow) {
    std::erase_if(known, [&](const auto& entry) { return wallNow - entry.second > config.ttlSec; });
}

void GhostRing::trimKnownLocked() {
    const std::size_t cap = static_cast<std::size_t>(std::max(config.knownCap, 0));
    if (known.size() <= cap) return;
    std::vector<std::pair<std::string, double>> entries(known.begin(), known.end());
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    entries.resize(cap);
    known = std::map<std::string, double>(entries.begin(), entries.end());
}

std::vector<GhostRing::KnownGhost> GhostRing::knownArrayLocked() const {
    std::vector<KnownGhost> entries;
    entries.reserve(known.size());
    for (const auto& [text, at] : known) entries.push_back({text, at});
    return entries;
}

void GhostRing::load(double wallNow) {
    if (!config.url || !ConfigFolder::holds(*config.url)) return;
    // Saves killed mid-write leave their temporaries, each a whole copy of the ring.
    (void)platform::FileSystem::removeStaleTemporaries(*config.url);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(*config.url, ec);
    if (!ec && size > config.maxFileBytes) {
        logLine("유령 링버퍼 파일 과대(" + std::to_string(size) + "바이트 > " +
                std::to_string(config.maxFileBytes) + ") — 손상 취급, 빈 상태로 시작");
        return;
    }
    // A missing or undecodable file is the normal first start or a damaged file: start empty,
    // without a log line. One that is there but cannot be read as ours is logged by the read.
    const std::optional<std::string> bytes = platform::FileSystem::readOwnFile(*config.url);
    if (!bytes) return;
    const std::optional<std::vector<KnownGhost>> ghosts = decodeGhosts(*bytes);
    if (!ghosts) return;

    std::map<std::string, double> loaded;
    for (const KnownGhost& ghost : *ghosts) {
        if (wallNow - ghost.at > config.ttlSec) continue;
        auto [it, inserted] = loaded.try_emplace(ghost.text, ghost.at);
        if (!inserted) it->second = std::max(it->second, ghost.at);
    }
    std::lock_guard guard(lock);
    known = std::move(loaded);
    trimKnownLocked();
}

void GhostRing::persist(std::vector<KnownGhost> entries, std::uint64_t generation) {
    if (!config.url) return;
    ioQueue->async([url = *config.url, entries = std::move(entries), generation,
                    written = writtenGeneration] {
        if (generation <= *written) return;  // a newer snapshot is on disk already
        *written = generation;
        nlohmann::json array = nlohmann::json::array();
        for (const KnownGhost& ghost : entries) {
            array.push_back({{"at", ghost.at}, {"text", ghost.text}});
        }
        std::string bytes;
        try {
            bytes = array.dump();  // compact, keys sorted ("at" first), "/" left as is
        } catch (const nlohmann::json::exception& error) {
            logLine(std::string("유령 링버퍼 저장 실패: ") + error.what());
            return;
        }
        std::string error;
        // Owner only, like the rest of the configuration folder: the file holds things said.
        // An unreadable file goes aside rather than being written over.
        if (!ConfigFolder::holds(url)) return;  // kept in memory for this run, as said once
        if (!SettingsFileMerge::moveAsideIfUnreadable(url, &error) ||
            !platform::FileSystem::atomicWrite(url, bytes, 0600, &error)) {
            logLine("유령 링버퍼 저장 실패: " + error);
        }
    });
}

}  // namespace qor
