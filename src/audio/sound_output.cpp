/*
 * Plays a sound file through an engine made for that one playback and falls back to the system
 * beep when the chosen device cannot be used. The caller's thread does no more than pick the file
 * and read the UID; play then hops to a serial queue, where the UID is resolved, start builds the
 * engine and watchdog retires it. The engine list needs no lock because that queue alone touches
 * it. The UID has a lock since it is set and read from other threads, and so has the flag, which
 * passes from an audio thread to the queue.
 */
#include "audio/sound_output.h"

#include "audio/audio_devices.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/sound/sound_system.h"
#include "settings/log_line.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace qor::SoundOutput {

using namespace platform;

namespace {

// An engine counts against this cap until its watchdog runs, so a slot stays taken for the sound's
// length plus the grace second, even if the device finished earlier.
constexpr std::size_t kMaxActive = 4;
constexpr double kWatchdogGraceSec = 1.0;

std::mutex lock;
std::optional<std::string> deviceUID;  // guarded by lock

// The pointer is allocated once and never freed, so static destruction at exit cannot take the
// queue away from a block still using it. The engine list is held the same way for the same
// reason.
std::shared_ptr<DispatchQueue>& queue() {
    static auto* const q = new std::shared_ptr<DispatchQueue>(DispatchQueue::serial("com.velmora.qor.sound-output"));
    return *q;
}

/// Engines whose playback is in progress. Touched only on the sound queue.
std::vector<std::shared_ptr<SoundEngine>>& activeEngines() {
    static auto* const engines = new std::vector<std::shared_ptr<SoundEngine>>();
    return *engines;
}

/// Set from an audio thread when the device has played the data; read by the watchdog.
class PlaybackFlag final {
public:
    void set() {
        std::lock_guard guard(flagLock);
        value = true;
    }
    bool isSet() const {
        std::lock_guard guard(flagLock);
        return value;
    }

private:
    mutable std::mutex flagLock;
    bool value = false;
};

void beepOnMain() {
    DispatchQueue::main().async([] { SoundSystem::current().beep(); });
}

// The error_code overload keeps an unreadable path from throwing; any lookup error counts as "no
// such file" and the search moves on.
bool isFile(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

/// A desktop without the macOS sound folders keeps its alert in the freedesktop sound theme:
/// "bell" is the theme's alert sound, "dialog-warning" its nearest kin. Each name is looked up
/// in every theme folder in order, in the formats a sound theme may hold.
std::optional<std::filesystem::path> themeAlertSound(const std::vector<std::filesystem::path>& themeFolders) {
    for (const char* name : {"bell", "dialog-warning"}) {
        for (const std::filesystem::path& folder : themeFolders) {
            for (const char* extension : {".oga", ".ogg", ".wav"}) {
                std::filesystem::path candidate = folder / "freedesktop/stereo" / (std::string(name) + extension);
                if (isFile(candidate)) return candidate;
            }
        }
    }
    return std::nullopt;
}

// Runs once per started playback. The flag is read before stop(), so nothing the stop sets off can
// pass for a finished playback. Erasing drops the list's reference; the timer's block still holds
// the engine until this returns.
void watchdog(const std::shared_ptr<SoundEngine>& engine, const std::shared_ptr<PlaybackFlag>& flag) {
    const bool played = flag->isSet();
    engine->stop();
    auto& engines = activeEngines();
    engines.erase(std::remove(engines.begin(), engines.end(), engine), engines.end());
    if (played) return;
    logLine("지정 출력 장치 재생이 완료 통지 없이 끝남(장치 소멸 추정) → 시스템 기본으로 1회 폴백");
    beepOnMain();
}

/// Starts one playback on the sound queue; the cause when it cannot start. A fifth effect while
/// four play is dropped without a cause (no beep, no log line).
std::optional<std::string> start(const std::filesystem::path& url, AudioDeviceID device) {
    if (activeEngines().size() >= kMaxActive) return std::nullopt;
    SoundSystem& system = SoundSystem::current();
    std::string error;
    const std::optional<SoundFile> file = system.openFile(url, &error);
    if (!file) return error;
    std::shared_ptr<SoundEngine> engine = system.makeEngine();
    if (!engine || !engine->hasOutputUnit()) return std::string("출력 AudioUnit 없음");
    if (const OSStatus status = engine->setCurrentDevice(device); status != 0)
        return "출력 장치 지정 실패(status=" + std::to_string(status) + ")";
    auto flag = std::make_shared<PlaybackFlag>();
    // The callback captures the flag alone. Capturing the engine would make it own a closure that
    // owns it.
    engine->scheduleFile(*file, [flag] { flag->set(); });
    if (!engine->start(&error)) return error;
    engine->play();
    activeEngines().push_back(engine);
    // Frames over rate gives seconds: 24,000 frames at 48,000 Hz last 0.5 s, so the watchdog fires
    // after 1.5 s. An empty file or a rate that is zero, negative or NaN counts as 1 s, which also
    // avoids the division by zero.
    const double duration =
        file->frames < 1 || !(file->sampleRate > 0) ? 1.0 : static_cast<double>(file->frames) / file->sampleRate;
    queue()->asyncAfter(duration + kWatchdogGraceSec, [engine, flag] { watchdog(engine, flag); });
    return std::nullopt;
}

}  // namespace

void setDevice(std::optional<std::string> uid) {
    std::lock_guard guard(lock);
    // An empty string becomes nullopt here, so playAlert has a single "none chosen" case to test.
    deviceUID = uid && !uid->empty() ? std::move(uid) : std::nullopt;
}

std::optional<std::string> device() {
    std::lock_guard guard(lock);
    return deviceUID;
}

void playAlert() {
    const std::optional<std::string> uid = device();
    if (!uid) {
        SoundSystem::current().beep();
        return;
    }
    const std::optional<std::filesystem::path> url = alertSoundURL();
    if (!url) {
        SoundSystem::current().beep();
        return;
    }
    play(*url, *uid);
}

std::optional<std::filesystem::path> alertSoundURL() {
    SoundSystem& system = SoundSystem::current();
    const std::filesystem::path root = system.systemRoot();
    const std::filesystem::path systemSounds = root / "System/Library/Sounds";
    const std::filesystem::path folders[] = {
        FileSystem::homeDirectory() / "Library/Sounds",
        root / "Library/Sounds",
        systemSounds,
    };
    // A stored absolute path is used as it is when the file exists. Otherwise its stem is looked
    // up as an .aiff in the user's, the shared and then the system folder, so "/old/Glass.aiff"
    // still finds Glass.aiff after the original is gone.
    if (const auto stored = system.userDefaultString("com.apple.sound.beep.sound"); stored && !stored->empty()) {
        if (stored->front() == '/' && isFile(*stored)) return std::filesystem::path(*stored);
        const std::string name = std::filesystem::path(*stored).stem().string();
        if (!name.empty()) {
            for (const auto& folder : folders)
                if (isFile(folder / (name + ".aiff"))) return folder / (name + ".aiff");
        }
    }
    for (const char* name : {"Funk", "Boop", "Ping", "Tink"}) {
        const std::filesystem::path candidate = systemSounds / (std::string(name) + ".aiff");
        if (isFile(candidate)) return candidate;
    }
    std::error_code error;
    std::vector<std::string> names;
    // Directory order is unspecified, so the names are collected and sorted to give the same pick
    // each time. The size test leaves out a file called just ".aiff"; a missing folder sets the
    // error and the loop does not run.
    for (std::filesystem::directory_iterator it(systemSounds, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 5 && name.ends_with(".aiff")) names.push_back(name);
    }
    if (!names.empty()) {
        // std::string compares bytes, which orders UTF-8 by code point.
        std::sort(names.begin(), names.end());
        return systemSounds / names.front();
    }
    return themeAlertSound(system.soundThemeFolders());
}

void play(const std::filesystem::path& file, const std::string& uid) {
    queue()->async([file, uid] {
        // The UID is resolved when the request reaches the queue, so a device that left while it
        // waited takes the beep path.
        const std::optional<AudioDeviceID> id = AudioDevices::resolveOutput(uid);
        if (!id) {
            logLine("출력 장치 UID(" + uid + ")를 찾지 못함 → 시스템 기본으로 재생");
            beepOnMain();
            return;
        }
        // Every failure in start returns before the watchdog is scheduled, so this beep cannot be
        // followed by a second one for the same request.
        if (const std::optional<std::string> error = start(file, *id)) {
            logLine("지정 출력 장치 재생 실패(" + *error + ") → 시스템 기본으로 재생");
            beepOnMain();
        }
    });
}

}  // namespace qor::SoundOutput
