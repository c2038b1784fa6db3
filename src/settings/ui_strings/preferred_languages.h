#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qor {

/// The process's preferred interface languages, the stand-in on this host for the platform's
/// preferred-language list: the list a harness set, else the locale environment.
/// Queue: any (guarded by lock).
namespace PreferredLanguages {

/// The harness list when `setForProcess` was called, else `fromEnvironment` of the process
/// environment. May be empty.
std::vector<std::string> current();

/// Replaces the preferred languages of this process (a preview harness calls it before the first
/// interface text is looked up; the interface language is chosen once and never changes after).
void setForProcess(std::vector<std::string> languages);

/// Language identifiers from a locale environment, in priority order: every entry of LANGUAGE
/// (colon-separated), then LC_ALL, LC_MESSAGES and LANG. Codeset and modifier suffixes
/// ("ko_KR.UTF-8", "de_DE@euro") are dropped; empty values and the "C" and "POSIX" locales are
/// skipped.
std::vector<std::string> fromEnvironment(const std::function<const char*(const char*)>& getEnv);

}  // namespace PreferredLanguages

}  // namespace qor
