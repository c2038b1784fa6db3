#pragma once

#include <cstdio>
#include <filesystem>

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qor::testing {

/// The uid that stands for another user of the machine. The tests run as root, so they can make
/// files of that user and drop to it in a child, as a second login on the machine would act.
inline constexpr uid_t kOtherUser = 65534;

/// Runs `body` (returning an exit status) in a forked child that has dropped to `kOtherUser`;
/// the child's exit status, 99 when it could not drop, -1 when it did not exit.
template <typename Body>
int asAnotherUser(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setresgid(kOtherUser, kOtherUser, kOtherUser) != 0 || ::setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
            ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// Binds a listening-kind socket at `path` and leaves it there (as a peer that was killed
/// would): what another user plants in the place of one of our sockets.
inline bool leaveSocketAt(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    return fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

}  // namespace qor::testing
