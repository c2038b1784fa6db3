#include "settings/settings.h"

#include "platform/files/file_system.h"
#include "settings/config_folder.h"
#include "settings/config_json.h"
#include "settings/log_line.h"
#include "settings/settings_file_merge.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace qor {

namespace {

constexpr unsigned kFileMode = 0600;

// Far past any address, model name, prompt or phrase a user writes; a longer string in the file
// is not read into the record (which copies it into every reader), and stays in the file.
constexpr std::size_t kMaxStringBytes = 1 << 20;

using json = nlohmann::json;

/// Calls `visit(key, member)` for every field in declaration order. Decoding, encoding and
/// the key list all walk this one list, so a new field cannot be forgotten in one of them.
template <typename Record, typename Visitor>
void visitFields(Record& s, Visitor&& visit) {
    visit("engineType", s.engineType);
    visit("whisperModel", s.whisperModel);
    visit("whisperModelRepo", s.whisperModelRepo);
    visit("vadSilence", s.vadSilence);
    visit("autoEnterDelay", s.autoEnterDelay);
    visit("language", s.language);
    visit("wakeWord", s.wakeWord);
    visit("inputDeviceUID", s.inputDeviceUID);
    visit("inputDeviceFallbackUID", s.inputDeviceFallbackUID);
    visit("outputDeviceUID", s.outputDeviceUID);
    visit("micSensitivity", s.micSensitivity);
    visit("realtimeTyping", s.realtimeTyping);
    visit("livePreview", s.livePreview);
    visit("previewPosition", s.previewPosition);
    visit("previewScreen", s.previewScreen);
    visit("previewFontSize", s.previewFontSize);
    visit("previewTextContrast", s.previewTextContrast);
    visit("previewOpacity", s.previewOpacity);
    visit("launchAtLogin", s.launchAtLogin);
    visit("userDictionary", s.userDictionary);
    visit("vocabulary", s.vocabulary);
    visit("excludedApps", s.excludedApps);
    visit("autoEnterPerApp", s.autoEnterPerApp);
    visit("navTargets", s.navTargets);
    visit("kakaoNavBeta", s.kakaoNavBeta);
    visit("voiceArchiveEnabled", s.voiceArchiveEnabled);
    visit("cloudEngineEnabled", s.cloudEngineEnabled);
    visit("cloudBaseURL", s.cloudBaseURL);
    visit("cloudModel", s.cloudModel);
    visit("polishEnabled", s.polishEnabled);
    visit("polishPreset", s.polishPreset);
    visit("polishCustomPrompt", s.polishCustomPrompt);
    visit("polishModel", s.polishModel);
    visit("polishBaseURL", s.polishBaseURL);
    visit("inputTrigger", s.inputTrigger);
    visit("callWord", s.callWord);
    visit("callStopWord", s.callStopWord);
    visit("callSilenceTimeout", s.callSilenceTimeout);
    visit("pttKeyCode", s.pttKeyCode);
    visit("pttModifiers", s.pttModifiers);
    visit("pttModifierOnly", s.pttModifierOnly);
    visit("pttDoubleTapToggle", s.pttDoubleTapToggle);
    visit("engineHintShown", s.engineHintShown);
    visit("speedPreset", s.speedPreset);
    visit("engineManuallyChosen", s.engineManuallyChosen);
}

/// The string fields of a record by key.
struct StringFields {
    std::map<std::string, const std::string*> byKey;
    void operator()(const char* key, const std::string& value) { byKey[key] = &value; }
    template <typename Other>
    void operator()(const char*, const Other&) {}
};

bool isIntegral(const json& value) {
    if (value.is_number_integer()) return true;
    if (!value.is_number_float()) return false;
    const double d = value.get<double>();
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18;
}

/// Strict decoding: a wrong JSON type fails the whole record; absent and null keep defaults.
struct Decoder {
    const json& object;
    std::string error;

    const json* present(const char* key) {
        if (!error.empty()) return nullptr;
        const auto it = object.find(key);
        if (it == object.end() || it->is_null()) return nullptr;
        return &*it;
    }
    void fail(const char* key, const char* expected) {
        error = std::string("'") + key + "' 키의 값 형식이 맞지 않습니다 (" + expected + " 필요)";
    }

