#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace qor {

/// The saved answer-card frame, relative to the visible frame of the screen it was saved on:
/// kept in the agent settings under "answerCardPlacement".
/// Queue: a plain value.
struct AnswerCardPlacement {
    double relX = 0;    // left edge, fraction of the visible width from its left edge
    double relY = 0;    // top edge, fraction of the visible height from its bottom edge
    double width = 0;   // points
    double height = 0;  // points

    bool operator==(const AnswerCardPlacement&) const = default;

    /// {"relX", "relY", "width", "height"}, all numbers.
    nlohmann::json toJSON() const;
    /// nullopt unless the value is an object holding all four keys as numbers; other keys are
    /// ignored.
    static std::optional<AnswerCardPlacement> fromJSON(const nlohmann::json& json);
};

}  // namespace qor
