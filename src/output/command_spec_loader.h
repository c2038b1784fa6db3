#pragma once

#include "output/command_spec.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace qor {

/// Finds and decodes the command spec of a language. The files are looked for, in order, in
/// `<executable folder>/resources/commands` (where the program is installed with its data) and
/// in the source tree's "resources/commands" recorded at build time (for development and
/// tests). The current working folder is never searched: a file in whatever folder the program
/// starts in must not decide what spoken phrases do.
/// Queue: any (the search-folder override is guarded by a lock).
namespace CommandSpecLoader {

/// The only codes for which a file is looked for, in this order.
inline constexpr std::array<std::string_view, 21> kSupportedLanguages = {
    "ko", "en", "ja", "zh", "es", "fr", "de", "pt", "ru", "ar", "hi",
    "vi", "th", "yue", "it", "nl", "sv", "id", "tr", "ms", "pl"};

bool isSupported(std::string_view language);

/// Never fails: the language's file, else the English file (logged), else the built-in spec
/// (logged). An unsupported code loads English without a fallback line.
CommandSpec load(std::string_view language);
/// The file of one language decoded; nullopt (logged) when it is missing or does not decode.
std::optional<CommandSpec> decode(std::string_view language);
/// The first existing "commands.<lang>.json" in the search folders.
std::optional<std::filesystem::path> url(std::string_view language);

/// The small English spec used when no file can be read at all.
CommandSpec builtInSpec();

/// The folders searched, in order.
std::vector<std::filesystem::path> searchFolders();
/// Replaces the search folders (tests); nullopt restores the standard ones.
void setSearchFolders(std::optional<std::vector<std::filesystem::path>> folders);

}  // namespace CommandSpecLoader

}  // namespace qor
