#include "output/connective_rules.h"

#include "platform/files/file_system.h"
#include "platform/workspace/app_bundle.h"
#include "settings/log_line.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace qor {

namespace {

bool readStringArray(const nlohmann::json& object, const char* key, std::vector<std::string>& out) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return false;
    out.clear();
    for (const auto& item : *it) {
        if (!item.is_string()) return false;
        out.push_back(item.get<std::string>());
    }
    return true;
}

}  // namespace

std::optional<ConnectiveRules> ConnectiveRules::decode(std::string_view bytes) {
    const nlohmann::json json = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    ConnectiveRules rules;
    const auto language = json.find("language");
    if (language == json.end() || !language->is_string()) return std::nullopt;
    rules.language = language->get<std::string>();
    if (!readStringArray(json, "connectiveEndings", rules.connectiveEndings)) return std::nullopt;
    if (!readStringArray(json, "commaEndings", rules.commaEndings)) return std::nullopt;
    if (!readStringArray(json, "terminalPunctuation", rules.terminalPunctuation)) return std::nullopt;
    if (const auto it = json.find("terminalEndings"); it != json.end() && !it->is_null()) {
        std::vector<std::string> endings;
        if (!readStringArray(json, "terminalEndings", endings)) return std::nullopt;
        rules.terminalEndings = std::move(endings);
    }
    return rules;
}

std::optional<std::string> ConnectiveRules::url(std::string_view language) {
    const std::string name = fmt::format("connectives.{}.json", language);
    for (const auto& folder : platform::AppBundle::resourceSearchFolders("sentence")) {
        const std::filesystem::path candidate = folder / name;
        if (platform::FileSystem::exists(candidate)) return candidate.string();
    }
    logLine(fmt::format("{} 을 찾지 못함 — 문장 끝 판정은 기본 문장부호만 사용", name));
    return std::nullopt;
}

std::optional<ConnectiveRules> ConnectiveRules::readFile(const std::optional<std::string>& path,
                                                      std::string_view language) {
    if (!path) return std::nullopt;
    const auto bytes = platform::FileSystem::readFile(*path);
    std::optional<ConnectiveRules> rules = bytes ? decode(*bytes) : std::nullopt;
    if (!rules) {
        logLine(fmt::format("connectives.{}.json 디코딩 실패", language));
        return std::nullopt;
    }
    return rules;
}

}  // namespace qor
