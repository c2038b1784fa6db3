#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qor {

/// Plays short sound effects (the user's alert sound or any sound file) on the output device
/// chosen for the application's effects, without touching the system default output. With no
/// device chosen, or when playback there is impossible, the system beep plays instead — at most
/// one beep per requested effect. At most 4 effects play at once.
/// Queue: `setDevice` and `playAlert` from any thread (the device UID has its own lock);
/// playback and its watchdog on "com.velmora.qor.sound-output"; fallback beeps on the main queue.
namespace SoundOutput {

/// Stores the effect device's UID; empty or nullopt means none chosen. No validation.
void setDevice(std::optional<std::string> uid);
std::optional<std::string> device();

/// The user's alert sound on the chosen device; the system beep, on the calling thread, when
/// no device is chosen or no alert sound file exists. Returns at once.
void playAlert();
/// The user's alert sound file: the macOS alert-sound preference and sound folders, then the
/// freedesktop theme's "bell" (or "dialog-warning"); nullopt when none is found.
std::optional<std::filesystem::path> alertSoundURL();
/// Queues one playback of `file` on the output device with `deviceUID`; returns at once.
void play(const std::filesystem::path& file, const std::string& deviceUID);

}  // namespace SoundOutput

}  // namespace qor
