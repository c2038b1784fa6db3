#pragma once

#include "platform/tts_runtime/speech_model_runtime.h"

namespace qor::platform {

enum class ComputeUnits { cpuOnly, cpuAndGPU, all };

/// How to load a Supertonic model.
struct SupertonicLoadRequest {
    std::string repoId;
    std::optional<std::filesystem::path> localPath;  // load from here when given
    std::optional<std::filesystem::path> cacheDir;   // none: the speech cache
    bool offline = false;
    ComputeUnits computeUnits = ComputeUnits::all;
};

/// A loaded Supertonic model (Core ML graphs with named voice styles), 44,100 Hz output.
/// Queue: the caller's serial synthesis queue (one synthesis at a time).
class SupertonicModel {
public:
    virtual ~SupertonicModel() = default;
    /// Blocks until the whole text is spoken with the voice style `voice`, in the runtime's
    /// default synthesis options.
    virtual SpeechSamples synthesize(const std::string& text, const std::string& voice, const std::string& lang) = 0;
};

/// The Supertonic synthesiser: loads a pretrained model from a local folder, or fetches it into
/// the speech cache and loads it from there.
/// Queue: any caller; `loadPretrained` blocks until done.
class SupertonicRuntime {
public:
    virtual ~SupertonicRuntime() = default;
    virtual SpeechLoadResult<SupertonicModel> loadPretrained(const SupertonicLoadRequest& request,
                                                             const SpeechProgress& progress) = 0;
    /// Whether an online load can fetch a model that is not on this machine yet; when false,
    /// only a model already in a folder or the cache can load.
    virtual bool canDownload() const = 0;
};

}  // namespace qor::platform
