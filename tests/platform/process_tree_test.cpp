#include "platform/process/process_tree.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

namespace qor::platform {
namespace {

/// A child that waits until it is killed.
pid_t startWaitingChild() {
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;) ::pause();
    }
    return child;
}

// The application reads the /proc files of other users' terminals and shells, which end when
// they like: one that ends between the open and the read must cost nothing but its answer.
TEST(ProcessTreeTest, AProcessThatEndsWhileItsFileIsReadGivesNoAnswerAndNoException) {
    const pid_t child = startWaitingChild();
    ASSERT_GT(child, 0);
    EXPECT_EQ(ProcessTree::parentOf(child), ::getpid());
    EXPECT_EQ(ProcessTree::childCount(::getpid()), 1);

    const std::string stat = "/proc/" + std::to_string(child) + "/stat";
    const int fd = ::open(stat.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    std::string text = "unread";
    EXPECT_NO_THROW(text = ProcessTree::readOpenFile(fd));
    EXPECT_EQ(text, "") << "a gone process's file has nothing to read";
    ::close(fd);

    EXPECT_EQ(ProcessTree::parentOf(child), std::nullopt);
    EXPECT_EQ(ProcessTree::programOf(child), "");
    EXPECT_EQ(ProcessTree::childCount(::getpid()), 0);
}

}  // namespace
}  // namespace qor::platform
