#pragma once

#include "agent/answer_card_placement.h"
#include "agent/answer_card_style.h"
#include "tts/voice_summary_settings.h"

#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace qor {

/// Every setting of the agent bridge, its spoken notices and the answer cards, stored as
/// "agent.json" beside the main settings file. Decoding is lenient key by key (a bad key costs
/// only that key; three durations are clamped on reading); saving merges into the file so keys
/// this record does not own survive.
/// Queue: a plain value; the agent bridge holds the current copy and replaces it whole.
struct AgentSettings {
    bool enabled = false;
    bool announce = true;
    bool voicePermission = false;
    double permissionTimeout = 30;  // seconds, 5 to 120 when read
    bool codexEnabled = false;
    std::string codexWorkdir;
    std::string voiceID;
    bool answerCard = true;
    double answerCardAutoClose = 0;  // seconds, 0 = never; negative reads as 0
    bool cardReply = true;
    double cardReplyWait = 600;  // seconds, 60 to 1800 when read
    bool cardHoverListen = true;
    bool quickReply = true;
    bool scrapRemember = true;
    bool terminalOpensCard = false;
    bool connectPromptDismissed = false;
    AnswerCardStyle answerCardStyle;
    std::optional<AnswerCardPlacement> answerCardPlacement;
    VoiceSummarySettings voiceSummary;
    std::string needsInputTemplate;

    static constexpr std::size_t kFieldCount = 20;

    bool operator==(const AgentSettings&) const = default;

    /// The twenty key names: what the merging writer treats as owned by this record.
    static const std::set<std::string>& knownKeys();
    /// "agent.json" in the folder of the main settings file.
    static std::filesystem::path fileURL();

    /// nullopt only when `json` is not an object.
    static std::optional<AgentSettings> fromJSON(const nlohmann::json& json);
    /// nullopt when the bytes are not JSON or not an object.
    static std::optional<AgentSettings> decode(std::string_view bytes);
    /// Every key; "answerCardPlacement" only while a placement is set.
    nlohmann::json toJSON() const;

    /// The record of `url`; the defaults when the file is missing (silently) or holds no JSON
    /// object (with one log line).
    static AgentSettings load(const std::filesystem::path& url);
    /// Merges into the file at `url`, written atomically with mode 0600. A file that held no
    /// JSON object is first kept beside it as "agent.json.unreadable". false after logging
    /// "에이전트 설정 저장 실패: …"; the file then keeps its old content.
    bool save(const std::filesystem::path& url) const;

    /// `codexWorkdir` when set, else `recent` when given and not empty, else the home folder.
    std::string effectiveCodexWorkdir(const std::optional<std::string>& recent) const;
};

}  // namespace qor
