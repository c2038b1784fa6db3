#include "platform/workspace/app_bundle.h"

#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qor {
namespace {

// The data folder of a build tree (beside the executable) and of an installed copy
// (<prefix>/share/velmora-qor beside <prefix>/bin).
TEST(AppBundleTest, FindsTheDataFolderOfABuildTreeAndOfAnInstalledCopy) {
    struct Case {
        const char* name;
        std::vector<const char*> folders;  // made under the root
        const char* executable;
        const char* expected;
    };
    const Case cases[] = {
        {"an installed copy", {"usr/local/bin", "usr/local/share/velmora-qor"}, "usr/local/bin/velmora-qor",
         "usr/local/share/velmora-qor"},
        {"a build tree", {"build/src/resources", "build/share/velmora-qor"}, "build/src/velmora-qor",
         "build/src/resources"},
        {"neither", {"opt/bin"}, "opt/bin/velmora-qor", "opt/bin/resources"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempDir root;
        for (const char* folder : c.folders) std::filesystem::create_directories(root.path() / folder);
        EXPECT_EQ(platform::AppBundle::resourceFolderFor(root.path() / c.executable), root.path() / c.expected);
    }
}

}  // namespace
}  // namespace qor
