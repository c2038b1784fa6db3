#include "agent/agent_settings.h"

#include "platform/files/file_system.h"
#include "settings/config_folder.h"
#include "settings/log_line.h"
#include "settings/settings.h"
#include "settings/settings_file_merge.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

namespace {

constexpr unsigned kFileMode = 0600;

void readBool(const nlohmann::json& json, const char* key, bool& field) {
    if (const auto it = json.find(key); it != json.end() && it->is_boolean()) field = it->get<bool>();
}

void readDouble(const nlohmann::json& json, const char* key, double& field) {
    if (const auto it = json.find(key); it != json.end() && it->is_number()) field = it->get<double>();
}

void readString(const nlohmann::json& json, const char* key, std::string& field) {
    if (const auto it = json.find(key); it != json.end() && it->is_string()) field = it->get<std::string>();
}

}  // namespace

const std::set<std::string>& AgentSettings::knownKeys() {
    static const std::set<std::string>* const keys = new std::set<std::string>{
        "enabled",           "announce",          "voicePermission",        "permissionTimeout",
        "codexEnabled",      "codexWorkdir",      "voiceID",                "answerCard",
        "answerCardAutoClose", "cardReply",       "cardReplyWait",          "cardHoverListen",
        "quickReply",        "scrapRemember",     "terminalOpensCard",      "connectPromptDismissed",
        "answerCardStyle",   "answerCardPlacement", "voiceSummary",         "needsInputTemplate"};
    return *keys;
}

std::filesystem::path AgentSettings::fileURL() { return Settings::settingsURL().parent_path() / "agent.json"; }

std::optional<AgentSettings> AgentSettings::fromJSON(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    AgentSettings s;
    readBool(json, "enabled", s.enabled);
    readBool(json, "announce", s.announce);
    readBool(json, "voicePermission", s.voicePermission);
    readDouble(json, "permissionTimeout", s.permissionTimeout);
    readBool(json, "codexEnabled", s.codexEnabled);
    readString(json, "codexWorkdir", s.codexWorkdir);
    readString(json, "voiceID", s.voiceID);
    readBool(json, "answerCard", s.answerCard);
    readDouble(json, "answerCardAutoClose", s.answerCardAutoClose);
    readBool(json, "cardReply", s.cardReply);
    readDouble(json, "cardReplyWait", s.cardReplyWait);
    readBool(json, "cardHoverListen", s.cardHoverListen);
    readBool(json, "quickReply", s.quickReply);
    readBool(json, "scrapRemember", s.scrapRemember);
    readBool(json, "terminalOpensCard", s.terminalOpensCard);
    readBool(json, "connectPromptDismissed", s.connectPromptDismissed);
    readString(json, "needsInputTemplate", s.needsInputTemplate);
    // Clamped here only: a value set in memory is saved as it is and clamped when read again.
    s.permissionTimeout = std::min(std::max(s.permissionTimeout, 5.0), 120.0);
    s.cardReplyWait = std::min(std::max(s.cardReplyWait, 60.0), 1800.0);
    if (!(s.answerCardAutoClose >= 0)) s.answerCardAutoClose = 0;
    if (const auto it = json.find("answerCardStyle"); it != json.end()) {
        s.answerCardStyle = AnswerCardStyle::decode(*it).value_or(AnswerCardStyle());
    }
    if (const auto it = json.find("answerCardPlacement"); it != json.end()) {
        s.answerCardPlacement = AnswerCardPlacement::fromJSON(*it);
    }
    if (const auto it = json.find("voiceSummary"); it != json.end()) {
        s.voiceSummary = VoiceSummarySettings::fromJSON(*it).value_or(VoiceSummarySettings());
    }
    return s;
}

std::optional<AgentSettings> AgentSettings::decode(std::string_view bytes) {
    return fromJSON(nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false));
}

nlohmann::json AgentSettings::toJSON() const {
    nlohmann::json json = {
        {"enabled", enabled},
        {"announce", announce},
        {"voicePermission", voicePermission},
        {"permissionTimeout", permissionTimeout},
        {"codexEnabled", codexEnabled},
        {"codexWorkdir", codexWorkdir},
        {"voiceID", voiceID},
        {"answerCard", answerCard},
        {"answerCardAutoClose", answerCardAutoClose},
        {"cardReply", cardReply},
        {"cardReplyWait", cardReplyWait},
        {"cardHoverListen", cardHoverListen},
        {"quickReply", quickReply},
        {"scrapRemember", scrapRemember},
        {"terminalOpensCard", terminalOpensCard},
        {"connectPromptDismissed", connectPromptDismissed},
        {"answerCardStyle", answerCardStyle.encode()},
        {"voiceSummary", voiceSummary.toJSON()},
        {"needsInputTemplate", needsInputTemplate},
    };
    if (answerCardPlacement) json["answerCardPlacement"] = answerCardPlacement->toJSON();
    return json;
}

AgentSettings AgentSettings::load(const std::filesystem::path& url) {
    // Settings another user left in a folder that is not ours never switch the bridge on.
    if (!ConfigFolder::holds(url)) return AgentSettings();
    // A file that is there but cannot be read as ours is logged by the read; the save moves it
    // aside before it writes.
    const std::optional<std::string> bytes = platform::FileSystem::readOwnFile(url);
    if (!bytes) return AgentSettings();
    if (auto decoded = decode(*bytes)) return *decoded;
    logLine("에이전트 설정 읽기 실패(기본값 사용): " + url.string());
    return AgentSettings();
}

bool AgentSettings::save(const std::filesystem::path& url) const {
    if (!ConfigFolder::holds(url)) return false;  // kept in memory for this run, as said once
    // Merging ignores a file that holds no JSON object, so this save would replace it; the
    // user's old bytes are kept beside it first.
    const auto existing = platform::FileSystem::readOwnFile(url);
    if (existing && !decode(*existing)) {
        // Each bad file gets a copy of its own: a second one must not replace the first.
        std::string copyError;
        if (const auto kept = platform::FileSystem::writeNewFile(url.string() + ".unreadable", *existing, kFileMode,
                                                                 &copyError)) {
            logLine("에이전트 설정 파일을 읽을 수 없어 사본 보관: " + kept->string());
        } else {
            logLine("에이전트 설정 파일 사본 보관 실패: " + copyError);
        }
    }
    std::string error;
    const std::string encoded = toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!SettingsFileMerge::write(encoded, url, knownKeys(), &error, kFileMode)) {
        logLine("에이전트 설정 저장 실패: " + error);
        return false;
    }
    return true;
}

std::string AgentSettings::effectiveCodexWorkdir(const std::optional<std::string>& recent) const {
    if (!codexWorkdir.empty()) return codexWorkdir;
    if (recent && !recent->empty()) return *recent;
    return platform::FileSystem::homeDirectory().string();
}

}  // namespace qor
