#pragma once

#include <memory>
#include <string>
#include <variant>

namespace qor::platform {

/// Why a runtime failed: an ordinary failure described by its text, or a build that has no
/// inference for the model at all (nothing the user can mend but choosing another engine).
enum class AsrRuntimeErrorKind { failed, noInference };

/// A failure reported by a recogniser runtime (load, download or decode), with its text.
struct AsrRuntimeError {
    std::string description;
    AsrRuntimeErrorKind kind = AsrRuntimeErrorKind::failed;
};

/// A loaded runtime object, or why it could not be had.
template <typename T>
using AsrLoadResult = std::variant<std::shared_ptr<T>, AsrRuntimeError>;

}  // namespace qor::platform
