#pragma once

#include <filesystem>

namespace qor::platform {

/// Where the running program's own files are. The data files ("commands", "sentence" …) are
/// installed in a folder "resources" beside the executable.
/// Queue: any.
namespace AppBundle {

/// The running executable's path (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path executablePath();
/// `<executable folder>/resources`; empty when the executable's path is unknown.
std::filesystem::path resourceFolder();

}  // namespace AppBundle

}  // namespace qor::platform
