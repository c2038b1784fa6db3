// The yardstick for the hook process: the least a hook handler can do for one event. It reads
// the event, sends it over the agent socket in one line and reads the one-line reply, with
// nothing but the C library: no JSON library, no checks, no answer printed.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

int main() {
    std::string event;
    char chunk[65536];
    for (ssize_t n; (n = ::read(STDIN_FILENO, chunk, sizeof chunk)) > 0;) event.append(chunk, static_cast<std::size_t>(n));
    const char* path = std::getenv("VELMORA_AGENT_SOCK");
    if (!path || std::strlen(path) >= sizeof(sockaddr_un::sun_path)) return 0;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return 0;
    while (!event.empty() && (event.back() == '\n' || event.back() == ' ')) event.pop_back();
    const std::string line = R"({"op":"hook","payload":)" + event + "}\n";
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) return 0;
    std::string reply;
    for (ssize_t n; reply.find('\n') == std::string::npos && (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) {
        reply.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
}
