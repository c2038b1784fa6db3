#pragma once

#include <string>

namespace qor::platform {
struct AsrRuntimeError;
}

namespace qor {

/// How the on-device engines word a recogniser runtime's failure for the log and for "Engine
/// not ready": the runtime's own text, except that a build without inference says so in the
/// interface language (the user can only choose another engine).
/// Queue: any (stateless).
namespace RuntimeFailure {

std::string describe(const platform::AsrRuntimeError& error);

}  // namespace RuntimeFailure

}  // namespace qor
