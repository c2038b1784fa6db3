#include "platform/process/process_tree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>

namespace qor::platform::ProcessTree {

namespace {

std::string readSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text = readOpenFile(fd);
    ::close(fd);
    return text;
}

/// The parent field of a /proc/<pid>/stat line: "pid (name) state ppid …", where the name may
/// hold blanks and parentheses of its own, so the fields start after the last ')'.
std::optional<int> parentFromStat(const std::string& stat) {
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) return std::nullopt;
    const char* begin = stat.data() + close + 4;  // past ") S "
    const char* end = stat.data() + stat.size();
    int parent = 0;
    const auto [at, error] = std::from_chars(begin, end, parent);
    if (error != std::errc() || at == begin) return std::nullopt;
    return parent;
}

}  // namespace

std::string readOpenFile(int fd) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // A process that ends while its file is read answers ESRCH: what came is all there is.
        if (n <= 0) return text;
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

std::optional<int> parentOf(int pid) {
    if (pid <= 0) return std::nullopt;
    return parentFromStat(readSmallFile("/proc/" + std::to_string(pid) + "/stat"));
}

std::vector<int> ancestorsOf(int pid, std::size_t limit) {
    std::vector<int> out;
    for (std::optional<int> parent = parentOf(pid); parent && *parent > 1 && out.size() < limit;
         parent = parentOf(*parent)) {
        out.push_back(*parent);
    }
    return out;
}

std::string programOf(int pid) {
    if (pid <= 0) return {};
    const std::string folder = "/proc/" + std::to_string(pid);
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink(folder + "/exe", error);
    if (!error && !exe.empty()) {
        std::string name = exe.filename().string();
        // A program replaced on disk while it runs reads "name (deleted)".
        if (const std::size_t mark = name.find(" (deleted)"); mark != std::string::npos) name.resize(mark);
        return name;
    }
    std::string comm = readSmallFile(folder + "/comm");
    while (!comm.empty() && (comm.back() == '\n' || comm.back() == '\r')) comm.pop_back();
    return comm;
}

int childCount(int pid) {
    int count = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        int other = 0;
        const auto [at, parsed] = std::from_chars(name.data(), name.data() + name.size(), other);
        if (parsed != std::errc() || at != name.data() + name.size()) continue;
        const std::string stat = readSmallFile("/proc/" + name + "/stat");
        // A child that has ended and waits to be reaped (state Z) runs nothing.
        const std::size_t close = stat.rfind(')');
        if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
        if (parentFromStat(stat) == pid) ++count;
    }
    return count;
}

}  // namespace qor::platform::ProcessTree
