/*
 * Converts the card frame to a JSON object and back, reading all or nothing so that no half-filled
 * frame gets out.
 */
#include "agent/answer_card_placement.h"

#include <nlohmann/json.hpp>

namespace qor {

nlohmann::json AnswerCardPlacement::toJSON() const {
    return {{"relX", relX}, {"relY", relY}, {"width", width}, {"height", height}};
}

std::optional<AnswerCardPlacement> AnswerCardPlacement::fromJSON(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    AnswerCardPlacement placement;
    // The pointers lead into the local placement, so an early return drops whatever was already
    // filled in.
    const std::pair<const char*, double*> fields[] = {
        {"relX", &placement.relX}, {"relY", &placement.relY}, {"width", &placement.width}, {"height", &placement.height}};
    for (const auto& [key, target] : fields) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_number()) return std::nullopt;
        *target = it->get<double>();
    }
    return placement;
}

}  // namespace qor
