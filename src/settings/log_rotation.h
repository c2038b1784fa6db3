#pragma once

#include <filesystem>

namespace qor {

/// Paths of the log file's older generations and the shift between them.
namespace LogRotation {

/// Generation 0 is `base` itself; generation n >= 1 is base's path + "." + n.
std::filesystem::path url(const std::filesystem::path& base, int generation);
/// Deletes the oldest generation and moves every other one up by one (the base to ".1").
/// Every file-system error is ignored.
void rotate(const std::filesystem::path& base, int maxGenerations);

}  // namespace LogRotation

}  // namespace qor
