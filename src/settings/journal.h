#pragma once

#include "platform/clock/clock.h"
#include "settings/journal_context.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor::platform {
class DispatchQueue;
}

namespace qor {

/// The metric half of a journal record, built by `UtteranceMetric::flushJournal`.
/// Queue: a plain value.
struct JournalMetricFields {
    int id = 0;
    std::string engine;
    platform::WallTime startAt;
    std::optional<platform::WallTime> vadEndAt;
    std::optional<platform::WallTime> finalAt;
    std::optional<double> durSec;
    std::optional<std::string> command;
    bool filtered = false;
    int committedChars = 0;
    std::string autoEnter = "none";
};

/// The learning journal: one compact JSON line per finished utterance, appended to the daily
/// file "<yyyy-MM-dd>.jsonl" (local date of the utterance's start) in an owner-only folder.
/// Queue: every record is built and written on the serial queue "velmora.journal".
namespace Journal {

using Completion = std::function<void(std::optional<std::filesystem::path> url)>;

/// True when an argument after the first begins with a harness prefix ("--test",
/// "--preview-", "--sandbox", "--align-probe", "--classify", "--xeng-capture-ref",
/// "--vad-replay", "--route-capture").
bool isHarnessArguments(const std::vector<std::string>& arguments);
/// Remembers the process's command line; the entry point calls it once before the first
/// utterance; the same arguments choose the log file (they are the logger's).
void setProcessArguments(const std::vector<std::string>& arguments);
bool isHarness();

/// `<home>/.config/velmora-qor/journal`, or "journal-harness" in a harness run.
std::filesystem::path directory();
std::filesystem::path directory(bool harness);

/// The serial queue "velmora.journal", created on first use.
const std::shared_ptr<platform::DispatchQueue>& queue();

/// Writes the utterance's record unless it was flushed before or is not allowed (then
/// `completion` gets nullopt at once, on the caller's thread). Returns at once; the route wait
/// (up to 3.5 s), the build and the append run on `queue()`, where `completion` gets the file.
void flush(const std::shared_ptr<JournalContext>& context, JournalMetricFields fields,
           Completion completion = {});

/// Appends `bytes` to the daily file of `at` in `dir`: the folder is made and kept 0700, the
/// file 0600. nullopt after logging "학습 기록 쓰기 실패: …".
std::optional<std::filesystem::path> append(std::string_view bytes, platform::WallTime at,
                                            const std::filesystem::path& dir);

/// "<yyyy-MM-dd>.jsonl" of `date` in `timeZone` (empty: the local zone), locale en_US_POSIX.
std::string fileName(platform::WallTime date, std::string_view timeZone = {});

/// The noted kind; else "command" with a command; "empty" without final text; "filtered";
/// else "dictation".
std::string resolveKind(const std::optional<std::string>& kind, const JournalMetricFields& fields,
                        const std::optional<std::string>& finalText);

/// The record's 15 keys; `route` absent gives a null "route".
nlohmann::json buildRecord(const JournalMetricFields& fields,
                           const JournalContext::Snapshot& snapshot,
                           const std::optional<nlohmann::json>& route);

/// The route object of text typed into `typedBundleId` without a capture (what
/// `RouteCapture.routeJSON` gives for nothing captured).
nlohmann::json uncapturedRoute(const std::string& typedBundleId);

}  // namespace Journal

}  // namespace qor
