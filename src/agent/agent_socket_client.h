#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace qor {

/// The process modes' end of the agent socket: one connection, one request line, one reply line.
/// Queue: any (stateless); `request` blocks its caller until the reply or the time-out.
namespace AgentSocketClient {

/// Longest time the application has to connect, read the request and either reply or say it
/// holds the reply (the socket server's held line); past it the request was not taken.
inline constexpr double kTakeBoundSec = 5.0;

/// The reply object, or nullopt for every failure (no address, nothing listening, a server of
/// another user, nothing sent, nothing taken within `kTakeBoundSec`, time-out, closed without
/// reply, not a JSON object). Never logs: the process modes write no log lines. `timeoutSec`
/// bounds the whole wait for the reply (at least 0.1 s): a held reply has all of it, any other
/// must come within the take bound as well.
std::optional<nlohmann::json> request(const nlohmann::json& request, const std::string& path, double timeoutSec);

/// Why a request got no reply.
enum class Failure {
    none,     // a reply came
    absent,   // nobody takes requests at the address: no socket file, the connection refused,
              // or the request left untaken for `kTakeBoundSec` (a stopped application)
    other,    // anything else (a server of another user, time-out, no reply, a bad reply …)
};
/// The same, saying in `failure` why no reply came.
std::optional<nlohmann::json> request(const nlohmann::json& request, const std::string& path, double timeoutSec,
                                      Failure& failure);
/// The same with a take bound of `takeBoundSec` in place of `kTakeBoundSec`.
std::optional<nlohmann::json> request(const nlohmann::json& request, const std::string& path, double timeoutSec,
                                      Failure& failure, double takeBoundSec);

}  // namespace AgentSocketClient

}  // namespace qor
