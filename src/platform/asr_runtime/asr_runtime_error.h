#pragma once

#include <memory>
#include <string>
#include <variant>

namespace qor::platform {

/// Why a runtime failed: an ordinary failure described by its text; a build that has no
/// inference for the model at all (nothing the user can mend but choosing another engine); a
/// processor that lacks the instructions the runtime was built for; no model to be had (the hub
/// cannot be reached or may not be asked, and the cache holds none: `modelFile` and
/// `modelFolder` say what to put where by hand); or a model download that failed (`description`
/// says how).
enum class AsrRuntimeErrorKind { failed, noInference, unsupportedProcessor, noModelReachable, downloadFailed, cancelled };

/// A failure reported by a recogniser runtime (load, download or decode), with its text.
struct AsrRuntimeError {
    std::string description;
    AsrRuntimeErrorKind kind = AsrRuntimeErrorKind::failed;
    std::string modelFile = {};
    std::string modelFolder = {};
};

/// A loaded runtime object, or why it could not be had.
template <typename T>
using AsrLoadResult = std::variant<std::shared_ptr<T>, AsrRuntimeError>;

}  // namespace qor::platform
