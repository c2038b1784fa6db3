#include "output/command_spec.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace qor {

namespace {

using nlohmann::json;

bool fail(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return false;
}

bool readString(const json& object, const char* key, std::string& out, const std::string& where,
                std::string* error) {
    const auto it = object.find(key);
    if (it == object.end()) return fail(error, fmt::format("{}: key \"{}\" is missing", where, key));
    if (!it->is_string()) return fail(error, fmt::format("{}: \"{}\" is not a string", where, key));
    out = it->get<std::string>();
    return true;
}

bool readStrings(const json& object, const char* key, std::vector<std::string>& out,
                 const std::string& where, std::string* error) {
    const auto it = object.find(key);
    if (it == object.end()) return fail(error, fmt::format("{}: key \"{}\" is missing", where, key));
    if (!it->is_array()) return fail(error, fmt::format("{}: \"{}\" is not an array", where, key));
    out.clear();
    for (std::size_t i = 0; i < it->size(); ++i) {
        const json& item = (*it)[i];
        if (!item.is_string()) {
            return fail(error, fmt::format("{}: \"{}\"[{}] is not a string", where, key, i));
        }
        out.push_back(item.get<std::string>());
    }
    return true;
}

// Optional keys: absent or null leave the default; any other type is an error, as a strict
// decoder would have it.
bool readOptionalBool(const json& object, const char* key, bool& out, const std::string& where,
                      std::string* error) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_boolean()) return fail(error, fmt::format("{}: \"{}\" is not a Boolean", where, key));
    out = it->get<bool>();
    return true;
}

bool readOptionalString(const json& object, const char* key, std::optional<std::string>& out,
                        const std::string& where, std::string* error) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return fail(error, fmt::format("{}: \"{}\" is not a string", where, key));
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::optional<CommandSpec> CommandSpec::fromJSON(const nlohmann::json& root, std::string* error) {
    if (!root.is_object()) {
        fail(error, "the top level is not an object");
        return std::nullopt;
    }
    CommandSpec spec;
    const std::string top = "spec";
    if (!readString(root, "language", spec.language, top, error) ||
        !readStrings(root, "wakeWords", spec.wakeWords, top, error) ||
        !readStrings(root, "typingStart", spec.typingStart, top, error) ||
        !readStrings(root, "typingStop", spec.typingStop, top, error)) {
        return std::nullopt;
    }
    const auto commands = root.find("commands");
    if (commands == root.end()) {
        fail(error, "spec: key \"commands\" is missing");
        return std::nullopt;
    }
    if (!commands->is_array()) {
        fail(error, "spec: \"commands\" is not an array");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < commands->size(); ++i) {
        const json& item = (*commands)[i];
        const std::string where = fmt::format("commands[{}]", i);
        if (!item.is_object()) {
            fail(error, where + " is not an object");
            return std::nullopt;
        }
        CommandRule rule;
        if (!readString(item, "category", rule.category, where, error) ||
            !readString(item, "action", rule.action, where, error) ||
            !readStrings(item, "patterns", rule.patterns, where, error) ||
            !readOptionalBool(item, "captureArg", rule.captureArg, where, error) ||
            !readOptionalBool(item, "captureName", rule.captureName, where, error) ||
            !readOptionalString(item, "argument", rule.argument, where, error)) {
            return std::nullopt;
        }
        spec.commands.push_back(std::move(rule));
    }
    return spec;
}

std::optional<CommandSpec> CommandSpec::fromText(std::string_view text, std::string* error) {
    const json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return std::nullopt;
    }
    return fromJSON(root, error);
}

}  // namespace qor
