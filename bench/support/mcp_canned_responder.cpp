// The yardstick for the tool server: the least a server can do for a tools/call while the
// application is away. It reads request lines and writes one fixed "not running" answer for
// each, with nothing but the C library: no JSON, no id echoed, no socket tried.
#include <unistd.h>

#include <cstring>

int main() {
    static const char answer[] =
        "{\"jsonrpc\":\"2.0\",\"id\":42,\"result\":{\"content\":[{\"type\":\"text\",\"text\":"
        "\"Velmora is not running.\"}],\"isError\":true}}\n";
    char chunk[65536];
    for (ssize_t n; (n = ::read(STDIN_FILENO, chunk, sizeof chunk)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n' && ::write(STDOUT_FILENO, answer, sizeof answer - 1) < 0) return 0;
        }
    }
    return 0;
}
