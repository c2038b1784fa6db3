#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

struct Settings;

/// What a first start (no settings file yet) takes from this host instead of the record's
/// plain defaults: the recognition language from the system's preferred languages, the
/// call-word phrases in that language, and, in a build without on-device recognition, the
/// cloud engine, the one engine that can hear anything here.
/// Queue: any (pure functions).
namespace FirstStartDefaults {

struct CallWords {
    std::string_view start;
    std::string_view stop;
};

/// The first preferred language ("de_DE.UTF-8", "pt-BR", "yue") that is a recognition language;
/// English when none is (the interface falls back to English the same way).
std::string recognitionLanguage(const std::vector<std::string>& preferred);
/// The call-word phrases of a recognition language; none for a code that is not one.
std::optional<CallWords> callWords(std::string_view language);
/// Which on-device recogniser this build can run, if any.
enum class OnDeviceRecogniser { whisper, qwen3, none };
/// Applies the above to `settings`, and the engine that can hear: the Whisper engine with the
/// default model when whisper.cpp is there, the record's own engine for Qwen3-ASR, else the
/// cloud engine.
void apply(Settings& settings, const std::vector<std::string>& preferred, OnDeviceRecogniser onDevice);

}  // namespace FirstStartDefaults

}  // namespace qor
