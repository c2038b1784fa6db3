/*
 * Checks the catalog's two queries against a simulated desktop: the list of running applications
 * and the display name for one bundle id. Tests first install or launch entries on `desktop`, then
 * call the static functions, which take no desktop argument and so depend on the fixture for it.
 * Among running applications, both queries consider only those with the regular activation policy.
 */
#include "output/excluded_apps_catalog.h"

#include "output_test_support.h"

#include <gtest/gtest.h>

namespace qor {

// GoogleTest finds this by argument-dependent lookup, so it must sit in the namespace of
// RunningAppInfo; inside the unnamed namespace below it would be ignored.
void PrintTo(const RunningAppInfo& info, std::ostream* os) { *os << info.name << " (" << info.bundleID << ")"; }

namespace {

using platform::ActivationPolicy;

class ExcludedAppsCatalogTest : public testing::DesktopTest {};

TEST_F(ExcludedAppsCatalogTest, ListsEachDockApplicationOnceSortedByName) {
    desktop.installApplication("com.apple.Safari", "Safari");
    desktop.installApplication("com.googlecode.iterm2", "iTerm2");
    desktop.launch("com.apple.Safari");
    desktop.launch("com.googlecode.iterm2");
    desktop.launch("com.apple.Safari");  // a second copy
    desktop.launchUnlisted("com.example.menubar", "Menu Helper", ActivationPolicy::accessory, false);
    desktop.launchUnlisted("com.example.daemon", "Daemon", ActivationPolicy::prohibited, false);
    desktop.launchUnlisted(std::nullopt, "No Identifier", ActivationPolicy::regular, false);
    desktop.launchUnlisted(std::string(), "Empty Identifier", ActivationPolicy::regular, false);
    desktop.launchUnlisted("com.example.anon", std::nullopt, ActivationPolicy::regular, false);
    desktop.launchUnlisted("com.example.apple", "apple notes", ActivationPolicy::regular, false);

    // The order ignores case: by byte value the capital S would come ahead of the lower-case
    // names. The entry without a name is listed and sorted under its id, while those with an
    // absent or empty id are dropped.
    const std::vector<RunningAppInfo> expected = {
        {"apple notes", "com.example.apple"},
        {"com.example.anon", "com.example.anon"},
        {"iTerm2", "com.googlecode.iterm2"},
        {"Safari", "com.apple.Safari"},
    };
    EXPECT_EQ(ExcludedAppsCatalog::runningRegularApps(), expected);
}

TEST_F(ExcludedAppsCatalogTest, DisplayNameFallsBackFromRunningToInstalledToId) {
    desktop.installApplication({.bundleID = "com.apple.Safari", .name = "Safari", .url = "/Applications/Safari.app", .displayName = "Safari.app"});
    desktop.launchUnlisted("com.example.running", "Runner", ActivationPolicy::regular, false);
    // Running but not regular, and not installed either, so neither source supplies a name and the
    // id comes back.
    desktop.launchUnlisted("com.example.agent", "Agent", ActivationPolicy::accessory, false);

    struct Case {
        const char* name;
        const char* bundleID;
        const char* expected;
    };
    const Case cases[] = {
        {"running regular application", "com.example.running", "Runner"},
        {"installed, not running: display name without .app", "com.apple.Safari", "Safari"},
        {"accessory apps are not asked; unknown id answers itself", "com.example.agent", "com.example.agent"},
        {"unknown id", "com.example.none", "com.example.none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExcludedAppsCatalog::displayName(c.bundleID), c.expected);
    }
}

TEST_F(ExcludedAppsCatalogTest, EmptyDisplayNameUsesTheFileName) {
    // The bundle name differs from the file name here, which shows that the fallback reads the
    // url: "Blank Tool.app" gives "Blank Tool", not "Blank".
    desktop.installApplication({.bundleID = "com.example.blank", .name = "Blank", .url = "/Applications/Blank Tool.app", .displayName = std::string()});
    desktop.installApplication({.bundleID = "com.example.multi", .name = "Multi", .url = "/Applications/Multi.app", .displayName = "Multi.app.app"});
    EXPECT_EQ(ExcludedAppsCatalog::displayName("com.example.blank"), "Blank Tool");
    EXPECT_EQ(ExcludedAppsCatalog::displayName("com.example.multi"), "Multi") << "every .app is removed";
}

}  // namespace
}  // namespace qor
