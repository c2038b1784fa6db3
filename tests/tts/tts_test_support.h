/*
 * Gives speech tests a readable state printer, builders for small model folders, and a fixture
 * that isolates the model cache and the speech runtimes. The fixture redirects HF_HUB_CACHE and
 * installs scripted runtimes before a test body runs, and its destructor undoes both. It only
 * computes the model paths; a test makes a model present by passing such a path to a builder.
 */
#pragma once

#include "platform/tts_runtime/scripted_speech_runtimes.h"
#include "platform/tts_runtime/speech_runtimes.h"
#include "settings/ui_strings.h"
#include "tts/tts_model_state.h"
#include "support/test_platform.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace qor {

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the
// namespace of TTSModelState. A failed comparison then shows text such as loaded(0.5, "boom").
inline void PrintTo(const TTSModelState& state, std::ostream* out) {
    // Indexed by the numeric value of the phase, so the names must keep the order of the Phase
    // enumerators, and a new phase needs an entry here.
    static constexpr const char* kPhases[] = {"downloading", "failed", "notOnDisk", "onDisk", "loaded"};
    *out << kPhases[static_cast<int>(state.phase)] << "(" << state.progress << ", \"" << state.message << "\")";
}

}  // namespace qor

namespace qor::testing {

/// Small model folders in the layouts the synthesisers and the model hub use.
namespace TTSFixtures {

inline void touch(const std::filesystem::path& path, const std::string& text = "x") { writeText(path, text); }

/// A complete Supertonic model folder; `ttsJson` is the config's text, `voices` the style names.
inline void writeSupertonic(const std::filesystem::path& dir, const std::string& ttsJson = R"({"sample_rate": 44100})",
                            std::initializer_list<const char*> voices = {"F1", "F2", "M1"}) {
    touch(dir / "tts.json", ttsJson);
    touch(dir / "unicode_indexer.json", "[]");
    // Each voice is one style file: "F1" becomes voice_styles/F1.json.
    for (const char* voice : voices) touch(dir / "voice_styles" / (std::string(voice) + ".json"), "{}");
    for (const char* graph : {"DurationPredictor", "TextEncoder", "VectorEstimator", "Vocoder"}) {
        // An .mlpackage is a folder, not a file, so a graph is made to exist by writing the
        // manifest inside it.
        touch(dir / (std::string(graph) + ".mlpackage") / "Manifest.json", "{}");
    }
}

/// A complete repository folder of Qwen3-TTS or its tokenizer.
inline void writeQwen3Repo(const std::filesystem::path& dir,
                           const std::string& config = R"({"model_type": "qwen3_tts", "tts_model_type": "custom_voice", "tts_model_size": "0b6"})") {
    // The weights are plain text, enough for checks that look for the file but not for real
    // loading.
    touch(dir / "model.safetensors", "weights");
    touch(dir / "config.json", config);
}

/// A model-hub repository with one snapshot: hub/models--org--name/snapshots/<revision>/...
inline std::filesystem::path hubSnapshot(const std::filesystem::path& hub, const std::string& folder,
                                         const std::string& revision = "f0e1d2") {
    const auto dir = hub / folder / "snapshots" / revision;
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace TTSFixtures

/// A test with the simulated platform, a speech cache in the temporary home (HF_HUB_CACHE) and
/// scripted speech runtimes; the interface speaks English.
class TTSTest : public PlatformTest {
protected:
    TTSTest() {
        // Copied into a string before setenv runs, because the pointer from getenv may no longer
        // be valid once the variable changes.
        if (const char* previous = std::getenv("HF_HUB_CACHE")) previousHub = previous;
        hub = home() / "hub";
        ::setenv("HF_HUB_CACHE", hub.c_str(), 1);
        (void)UIStrings::setUILanguage("en");
        // The runtimes are members with initialisers, so they already exist when the constructor
        // body installs them.
        platform::SpeechRuntimes::install(supertonicRuntime, qwen3Runtime);
    }
    ~TTSTest() override {
        // Uninstalled first, so that no later test finds this test's scripted runtimes.
        platform::SpeechRuntimes::install(nullptr, nullptr);
        if (previousHub) {
            ::setenv("HF_HUB_CACHE", previousHub->c_str(), 1);
        } else {
            ::unsetenv("HF_HUB_CACHE");
        }
    }

    std::filesystem::path speechCache(const std::string& repoFolder) const { return hub / "qwen3-speech" / repoFolder; }
    std::filesystem::path supertonicDir() const { return speechCache("models--brennholt--Supertonic-3-CoreML"); }
    std::filesystem::path qwen3Dir() const {
        return speechCache("models--brennholt--Qwen3-TTS-12Hz-0.6B-CustomVoice-MLX-bf16");
    }
    std::filesystem::path tokenizerDir() const { return speechCache("models--Qwen--Qwen3-TTS-Tokenizer-12Hz"); }

    std::filesystem::path hub;
    // The fixture keeps its own pointers, so a test can script and inspect the same objects that
    // were installed.
    std::shared_ptr<platform::ScriptedSupertonicRuntime> supertonicRuntime =
        std::make_shared<platform::ScriptedSupertonicRuntime>();
    std::shared_ptr<platform::ScriptedQwen3TTSRuntime> qwen3Runtime = std::make_shared<platform::ScriptedQwen3TTSRuntime>();

private:
    // Empty means the variable was not set at all, which the destructor restores differently from
    // a variable set to an empty string.
    std::optional<std::string> previousHub;
};

}  // namespace qor::testing