    void operator()(const char* key, std::string& out) {
        if (const json* v = present(key)) {
            if (!v->is_string()) return fail(key, "문자열");
            out = v->get<std::string>();
        }
    }
    void operator()(const char* key, std::optional<std::string>& out) {
        if (const json* v = present(key)) {
            if (!v->is_string()) return fail(key, "문자열");
            out = v->get<std::string>();
        }
    }
    void operator()(const char* key, double& out) {
        if (const json* v = present(key)) {
            if (!v->is_number()) return fail(key, "숫자");
            out = v->get<double>();
        }
    }
    void operator()(const char* key, bool& out) {
        if (const json* v = present(key)) {
            if (!v->is_boolean()) return fail(key, "true/false");
            out = v->get<bool>();
        }
    }
    void operator()(const char* key, std::int64_t& out) {
        if (const json* v = present(key)) {
            if (!isIntegral(*v) || (v->is_number_unsigned() &&
                                    v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
                return fail(key, "정수");
            }
            out = v->is_number_float() ? static_cast<std::int64_t>(v->get<double>()) : v->get<std::int64_t>();
        }
    }
    void operator()(const char* key, std::uint64_t& out) {
        if (const json* v = present(key)) {
            if (!isIntegral(*v) || (v->is_number_float() ? v->get<double>() < 0
                                                          : v->is_number_integer() && !v->is_number_unsigned() &&
                                                                v->get<std::int64_t>() < 0)) {
                return fail(key, "0 이상의 정수");
            }
            out = v->is_number_float() ? static_cast<std::uint64_t>(v->get<double>()) : v->get<std::uint64_t>();
        }
    }
    void operator()(const char* key, std::vector<std::string>& out) {
        if (const json* v = present(key)) {
            if (!v->is_array()) return fail(key, "문자열 배열");
            std::vector<std::string> items;
            for (const auto& item : *v) {
                if (!item.is_string()) return fail(key, "문자열 배열");
                items.push_back(item.get<std::string>());
            }
            out = std::move(items);
        }
    }
    void operator()(const char* key, std::map<std::string, std::string>& out) {
        if (const json* v = present(key)) {
            if (!v->is_object()) return fail(key, "문자열 값의 객체");
            std::map<std::string, std::string> items;
            for (const auto& [k, item] : v->items()) {
                if (!item.is_string()) return fail(key, "문자열 값의 객체");
                items[k] = item.get<std::string>();
            }
            out = std::move(items);
        }
    }
    void operator()(const char* key, std::map<std::string, bool>& out) {
        if (const json* v = present(key)) {
            if (!v->is_object()) return fail(key, "true/false 값의 객체");
            std::map<std::string, bool> items;
            for (const auto& [k, item] : v->items()) {
                if (!item.is_boolean()) return fail(key, "true/false 값의 객체");
                items[k] = item.get<bool>();
            }
            out = std::move(items);
        }
    }
    void operator()(const char* key, std::vector<NavTarget>& out) {
        if (const json* v = present(key)) {
            if (!v->is_array()) return fail(key, "이동 대상 배열");
            std::vector<NavTarget> items;
            for (const auto& item : *v) {
                std::string reason;
                auto target = NavTarget::fromJSON(item, &reason);
                if (!target) {
                    error = reason;
                    return;
                }
                items.push_back(std::move(*target));
            }
            out = std::move(items);
        }
    }

    // The preview settings never fail: anything but a known string is their default.
    std::optional<std::string_view> previewString(const char* key) {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string()) return std::nullopt;
        return it->get_ref<const std::string&>();
    }
    void operator()(const char* key, PreviewPosition& out) { out = PreviewPositions::from(previewString(key)); }
    void operator()(const char* key, PreviewFontSize& out) { out = PreviewFontSizes::from(previewString(key)); }
    void operator()(const char* key, PreviewTextContrastMode& out) {
        out = PreviewTextContrastModes::from(previewString(key));
    }
    void operator()(const char* key, PreviewOpacity& out) { out = PreviewOpacities::from(previewString(key)); }
    void operator()(const char* key, PreviewScreenChoice& out) { out = PreviewScreenChoice::from(previewString(key)); }
};

struct Encoder {
    json& object;

