#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qor::platform {

/// The processes of this machine as /proc shows them: a process's parent, its program and
/// how many children it has.
/// Queue: any (stateless; each call reads /proc afresh).
namespace ProcessTree {

/// The parent of `pid`; nullopt when the process is gone or /proc cannot be read.
std::optional<int> parentOf(int pid);
/// The ancestors of `pid`, its parent first, up to (not including) the first process of the
/// machine; at most `limit` of them.
std::vector<int> ancestorsOf(int pid, std::size_t limit = 64);
/// The file name of the process's program (its executable, else its command name); "" when
/// the process is gone.
std::string programOf(int pid);
/// How many running processes (not ended ones waiting to be reaped) have `pid` as their parent.
int childCount(int pid);
/// The rest of the open /proc file `fd`: what was read, "" at worst, when its process ends
/// meanwhile (its reads then fail with ESRCH; a stream iterator over them would throw).
std::string readOpenFile(int fd);

}  // namespace ProcessTree

}  // namespace qor::platform
