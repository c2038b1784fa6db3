#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

/// Helpers shared by the file-system sources; not for use outside src/platform/files.
namespace qor::platform::FileSystem::detail {

void setError(std::string* error, std::string message);
/// "<what> <path>: <strerror(errno)>".
std::string errnoText(const std::string& what, const std::filesystem::path& path);
/// Whether a process with that id exists (one of another user counts).
bool isRunning(pid_t pid);

}  // namespace qor::platform::FileSystem::detail
