#pragma once

#include "audio/mic_choice.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// Stateless choices of the microphone-ranking policy.
/// Queue: any (pure functions).
namespace MicSelector {

std::vector<std::string> ranks(const std::optional<std::string>& primary, const std::optional<std::string>& secondary);
/// The ranked UID to use, or nullopt for the system default. The current microphone stays until
/// silent for 4.0 s; a higher-ranked one takes over after 1.5 s of sound (or when its level is
/// unknowable); one plugged in less than 1.0 s ago waits.
std::optional<std::string> choose(const std::optional<std::string>& primary, const std::optional<std::string>& secondary,
                                  const std::map<std::string, MicObservation>& observations,
                                  const std::optional<MicChoice>& current);
/// 1 or 2 for a ranked device choice; nullopt otherwise.
std::optional<int> rank(const std::optional<MicChoice>& choice, const std::optional<std::string>& primary,
                        const std::optional<std::string>& secondary);
/// In system-default mode: the input to open instead of a ranked microphone the system happens
/// to have as its default (the first listed unranked one), or nullopt to open the default itself.
std::optional<std::string> systemDefaultTarget(const std::optional<std::string>& defaultUID,
                                               const std::vector<std::string>& ranks,
                                               const std::vector<std::string>& listedUIDs);

}  // namespace MicSelector

}  // namespace qor
