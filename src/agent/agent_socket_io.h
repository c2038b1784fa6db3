#pragma once

#include <nlohmann/json_fwd.hpp>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The low-level pieces shared by the agent socket's server and client: addresses, time-outs,
/// line framing and peer checks. Every send uses MSG_NOSIGNAL, so a vanished peer is a failed
/// write and never a SIGPIPE.
/// Queue: any (stateless).
namespace AgentSocketIO {

/// Longest socket path in UTF-8 bytes. Checked by hand: the kernel would take a few more, but
/// every process of the system must agree on which paths work.
constexpr std::size_t kMaxPathBytes = 103;
/// Longest request or reply line, without its line feed.
constexpr std::size_t kMaxLineBytes = 1'048'576;
constexpr std::size_t kReadChunkBytes = 4096;

/// The AF_UNIX address of `path`; nullopt when it is empty, longer than `kMaxPathBytes` or
/// holds a zero byte.
std::optional<sockaddr_un> makeUnixAddr(std::string_view path);

/// Sets SO_SNDTIMEO or SO_RCVTIMEO (`option`) to `seconds`; false when the system refuses.
bool setTimeout(int fd, double seconds, int option);

/// Reads up to the first line feed, in chunks of `kReadChunkBytes`. Returns the bytes before it
/// (what follows in the same chunk is dropped); at end of stream, an error or a receive
/// time-out, whatever was collected (nullopt when nothing was). A line longer than `limit`
/// bytes gives nullopt as soon as that is known. With `deadlineSec` >= 0 the whole line must
/// arrive within that many seconds (a peer trickling bytes gets no longer than that); when it
/// runs out the result is nullopt.
std::optional<std::string> readLine(int fd, std::size_t limit, double deadlineSec = -1);
/// The same for a peer that may send more than one line: `carry` holds what came after the
/// line feed of the previous line on this descriptor and is read first, and receives what
/// came after this line's.
std::optional<std::string> readLine(int fd, std::size_t limit, double deadlineSec, std::string& carry);

/// Sends every byte (MSG_NOSIGNAL, retrying EINTR); false as soon as a send fails.
[[nodiscard]] bool writeAll(int fd, std::string_view data);

/// `value` as one compact JSON line with its line feed. Invalid UTF-8 in strings becomes U+FFFD
/// instead of throwing.
std::string encodeLine(const nlohmann::json& value);

/// Whether the process at the other end of a connected Unix socket runs as our effective user.
/// `peerUID` receives its uid when the system reports one.
bool isPeerSameUser(int fd, long* peerUID = nullptr);

/// Whether `path` names a socket (never following a final symbolic link).
bool isSocketFile(const std::string& path);

}  // namespace AgentSocketIO

}  // namespace qor
