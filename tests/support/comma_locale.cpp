/*
 * Moves the process to a generated comma-decimal locale and back: the constructor saves the
 * current locale and LOCPATH before changing either, and the destructor restores both if the
 * switch was begun.
 */
#include "support/comma_locale.h"

#include "support/real_servers.h"
#include "support/test_platform.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace qor::testing {

std::string CommaLocale::localePath() {
    // Generated once per process (localedef takes a second or two), as locale-gen does.
    static const std::string* const path = [] {
        // Static, so the generated files stay for later instances. A failed localedef is
        // remembered as an empty path and not tried again.
        static TempDir folder;
        const std::filesystem::path target = folder / CommaLocale::name();
        const auto made = runProgram({"localedef", "-i", "de_DE", "-f", "UTF-8", target.string()});
        std::error_code ec;
        return new std::string(made && std::filesystem::is_directory(target, ec) ? folder.path().string() : "");
    }();
    return *path;
}

CommaLocale::CommaLocale() {
    const std::string path = localePath();
    if (path.empty()) {
        why = "localedef could not generate " + name();
        return;
    }
    // Copied at once, because a later setlocale call may overwrite the string it returned.
    if (const char* current = std::setlocale(LC_ALL, nullptr)) previousLocale = current;
    if (const char* old = std::getenv("LOCPATH")) {
        hadPath = true;
        previousPath = old;
    }
    ::setenv("LOCPATH", path.c_str(), 1);
    // Set before setlocale is tried, so LOCPATH is put back even when the locale is refused.
    switched = true;
    if (!std::setlocale(LC_ALL, name().c_str())) {
        why = "setlocale refused " + name();
    } else if (std::localeconv()->decimal_point != std::string(",")) {
        why = name() + " has no decimal comma here";
    }
}

CommaLocale::~CommaLocale() {
    if (!switched) return;
    if (!previousLocale.empty()) std::setlocale(LC_ALL, previousLocale.c_str());
    if (hadPath) ::setenv("LOCPATH", previousPath.c_str(), 1);
    else ::unsetenv("LOCPATH");
}

}  // namespace qor::testing
