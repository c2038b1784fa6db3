#pragma once

#include <string>

namespace qor::testing {

/// Switches the whole process (every category, as `LC_ALL` at start would, and as the UI
/// toolkit does from the environment) to a locale whose numbers have a decimal comma
/// (de_DE.UTF-8), generated once per process into a private folder named by LOCPATH; the
/// earlier locale and LOCPATH come back when the object dies.
class CommaLocale final {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool active() const { return why.empty(); }
    /// Why the locale could not be made ("" while active).
    const std::string& failure() const { return why; }

    /// The name to give LC_ALL and LOCPATH in a process started from here; empty when the
    /// locale could not be generated.
    static std::string name() { return "de_DE.UTF-8"; }
    static std::string localePath();

private:
    std::string why;
    std::string previousLocale;
    std::string previousPath;
    bool hadPath = false;
    bool switched = false;
};

}  // namespace qor::testing

/// Skips the running test with the reason when this system cannot make a comma locale.
#define QOR_REQUIRE_COMMA_LOCALE(locale)                                                   \
    do {                                                                                   \
        if (!(locale).active()) GTEST_SKIP() << "no comma-decimal locale: " << (locale).failure(); \
    } while (0)
