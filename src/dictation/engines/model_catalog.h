#pragma once

#include "dictation/engines/model_catalog_error.h"
#include "platform/http/http_client.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor {

namespace platform {
class DispatchQueue;
}

/// Asks an OpenAI-compatible server which models it offers, for the settings window's model
/// choice, and sorts the answer for the Cloud and Polish panes.
/// Queue: any; `fetchModels` works on a global queue and replies on the caller's queue.
namespace ModelCatalog {

inline constexpr std::array<std::string_view, 6> chatPreferredPrefixes = {"gpt", "chat", "o1", "o3", "claude", "llama"};

using FetchResult = std::variant<std::vector<std::string>, ModelCatalogError>;

/// The whole call ends within the session's time-outs (10 s each unless a test sets others).
void fetchModels(std::string baseURL, std::string key, platform::DispatchQueue& replyQueue,
                 std::function<void(FetchResult)> done, platform::HttpClientOptions session = {10.0, 10.0});
/// The same, blocking the calling thread.
FetchResult fetchModelsNow(const std::string& baseURL, const std::string& key,
                           platform::HttpClientOptions session = {10.0, 10.0});

/// base + "/models" when its path ends in "/v1", else base + "/v1/models".
std::string modelsEndpoint(std::string_view base);
/// The trimmed, de-duplicated ids of a models reply in code-point order; nullopt when the body
/// is not such a reply.
std::optional<std::vector<std::string>> parseModelIDs(std::string_view body);
/// The ids whose lower-case form contains "transcribe" or "whisper", in list order.
std::vector<std::string> transcribeModels(const std::vector<std::string>& ids);
/// The same ids with the chat-like ones (see `chatPreferredPrefixes`) first, each group in list order.
std::vector<std::string> chatPreferred(const std::vector<std::string>& ids);

}  // namespace ModelCatalog

}  // namespace qor
