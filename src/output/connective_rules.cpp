#include "output/connective_rules.h"

#include "platform/files/file_system.h"
#include "settings/log_line.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <system_error>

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

std::optional<std::filesystem::path> executableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || exe.empty()) return std::nullopt;
    return exe.parent_path();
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
    std::vector<std::filesystem::path> candidates;
    if (const auto folder = executableFolder()) {
        candidates.push_back(*folder / "sentence" / name);
        candidates.push_back(*folder / name);
    }
    candidates.push_back(std::filesystem::path(QOR_SOURCE_RESOURCES) / "sentence" / name);
    for (const auto& candidate : candidates) {
        if (platform::FileSystem::exists(candidate)) return candidate.string();
    }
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
