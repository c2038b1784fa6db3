#include "ui/ui_application.h"

#include "support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qor::ui {
namespace {

/// In the process `EXPECT_EXIT` starts: the application under a comma-decimal environment.
/// Exits 0 when numbers are printed and read with a point while the rest of the user's locale
/// (here its character type) came from the environment.
[[noreturn]] void startTheApplicationUnderACommaEnvironment() {
    ::setenv("LOCPATH", testing::CommaLocale::localePath().c_str(), 1);
    ::setenv("LC_ALL", testing::CommaLocale::name().c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "velmora-qor";
    static char* argv[] = {name, nullptr};
    UIApplication application(argc, argv);
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    const double read = std::strtod("2.5", nullptr);
    const char* characterType = std::setlocale(LC_CTYPE, nullptr);
    const bool fromEnvironment = characterType && std::string(characterType) == testing::CommaLocale::name();
    std::_Exit(std::string(printed) == "1.5" && read == 2.5 && fromEnvironment ? 0 : 1);
}

TEST(UIApplicationLocaleTest, NumbersKeepTheirPointUnderACommaLocaleEnvironment) {
    const testing::CommaLocale probe;  // generates the locale, and says when this host cannot
    QOR_REQUIRE_COMMA_LOCALE(probe);
    // The toolkit takes the locale from the environment once, when the application is made:
    // that needs a process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startTheApplicationUnderACommaEnvironment(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qor::ui
