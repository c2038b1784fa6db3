/*
 * Converts a navigation target to and from a JSON object, checking types but not contents: an
 * unknown `kind` string is accepted and extra keys are ignored.
 */
#include "settings/nav_target.h"

#include <nlohmann/json.hpp>

namespace qor {

nlohmann::json NavTarget::toJSON() const {
    nlohmann::json json = {{"name", name}, {"kind", kind}, {"bundleID", bundleID}, {"param", param}};
    // Left out when absent, so reading the object back gives an empty optional again; an empty
    // string is written and stays distinct from absence.
    if (tmuxWindow) json["tmuxWindow"] = *tmuxWindow;
    return json;
}

std::optional<NavTarget> NavTarget::fromJSON(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) {
        if (error) *error = "navTargets 항목이 객체가 아닙니다";
        return std::nullopt;
    }
    NavTarget target;
    struct Field {
        const char* key;
        std::string* value;
    };
    // Pairs each key with the member it fills, so the four plain strings share one check.
    const Field fields[] = {{"name", &target.name}, {"kind", &target.kind}, {"bundleID", &target.bundleID},
                            {"param", &target.param}};
    for (const Field& field : fields) {
        const auto it = json.find(field.key);
        // Skipping leaves the member's initial value: `{"name": "x"}` gives kind "app" and empty
        // `bundleID` and `param`.
        if (it == json.end() || it->is_null()) continue;
        if (!it->is_string()) {
            if (error) *error = std::string("navTargets 항목의 '") + field.key + "' 값이 문자열이 아닙니다";
            return std::nullopt;
        }
        *field.value = it->get<std::string>();
    }
    if (const auto it = json.find("tmuxWindow"); it != json.end() && !it->is_null()) {
        if (!it->is_string()) {
            if (error) *error = "navTargets 항목의 'tmuxWindow' 값이 문자열이 아닙니다";
            return std::nullopt;
        }
        target.tmuxWindow = it->get<std::string>();
    }
    return target;
}

}  // namespace qor
