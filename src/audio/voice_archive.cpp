/*
 * Writes each utterance as a WAV followed by one manifest line, in a folder per day. save moves
 * its arguments onto a serial queue, where writeNow makes the folder, encodes, writes the WAV and
 * then appends the line. That order matters: a line is added after its WAV exists, and a failed
 * append takes the WAV away again.
 */
#include "audio/voice_archive.h"

#include "audio/wav_encoder.h"
#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/text/date_format.h"
#include "settings/log_line.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cmath>
#include <mutex>

namespace qor::VoiceArchive {

namespace {

constexpr int kRate = 16000;
constexpr unsigned kFolderMode = 0700;
constexpr unsigned kFileMode = 0600;

std::mutex seqLock;
long seq = 0;  // guarded by seqLock

std::atomic<ManifestWrite> manifestWrite{nullptr};  // nullptr: the real write(2)

std::shared_ptr<platform::DispatchQueue>& queue() {
    static auto* const q = new std::shared_ptr<platform::DispatchQueue>(platform::DispatchQueue::serial("velmora-qor.voice-archive"));
    return *q;
}

// Numbers start at 1 in each process and do not repeat while it runs, so two utterances in the
// same millisecond get different file names. A failed write uses up its number, so gaps are
// normal.
long nextSequence() {
    std::lock_guard guard(seqLock);
    return ++seq;
}

}  // namespace

std::filesystem::path defaultBaseDir() { return platform::FileSystem::homeDirectory() / "Documents" / "벨모라녹음"; }

// 24,800 samples (1.55 s) give 15.5 tenths, which round to 16 and so to 1.6.
double durationSec(std::size_t sampleCount) {
    // Tenths of a second are sampleCount / 1,600, exact for the halves the rounding cares about.
    return std::round(static_cast<double>(sampleCount) / (kRate / 10.0)) / 10.0;
}

void save(std::vector<float> audio, std::string text, std::string kind, std::string engine, std::string model,
          std::optional<std::filesystem::path> baseDir) {
    if (audio.empty()) return;
    queue()->async([audio = std::move(audio), text = std::move(text), kind = std::move(kind),
                    engine = std::move(engine), model = std::move(model), baseDir = std::move(baseDir)] {
        (void)writeNow(audio, text, kind, engine, model, baseDir);
    });
}

std::optional<std::filesystem::path> writeNow(const std::vector<float>& audio, const std::string& text,
                                              const std::string& kind, const std::string& engine,
                                              const std::string& model,
                                              const std::optional<std::filesystem::path>& baseDir) {
    // One clock reading serves the folder, the file name and the manifest time, so an utterance
    // written at midnight cannot mix two days.
    const platform::WallTime now = platform::wallNow();
    const std::filesystem::path base = baseDir.value_or(defaultBaseDir());
    const std::filesystem::path day = base / platform::DateFormat::format(now, "yyyy-MM-dd");
    std::string error;
    if (!platform::FileSystem::makeDirectories(day, kFolderMode, &error)) {
        logLine("음성 아카이브 저장 실패: " + error);
        return std::nullopt;
    }
    const long n = nextSequence();
    const std::string fileName = "utt-" + platform::DateFormat::format(now, "HHmmss_SSS") + "-" + std::to_string(n) + ".wav";
    const std::filesystem::path wav = day / fileName;
    const std::string bytes = WavEncoder::encode(audio, kRate);
    // An empty image can only mean that the encoder refused, since even a WAV without samples has
    // its 44 header bytes.
    if (bytes.empty() || !platform::FileSystem::atomicWrite(wav, bytes, kFileMode, &error)) {
        logLine("음성 아카이브 저장 실패: " + (bytes.empty() ? std::string("WAV 인코딩 실패") : error));
        return std::nullopt;
    }

    nlohmann::json entry = {
        {"ts", platform::DateFormat::format(now, "yyyy-MM-dd'T'HH:mm:ss'Z'", "UTC")},
        {"file", fileName},
        {"text", text},
        {"kind", kind},
        {"engine", engine},
        {"model", model},
        {"durSec", durationSec(audio.size())},
    };
    // Invalid UTF-8 in the text is replaced rather than thrown on: one entry is always one line.
    const std::string line = entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!platform::FileSystem::appendRecord(day / "manifest.jsonl", line, kFileMode, &error,
                                            manifestWrite.load())) {
        // The removal has an error code of its own, so `error` still holds the append's failure
        // for the log line.
        std::error_code ignored;
        std::filesystem::remove(wav, ignored);
        logLine("음성 아카이브 매니페스트 기록 실패 — WAV 롤백: " + error);
        return std::nullopt;
    }
    return wav;
}

void setManifestWriteForTesting(ManifestWrite write) { manifestWrite.store(write); }

}  // namespace qor::VoiceArchive