    template <typename T>
    void operator()(const char* key, const T& value) {
        object[key] = value;
    }
    void operator()(const char* key, const std::optional<std::string>& value) {
        if (value) object[key] = *value;
    }
    void operator()(const char* key, const std::vector<NavTarget>& targets) {
        json list = json::array();
        for (const auto& target : targets) list.push_back(target.toJSON());
        object[key] = std::move(list);
    }
    void operator()(const char* key, PreviewPosition v) { object[key] = PreviewPositions::rawValue(v); }
    void operator()(const char* key, PreviewFontSize v) { object[key] = PreviewFontSizes::rawValue(v); }
    void operator()(const char* key, PreviewTextContrastMode v) { object[key] = PreviewTextContrastModes::rawValue(v); }
    void operator()(const char* key, PreviewOpacity v) { object[key] = PreviewOpacities::rawValue(v); }
    void operator()(const char* key, const PreviewScreenChoice& v) { object[key] = v.encoded(); }
};

}  // namespace

std::filesystem::path velmoraConfigDir() {
    return platform::FileSystem::homeDirectory() / ".config" / "velmora-qor";
}

PreviewDisplayConfig Settings::previewDisplay() const {
    return {previewPosition, previewScreen, previewFontSize, previewTextContrast, previewOpacity};
}

const std::vector<std::string_view>& Settings::fieldNames() {
    static const auto* const names = [] {
        auto* list = new std::vector<std::string_view>();
        Settings probe;
        visitFields(probe, [list](const char* key, auto&) { list->push_back(key); });
        return list;
    }();
    return *names;
}

const std::set<std::string>& Settings::knownKeys() {
    static const auto* const keys = [] {
        auto* set = new std::set<std::string>();
        for (std::string_view name : fieldNames()) set->emplace(name);
        return set;
    }();
    return *keys;
}

std::filesystem::path Settings::settingsURL() { return velmoraConfigDir() / "settings.json"; }

const std::set<std::string>& Settings::boundedKeys() {
    static const auto* const keys = new std::set<std::string>{"userDictionary", "vocabulary",      "excludedApps",
                                                              "autoEnterPerApp", "navTargets", "engineHintShown"};
    return *keys;
}

std::optional<Settings> Settings::decode(std::string_view bytes, std::string* error,
                                         std::map<std::string, std::size_t>* leftOut) {
    ConfigJSON::Bounds bounds;
    bounds.limited = &boundedKeys();
    bounds.maxElements = kMaxEntries;
    // Other writers' keys are kept by the merge, never read into the record.
    bounds.keepOnly = &knownKeys();
    bounds.maxStringBytes = kMaxStringBytes;
    const std::optional<json> document =
        ConfigJSON::parse(bytes, ConfigJSON::WideIntegers::asDouble, bounds, leftOut, error);
    if (!document) return std::nullopt;
    const json& parsed = *document;
    if (!parsed.is_object()) {
        if (error) *error = "최상위 값이 객체가 아닙니다";
        return std::nullopt;
    }
    Settings settings;
    Decoder decoder{parsed, {}};
    visitFields(settings, decoder);
    if (!decoder.error.empty()) {
        if (error) *error = decoder.error;
        return std::nullopt;
    }
    return settings;
}

std::string Settings::encode() const {
    json object = json::object();
    Encoder encoder{object};
    visitFields(*this, encoder);
    return object.dump(2, ' ', false, json::error_handler_t::replace);
}

Settings Settings::load() { return load(settingsURL()); }

Settings Settings::load(const std::filesystem::path& url) {
    // Another user's folder (or one they may write to and we cannot make ours) holds nothing
    // of ours; it has been said once.
    if (!ConfigFolder::holds(url)) return Settings();
    // Saves killed mid-write leave their temporaries; each is a whole copy of the settings.
    (void)platform::FileSystem::removeStaleTemporaries(url);
    // Anything but a readable file of ours (a FIFO, a link to a device or to another user's
    // file, a folder, a file we may not read) is logged by the read.
    const auto bytes = platform::FileSystem::readOwnFile(url);
    if (!bytes) return Settings();
    std::string error;
    std::map<std::string, std::size_t> leftOut;
    auto decoded = decode(*bytes, &error, &leftOut);
    if (!decoded) {
        logLine("설정 로드 실패(기본값 사용): " + error);
        return Settings();
    }
    std::string counts, lengths;
    for (const auto& [key, count] : leftOut) {
        std::string& list = boundedKeys().contains(key) ? counts : lengths;
        list += (list.empty() ? "" : ", ") + key + " " + std::to_string(count) + (&list == &counts ? "개" : "바이트");
    }
    if (!counts.empty()) {
        logLine("설정 목록이 너무 길어 앞의 " + std::to_string(kMaxEntries) +
                "개씩만 씀(나머지는 파일에 그대로 둠): " + counts);
    }
    if (!lengths.empty()) logLine("설정 값이 너무 길어 기본값을 씀(파일에 그대로 둠): " + lengths);
    return *decoded;
}

