#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qor {

/// Stores finished utterances on the user's disk when the archive is switched on: a 16-bit
/// 16 kHz mono WAV per utterance and one JSON line per WAV in the day folder's "manifest.jsonl".
/// Nothing is sent anywhere and nothing reports back; a failure costs one log line and leaves no
/// half-written entry. The archive holds the user's voice and words: folders it creates are 0700,
/// files 0600.
/// Queue: "velmora-qor.voice-archive" does all file work; the counter has a lock of its own.
namespace VoiceArchive {

/// `<home>/Documents/벨모라녹음`.
std::filesystem::path defaultBaseDir();

/// Queues the write and returns at once; empty audio is not archived.
void save(std::vector<float> audio, std::string text, std::string kind, std::string engine, std::string model,
          std::optional<std::filesystem::path> baseDir = std::nullopt);

/// The write itself, on the archive queue: the WAV's path, or nullopt after one log line.
/// Public so that tests can run it directly.
std::optional<std::filesystem::path> writeNow(const std::vector<float>& audio, const std::string& text,
                                              const std::string& kind, const std::string& engine,
                                              const std::string& model,
                                              const std::optional<std::filesystem::path>& baseDir);

/// `durSec` of a manifest line: seconds rounded to 0.1 with halves away from zero.
double durationSec(std::size_t sampleCount);

/// For tests: replaces the manifest's write(2) so a partial or failed write can be simulated.
/// nullptr restores the real one.
using ManifestWrite = long (*)(int fd, const void* data, unsigned long size);
void setManifestWriteForTesting(ManifestWrite write);

}  // namespace VoiceArchive

}  // namespace qor
