#pragma once

#include "settings/app_constants.h"
#include "settings/nav_target.h"
#include "settings/preview_display_config.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// `<home>/.config/velmora-qor`; builds the path only, creates nothing.
std::filesystem::path velmoraConfigDir();

/// Every user setting, in one value record stored as "settings.json" in the configuration
/// folder. Enumeration-like settings owned by other areas stay raw strings that their consumer
/// maps; the five preview settings are typed and always valid.
/// Queue: a plain value; the dictation core owns the current copy.
struct Settings {
    std::string engineType = "qwen3";
    std::string whisperModel = std::string(kDefaultModel);
    std::optional<std::string> whisperModelRepo;
    double vadSilence = 2.0;
    double autoEnterDelay = 1.0;
    std::string language = "ko";
    std::string wakeWord;
    std::optional<std::string> inputDeviceUID;
    std::optional<std::string> inputDeviceFallbackUID;
    std::optional<std::string> outputDeviceUID;
    std::string micSensitivity = "auto";
    bool realtimeTyping = true;
    bool livePreview = true;
    PreviewPosition previewPosition = PreviewPosition::screenBottom;
    PreviewScreenChoice previewScreen;
    PreviewFontSize previewFontSize = PreviewFontSize::medium;
    PreviewTextContrastMode previewTextContrast = PreviewTextContrastMode::outline;
    PreviewOpacity previewOpacity = PreviewOpacity::clear;
    bool launchAtLogin = true;
    std::map<std::string, std::string> userDictionary;
    std::vector<std::string> vocabulary;
    std::vector<std::string> excludedApps;
    std::map<std::string, bool> autoEnterPerApp;
    std::vector<NavTarget> navTargets;
    bool kakaoNavBeta = false;
    bool voiceArchiveEnabled = false;
    bool cloudEngineEnabled = false;
    std::string cloudBaseURL = std::string(kDefaultCloudBaseURL);
    std::string cloudModel = "whisper-1";
    bool polishEnabled = false;
    std::string polishPreset = "grammar";
    std::string polishCustomPrompt;
    std::string polishModel = "gpt-4o-mini";
    std::string polishBaseURL = std::string(kDefaultCloudBaseURL);
    std::string inputTrigger = "always";
    std::string callWord = "입력 시작";
    std::string callStopWord = "입력 끝";
    double callSilenceTimeout = 15.0;
    std::int64_t pttKeyCode = 54;
    std::uint64_t pttModifiers = 0;
    bool pttModifierOnly = true;
    bool pttDoubleTapToggle = true;
    std::vector<std::string> engineHintShown;
    std::string speedPreset = "stable";
    bool engineManuallyChosen = false;

    static constexpr std::string_view kDefaultCloudBaseURL = "https://api.openai.com";
    static constexpr std::size_t kFieldCount = 45;
    /// The most entries a list or map of the record holds, far past what a person types or
    /// collects; a file with more keeps the rest on disk (see `decode` and `save`).
    static constexpr std::size_t kMaxEntries = 10'000;

    bool operator==(const Settings&) const = default;

    PreviewDisplayConfig previewDisplay() const;

    /// The field names, in declaration order (the JSON keys).
    static const std::vector<std::string_view>& fieldNames();
    static const std::set<std::string>& knownKeys();
    static std::filesystem::path settingsURL();

    /// The lists and maps of the record, each bounded to `kMaxEntries`.
    static const std::set<std::string>& boundedKeys();

    /// Decodes a settings file's bytes. nullopt (with the reason in `error`) when the text is
    /// not JSON, not an object, or a key other than the preview settings holds a value of the
    /// wrong type; absent and null keys keep their defaults. A list or map keeps its first
    /// `kMaxEntries` entries (in the file's order); the rest are never built, and `leftOut`
    /// receives how many each such key had past the bound.
    static std::optional<Settings> decode(std::string_view bytes, std::string* error = nullptr,
                                          std::map<std::string, std::size_t>* leftOut = nullptr);
    /// The pretty-printed JSON object of every field (optional strings only when set).
    std::string encode() const;

    /// Reads `settingsURL()`: defaults silently when the file is missing or cannot be opened,
    /// with one line when something other than a regular file stands there; defaults and the
    /// line "설정 로드 실패(기본값 사용): …" when it cannot be decoded. Removes the temporaries
    /// of saves that were killed mid-write first.
    static Settings load();
    /// Writes through the merging writer; on failure logs "설정 저장 실패: …" and returns false.
    /// Entries of the file's lists and maps past `kMaxEntries` (which the record never held)
    /// are written back after the record's own, as they stood.
    /// Before the first save over a file that does not decode, the old bytes are kept beside it
    /// as "settings.json.unreadable" (then ".unreadable.2", …: every such file keeps its copy).
    bool save() const;
    bool save(const std::filesystem::path& url) const;
    static Settings load(const std::filesystem::path& url);
};

}  // namespace qor
