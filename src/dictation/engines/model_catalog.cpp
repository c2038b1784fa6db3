/*
 * Asks a server for its model list and turns the reply into sorted, distinct ids, which two
 * helpers can then filter or reorder. fetchModels runs the blocking fetchModelsNow on a global
 * queue and posts the result to the caller's queue. The address and key are checked before a
 * request goes out, and failures come back as ModelCatalogError values. No state is kept between
 * calls.
 */
#include "dictation/engines/model_catalog.h"

#include "dictation/cloud_key_store.h"
#include "dictation/cloud_url_policy.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

namespace {

bool startsWithChatPrefix(const std::string& id) {
    const std::string lowered = platform::Text::lower(id);
    // Only the id is lowered, so the prefixes must be lower-case themselves. An id shorter than a
    // prefix yields a shorter substr and simply doesn't match.
    return std::any_of(ModelCatalog::chatPreferredPrefixes.begin(), ModelCatalog::chatPreferredPrefixes.end(),
                       [&](std::string_view prefix) { return std::string_view(lowered).substr(0, prefix.size()) == prefix; });
}

}  // namespace

std::string ModelCatalog::modelsEndpoint(std::string_view base) {
    return CloudURLPolicy::endpoint(base, "/models");
}

ModelCatalog::FetchResult ModelCatalog::fetchModelsNow(const std::string& baseURL, const std::string& key,
                                                       platform::HttpClientOptions session) {
    // validate also tells whether the server is local, which decides below if a key is required;
    // normalize supplies the text the endpoint is built from.
    const auto validation = CloudURLPolicy::validate(baseURL);
    if (!validation.ok) return ModelCatalogError::of(ModelCatalogError::Kind::invalidURL);
    const auto base = CloudURLPolicy::normalize(baseURL);
    if (!base) return ModelCatalogError::of(ModelCatalogError::Kind::invalidURL);
    const std::string trimmedKey = platform::Text::trim(key);
    // A server on this machine may be asked without a key.
    if (!validation.isLocal && trimmedKey.empty()) return ModelCatalogError::of(ModelCatalogError::Kind::noKey);
    const std::string endpoint = modelsEndpoint(*base);
    if (platform::httpURLHost(endpoint).empty()) return ModelCatalogError::of(ModelCatalogError::Kind::invalidURL);

    platform::HttpRequest request;
    request.method = "GET";
    request.url = endpoint;
    // The URL policy decides which redirect targets may be followed, as the request can carry the
    // user's key.
    request.allowRedirect = CloudURLPolicy::allowsRedirectTarget;
    // With a blank key the header is left out, not sent as an empty bearer token.
    if (!trimmedKey.empty()) request.headers.emplace_back("Authorization", "Bearer " + trimmedKey);
    const platform::HttpClient client(session);
    const platform::HttpResult result = client.perform(request);
    // Must come before the status is read: without a response there is nothing to dereference.
    if (!result.response) {
        logLine("모델 목록 불러오기 실패: 네트워크");
        return ModelCatalogError::of(ModelCatalogError::Kind::network);
    }
    const int status = result.response->status;
    if (status >= 200 && status <= 299) {
        auto ids = parseModelIDs(result.response->body);
        if (!ids) {
            logLine("모델 목록 불러오기 실패: 응답 파싱 불가");
            return ModelCatalogError::of(ModelCatalogError::Kind::badResponse);
        }
        // The log gets the masked form of the key, or a fixed text when there is none.
        const std::string keyForm = trimmedKey.empty() ? "없음(로컬)" : CloudKeyStore::masked(trimmedKey);
        logLine("모델 목록 불러오기 성공: " + std::to_string(ids->size()) + "개 (키 " + keyForm + ")");
        return *ids;
    }
    // These two statuses mean the key was refused; others outside 2xx, such as 404 or 500, keep
    // their number in the error.
    if (status == 401 || status == 403) {
        logLine("모델 목록 불러오기 실패: 인증(키 무효)");
        return ModelCatalogError::of(ModelCatalogError::Kind::unauthorized);
    }
    logLine("모델 목록 불러오기 실패: HTTP " + std::to_string(status));
    return ModelCatalogError::http(status);
}

void ModelCatalog::fetchModels(std::string baseURL, std::string key, platform::DispatchQueue& replyQueue,
                               std::function<void(FetchResult)> done, platform::HttpClientOptions session) {
    // `replyQueue` is captured by reference, so it must outlive the request. With an empty `done`
    // the request still runs and its result is dropped.
    platform::DispatchQueue::global(platform::QoS::userInitiated)
        .async([baseURL = std::move(baseURL), key = std::move(key), &replyQueue, done = std::move(done), session] {
            FetchResult result = fetchModelsNow(baseURL, key, session);
            if (done) replyQueue.async([done, result = std::move(result)] { done(result); });
        });
}

std::optional<std::vector<std::string>> ModelCatalog::parseModelIDs(std::string_view body) {
    const auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto data = json.find("data");
    if (data == json.end() || !data->is_array()) return std::nullopt;
    // One element that isn't an object rejects the whole list, while an object without a usable id
    // is only skipped below. Ids "b", " a " and "b" give "a", "b"; an empty array gives an empty
    // list, not a failure.
    if (!std::all_of(data->begin(), data->end(), [](const nlohmann::json& e) { return e.is_object(); })) {
        return std::nullopt;
    }
    std::vector<std::string> ids;
    for (const auto& element : *data) {
        const auto id = element.find("id");
        if (id == element.end() || !id->is_string()) continue;
        std::string trimmed = platform::Text::trim(id->get<std::string>());
        if (!trimmed.empty()) ids.push_back(std::move(trimmed));
    }
    // UTF-8 byte order is code-point order: no locale rules.
    std::sort(ids.begin(), ids.end());
    // unique removes only neighbouring duplicates, so it depends on the sort before it.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<std::string> ModelCatalog::transcribeModels(const std::vector<std::string>& ids) {
    std::vector<std::string> kept;
    for (const auto& id : ids) {
        const std::string lowered = platform::Text::lower(id);
        // Matching uses the lowered copy, but the id is kept in the server's spelling.
        if (lowered.find("transcribe") != std::string::npos || lowered.find("whisper") != std::string::npos) {
            kept.push_back(id);
        }
    }
    return kept;
}

std::vector<std::string> ModelCatalog::chatPreferred(const std::vector<std::string>& ids) {
    std::vector<std::string> preferred;
    std::vector<std::string> rest;
    // Both groups keep their incoming order: if only p1 and p2 have a preferred prefix, a, p1, b,
    // p2 becomes p1, p2, a, b.
    for (const auto& id : ids) (startsWithChatPrefix(id) ? preferred : rest).push_back(id);
    preferred.insert(preferred.end(), rest.begin(), rest.end());
    return preferred;
}

}  // namespace qor
