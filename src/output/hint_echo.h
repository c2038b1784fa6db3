#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Recognises a transcript that merely recites the recogniser's hint prompt, which some
/// recognisers return when the audio holds no real speech.
/// Queue: any (pure).
namespace HintEcho {

/// Texts are compared lower-cased and reduced to their letters and numbers; shorter reductions
/// are too short to judge.
inline constexpr std::size_t kMinReducedLength = 12;
inline constexpr double kEchoShare = 0.8;

/// True when the transcript's longest run of characters in common with the context covers at
/// least `kEchoShare` of the reduced transcript. False when the context is absent or empty, or
/// either reduced text has fewer than `kMinReducedLength` characters.
bool isEcho(std::string_view transcript, const std::optional<std::string>& context);

}  // namespace HintEcho

}  // namespace qor
