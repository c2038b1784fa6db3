#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// The chat-completions request and reply of the polish.
/// Queue: any (pure).
namespace PolishHTTP {

/// base + "/chat/completions" when its path ends in "/v1", else base + "/v1/chat/completions".
std::string chatEndpoint(std::string_view base);
/// {"model", "temperature": 0, "messages": [system, user]} as JSON bytes; nullopt when a text
/// cannot be encoded (it is not UTF-8).
std::optional<std::string> requestBody(std::string_view model, std::string_view system, std::string_view user);
/// choices[0].message.content, trimmed; nullopt when a step is missing, of the wrong type or
/// the content is empty.
std::optional<std::string> parseContent(std::string_view body);

}  // namespace PolishHTTP

}  // namespace qor
