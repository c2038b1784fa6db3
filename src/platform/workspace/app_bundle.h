#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace qor::platform {

/// Where the running program's own files are. The data files ("commands", "sentence" …) of an
/// installed copy are in <prefix>/share/velmora-qor, its executables in <prefix>/bin; a build
/// tree keeps what it generates (the agent plugin) in a folder "resources" beside them.
/// Queue: any.
namespace AppBundle {

/// The running executable's path (from /proc/self/exe); empty when it cannot be read.
std::filesystem::path executablePath();
/// `resourceFolderFor(executablePath())`; empty when the executable's path is unknown.
std::filesystem::path resourceFolder();
/// The data folder of a program at `executable`: "resources" beside it when that folder is
/// there (a build tree), else "../share/velmora-qor" from its folder when that is there (an
/// installed copy), else the first (where nothing is found either).
std::filesystem::path resourceFolderFor(const std::filesystem::path& executable);
/// Where the data files of one kind ("commands", "sentence") are looked for, in order: the
/// installed `resourceFolder()/<kind>`, then the source tree's "resources/<kind>" (a run from
/// the build tree). The current working folder is never searched.
std::vector<std::filesystem::path> resourceSearchFolders(std::string_view kind);
/// The "resources" folder of the source tree this program was built from.
std::filesystem::path sourceResourceFolder();

}  // namespace AppBundle

}  // namespace qor::platform
