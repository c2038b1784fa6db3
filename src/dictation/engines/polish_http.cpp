/*
 * Builds the address and JSON body of a chat request and picks the answer out of the reply.
 * Nothing is sent here, and bad input or an unexpected reply gives nullopt, which the caller can
 * turn into keeping the original text.
 */
#include "dictation/engines/polish_http.h"

#include "dictation/cloud_url_policy.h"
#include "platform/text/text.h"

#include <nlohmann/json.hpp>

namespace qor {

std::string PolishHTTP::chatEndpoint(std::string_view base) {
    return CloudURLPolicy::endpoint(base, "/chat/completions");
}

std::optional<std::string> PolishHTTP::requestBody(std::string_view model, std::string_view system,
                                                   std::string_view user) {
    // Checked before the body is built, because the replace handler in the dump would quietly swap
    // bad bytes for replacement characters and send an altered text.
    if (!platform::Text::isValidUtf8(model) || !platform::Text::isValidUtf8(system) || !platform::Text::isValidUtf8(user)) {
        return std::nullopt;
    }
    nlohmann::json body = {
        {"model", std::string(model)},
        {"temperature", 0},
        {"messages",
         nlohmann::json::array({{{"role", "system"}, {"content", std::string(system)}},
                                {{"role", "user"}, {"content", std::string(user)}}})},
    };
    // An indent of -1 gives one compact line, and false for ASCII escaping leaves Korean text as
    // UTF-8.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::string> PolishHTTP::parseContent(std::string_view body) {
    // Without exceptions a malformed body comes back as a discarded value, for example when a
    // proxy answers with an HTML page.
    const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto choices = json.find("choices");
    if (choices == json.end() || !choices->is_array() || choices->empty()) return std::nullopt;
    const auto& first = (*choices)[0];
    if (!first.is_object()) return std::nullopt;
    const auto message = first.find("message");
    if (message == first.end() || !message->is_object()) return std::nullopt;
    const auto content = message->find("content");
    if (content == message->end() || !content->is_string()) return std::nullopt;
    std::string trimmed = platform::Text::trim(content->get<std::string>());
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

}  // namespace qor
