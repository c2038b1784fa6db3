#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace qor {

/// The process modes' end of the agent socket: one connection, one request line, one reply line.
/// Queue: any (stateless); `request` blocks its caller until the reply or the time-out.
namespace AgentSocketClient {

/// The reply object, or nullopt for every failure (no address, nothing listening, a server of
/// another user, nothing sent, time-out, closed without reply, not a JSON object). Never logs:
/// the process modes write no log lines. `timeoutSec` bounds the wait for the reply (at least
/// 0.1 s); sending has 5 s.
std::optional<nlohmann::json> request(const nlohmann::json& request, const std::string& path, double timeoutSec);

/// Why a request got no reply.
enum class Failure {
    none,     // a reply came
    absent,   // nothing listens at the address: no socket file, or the connection was refused
    other,    // anything else (a server of another user, time-out, no reply, a bad reply …)
};
/// The same, saying in `failure` why no reply came.
std::optional<nlohmann::json> request(const nlohmann::json& request, const std::string& path, double timeoutSec,
                                      Failure& failure);

}  // namespace AgentSocketClient

}  // namespace qor
