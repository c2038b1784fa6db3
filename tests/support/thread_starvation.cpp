/*
 * Drops root, forbids new processes, then checks the limit by trying to start a thread.
 */
#include "support/thread_starvation.h"

#include <sys/resource.h>
#include <unistd.h>

#include <system_error>
#include <thread>

namespace qor::testing {

bool loseEveryThread() {
    constexpr uid_t kNobody = 65534;
    // Group first: after setuid the right to change it is gone.
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return false;
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) return false;
    try {
        std::thread([] {}).join();
        return false;
    } catch (const std::system_error&) {
        return true;
    }
}

}  // namespace qor::testing
