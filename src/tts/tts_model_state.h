#pragma once

#include <string>
#include <variant>

namespace qor {

/// A model's readiness, as shown and as routing uses it. The `system` kind is always loaded.
struct TTSModelState {
    enum class Phase { downloading, failed, notOnDisk, onDisk, loaded };
    Phase phase = Phase::notOnDisk;
    double progress = 0.0;  // downloading: the fraction in [0, 1]
    std::string message;    // failed: the error's description

    static TTSModelState downloading(double fraction) { return {Phase::downloading, fraction, {}}; }
    static TTSModelState failed(std::string message) { return {Phase::failed, 0.0, std::move(message)}; }
    static TTSModelState notOnDisk() { return {Phase::notOnDisk, 0.0, {}}; }
    static TTSModelState onDisk() { return {Phase::onDisk, 0.0, {}}; }
    static TTSModelState loaded() { return {Phase::loaded, 0.0, {}}; }

    /// On disk or loaded: routing may use the model.
    bool isUsable() const { return phase == Phase::onDisk || phase == Phase::loaded; }
    bool operator==(const TTSModelState&) const = default;
};

}  // namespace qor
