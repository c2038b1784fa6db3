#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace qor::platform {

/// Where the running program's own files are. The data files ("commands", "sentence" …) are
/// installed in a folder "resources" beside the executable.
/// Queue: any.
namespace AppBundle {

/// The running executable's path (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path executablePath();
/// `<executable folder>/resources`; empty when the executable's path is unknown.
std::filesystem::path resourceFolder();
/// Where the data files of one kind ("commands", "sentence") are looked for, in order: the
/// installed `resourceFolder()/<kind>`, then the source tree's "resources/<kind>" (a run from
/// the build tree). The current working folder is never searched.
std::vector<std::filesystem::path> resourceSearchFolders(std::string_view kind);

}  // namespace AppBundle

}  // namespace qor::platform
