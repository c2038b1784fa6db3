#include "dictation/engines/polish_engine.h"

#include "dictation/cloud_url_policy.h"
#include "dictation/engines/polish_http.h"
#include "dictation/engines/polish_prompt.h"
#include "dictation/polish_key_store.h"
#include "platform/http/http_client.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qor {

namespace {

/// The result the request thread leaves for the waiting caller: written once, before `done`.
struct ResultBox {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::optional<std::string> result;
};

std::optional<std::string> judge(const platform::HttpResult& result) {
    if (!result.response) {
        logLine("AI 다듬기 실패 → 원문: " + result.errorDescription);
        return std::nullopt;
    }
    const int status = result.response->status;
    if (status < 200 || status > 299) {
        logLine("AI 다듬기 실패(HTTP " + std::to_string(status) + ") → 원문");
        return std::nullopt;
    }
    auto content = PolishHTTP::parseContent(result.response->body);
    if (!content) logLine("AI 다듬기 응답 파싱 실패 → 원문");
    return content;
}

}  // namespace

std::string PolishEngine::polish(const std::string& text) const {
    if (platform::Text::trim(text).empty()) return text;
    if (!CloudURLPolicy::validate(baseURL).ok) {
        logLine("AI 다듬기 스킵: 서버 URL 무효 → 원문");
        return text;
    }
    const std::string system = PolishPrompt::system(preset, customPrompt);
    if (system.empty()) {
        logLine("AI 다듬기 스킵: 프롬프트 비어있음 → 원문");
        return text;
    }
    // The polish key, else the cloud key but only for the cloud server's own host; a key is
    // required for a local server too.
    const PolishKey key = PolishKeyStore::resolveKey(baseURL, cloudBaseURL);
    if (!key.key) {
        if (key.source != PolishKeySource::cloudWithheld) logLine("AI 다듬기 스킵: 키 없음 → 원문");
        return text;
    }
    const auto base = CloudURLPolicy::normalize(baseURL);
    if (!base) return text;
    const std::string endpoint = PolishHTTP::chatEndpoint(*base);
    if (platform::httpURLHost(endpoint).empty()) return text;
    const auto body = PolishHTTP::requestBody(model, system, text);
    if (!body) return text;

    platform::HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.timeoutSec = timeout;
    request.headers = {{"Authorization", "Bearer " + *key.key}, {"Content-Type", "application/json"}};
    request.allowRedirect = CloudURLPolicy::allowsRedirectTarget;
    request.body = *body;

    auto box = std::make_shared<ResultBox>();
    auto cancellation = std::make_shared<platform::HttpCancellation>();
    const double sessionTimeout = timeout;
    // The request runs on a thread of its own so the caller can stop waiting at timeout + 2 s
    // even if the transfer hangs; a cancelled request still finishes there and logs its end.
    std::thread([box, cancellation, request = std::move(request), sessionTimeout] {
        const platform::HttpClient client({sessionTimeout, sessionTimeout});
        auto result = judge(client.perform(request, cancellation));
        {
            std::lock_guard guard(box->lock);
            box->result = std::move(result);
            box->done = true;
        }
        box->finished.notify_all();
    }).detach();

    std::unique_lock guard(box->lock);
    const auto limit = std::chrono::duration<double>(timeout + 2.0);
    if (!box->finished.wait_for(guard, limit, [&] { return box->done; })) {
        guard.unlock();
        cancellation->cancel();
        logLine("AI 다듬기 타임아웃 → 원문");
        return text;
    }
    return box->result.value_or(text);
}

}  // namespace qor