bool Settings::save() const { return save(settingsURL()); }

bool Settings::save(const std::filesystem::path& url) const {
    if (!ConfigFolder::holds(url)) return false;  // kept in memory for this run, as said once
    // Each unreadable file gets a copy of its own ("….unreadable", "….unreadable.2", …): a second
    // bad file must not replace what the first one held.
    const std::filesystem::path keep = url.string() + ".unreadable";
    std::string readError;
    // Only a file this record could have been read from holds entries past its bounds.
    bool fileDecodes = true;
    if (const auto existing = platform::FileSystem::readOwnFile(url, &readError)) {
        // A file that does not decode would be replaced by this save; keep the user's old bytes
        // beside it so a hand edit gone wrong loses nothing.
        if (!decode(*existing)) {
            fileDecodes = false;
            std::string copyError;
            if (const auto kept = platform::FileSystem::writeNewFile(keep, *existing, 0600, &copyError)) {
                logLine("설정 파일을 읽을 수 없어 사본 보관: " + kept->string());
            } else {
                logLine("설정 파일 사본 보관 실패: " + copyError);
            }
        }
    } else if (std::error_code ec; std::filesystem::is_regular_file(url, ec)) {
        // A file that is there but cannot be read (its mode, its size) holds keys of other
        // writers that the merge cannot see: move it aside instead of writing over it.
        std::string moveError;
        const auto kept = platform::FileSystem::moveToNewName(url, keep, &moveError);
        if (!kept) {
            logLine("설정 저장 실패: " + readError + "; " + keep.string() + "(으)로 옮기지 못함: " + moveError);
            return false;
        }
        logLine("설정 파일을 읽을 수 없어 옮겨 보관: " + kept->string() + " (" + readError + ")");
    }
    std::string error;
    // Entries past the bound were never read into the record: they go back after its own, as
    // they stood in the file, so the save loses none of them.
    const auto keepLeftOut = [this, fileDecodes](std::string& merged, const std::optional<std::string>& existing) {
        if (!existing || !fileDecodes) return;
        for (const std::string& key : boundedKeys()) {
            std::function<bool(const std::string&)> ownKey;
            if (key == "userDictionary") ownKey = [this](const std::string& k) { return userDictionary.contains(k); };
            if (key == "autoEnterPerApp") ownKey = [this](const std::string& k) { return autoEnterPerApp.contains(k); };
            const std::optional<std::string> rest = ConfigJSON::elementsAfter(*existing, key, kMaxEntries, ownKey);
            if (!rest) continue;
            if (std::optional<std::string> joined = ConfigJSON::appendElements(merged, key, *rest)) merged = std::move(*joined);
        }
        // A string too long to read is the file's still, unless this record has set that field.
        const Settings defaults;
        StringFields ours, unset;
        visitFields(*this, ours);
        visitFields(defaults, unset);
        for (const auto& [key, value] : ours.byKey) {
            const std::optional<std::string_view> stored = ConfigJSON::memberText(*existing, key);
            if (!stored || stored->size() <= kMaxStringBytes + 2 || stored->front() != '"') continue;
            if (*value != *unset.byKey.at(key)) continue;
            if (std::optional<std::string> kept = ConfigJSON::replaceMember(merged, key, *stored)) merged = std::move(*kept);
        }
    };
    // It holds the user's dictionary, vocabulary, prompts and server addresses: owner only.
    if (!SettingsFileMerge::write(encode(), url, knownKeys(), &error, kFileMode, keepLeftOut)) {
        logLine("설정 저장 실패: " + error);
        return false;
    }
    return true;
}

}  // namespace qor
