#pragma once

#include <memory>
#include <string>
#include <variant>

namespace qor::platform {

/// A failure reported by a recogniser runtime (load, download or decode), with its text.
struct AsrRuntimeError {
    std::string description;
};

/// A loaded runtime object, or why it could not be had.
template <typename T>
using AsrLoadResult = std::variant<std::shared_ptr<T>, AsrRuntimeError>;

}  // namespace qor::platform
