// The install command as the README gives it, run for real into a staging folder: what it puts
// on the machine must not let another user change what root's application loads or what every
// coding agent runs, whatever the umask of the shell that installs.
#include "platform/process/process_runner.h"
#include "support/test_platform.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

namespace qor {
namespace {

/// Sets the process's umask for one scope (a child started meanwhile inherits it).
class ScopedUmask final {
public:
    explicit ScopedUmask(mode_t mask) : previous(::umask(mask)) {}
    ~ScopedUmask() { ::umask(previous); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t previous;
};

TEST(InstallTest, EveryFolderFileAndProgramGetsItsOwnModeUnderAnyUmask) {
    const testing::TempDir stage;
    platform::ProcessRequest install;
    install.executable = testing::cmakeCommand();
    install.arguments = {"--install", testing::buildFolder()};
    install.environment["DESTDIR"] = stage.path().string();
    install.timeoutSec = 600;
    platform::ProcessResult installed;
    {
        const ScopedUmask openToAll(0);
        installed = platform::PosixProcessRunner().run(install);
    }
    ASSERT_TRUE(installed.succeeded()) << installed.standardOutput << installed.standardError;

    // What runs: the command, the application, and the module the application loads.
    const std::set<std::string> programs = {"velmora-qor", "velmora-qor-app", "libqor_cards_web.so"};
    std::set<std::string> programsSeen;
    std::size_t files = 0;
    bool sawHooks = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(stage.path())) {
        struct stat info {};
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        const unsigned mode = info.st_mode & 07777;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(entry.path().string());
        if (S_ISDIR(info.st_mode)) {
            EXPECT_EQ(mode, 0755u);
        } else if (programs.contains(name)) {
            EXPECT_EQ(mode, 0755u);
            programsSeen.insert(name);
        } else {
            EXPECT_TRUE(S_ISREG(info.st_mode));
            EXPECT_EQ(mode, 0644u);
            ++files;
            sawHooks = sawHooks || name == "hooks.json" || name == ".mcp.json";
        }
    }
    EXPECT_EQ(programsSeen, programs);
    EXPECT_GT(files, 10u) << "the data files were installed";
    EXPECT_TRUE(sawHooks) << "the agent plugin's commands were installed";
}

}  // namespace
}  // namespace qor
