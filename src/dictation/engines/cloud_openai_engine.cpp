/*
 * Sends a take as a WAV upload to a transcription server and turns the reply into text or a typed
 * failure. Public calls hop onto the engine's serial queue, which builds the request; the blocking
 * network call runs on a global queue, and its outcome returns to the serial queue. There a
 * failure goes to an on-device Whisper engine, loaded at the first need, or, where none can run,
 * is retried once and then reported. The prompt and the fallback state are touched on the serial
 * queue after construction, so they need no lock.
 */
#include "dictation/engines/cloud_openai_engine.h"

#include "audio/wav_encoder.h"
#include "dictation/cloud_key_store.h"
#include "dictation/cloud_url_policy.h"
#include "dictation/engines/language_models.h"
#include "dictation/engines/whisper_engine.h"
#include "platform/asr_runtime/asr_runtimes.h"
#include "platform/asr_runtime/whisper_runtime.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <random>

namespace qor {

namespace {

// Written into the WAV header, so the samples handed in must already be at this rate; the voice
// detector counts its blocks at the same one.
constexpr int kSampleRate = 16000;

// Builds 32 random hex digits with dashes in front of digits 8, 12, 16 and 20, which gives the
// 8-4-4-4-12 shape and 36 characters.
std::string randomUUID() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<std::uint64_t>(device()) << 32) ^ device());
    std::uniform_int_distribution<int> nibble(0, 15);
    std::string uuid;
    uuid.reserve(36);
    const char* digits = "0123456789ABCDEF";
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) uuid.push_back('-');
        int value = nibble(generator);
        if (i == 12) value = 4;                      // version 4
        // Keeps the two low bits and sets the top one, so the digit is 8, 9, A or B: a drawn 13
        // gives 13 & 3 = 1, then 8 | 1 = 9.
        if (i == 16) value = 8 | (value & 0x3);      // RFC 4122 variant
        uuid.push_back(digits[value]);
    }
    return uuid;
}

// A missing prompt and a blank one both become none, so the request carries no prompt field for
// either.
std::optional<std::string> trimmedOrNone(const std::optional<std::string>& prompt) {
    if (!prompt) return std::nullopt;
    std::string trimmed = platform::Text::trim(*prompt);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// A URL the policy cannot normalise is kept, trimmed, instead of being dropped: construction
// cannot fail, and the later validation reports it as an invalid URL.
std::string normalizedOrTrimmed(const std::string& baseURL) {
    if (auto normal = CloudURLPolicy::normalize(baseURL)) return *normal;
    return platform::Text::trim(baseURL);
}

}  // namespace

CloudOpenAIEngine::CloudOpenAIEngine(std::string baseURL, std::string model, std::string language,
                                     std::optional<std::string> vocabPrompt)
    : CloudOpenAIEngine(std::move(baseURL), std::move(model), std::move(language), std::move(vocabPrompt), Options{}) {}

// The HTTP client is built from the member `this->options`, because the parameter of the same name
// has been moved from by then.
CloudOpenAIEngine::CloudOpenAIEngine(std::string baseURL, std::string model, std::string language,
                                     std::optional<std::string> vocabPrompt, Options options)
    : engineBaseURL(normalizedOrTrimmed(baseURL)),
      model(std::move(model)),
      language(std::move(language)),
      options(std::move(options)),
      session(std::make_unique<platform::HttpClient>(this->options.http)),
      queue(platform::DispatchQueue::serial("com.velmora.qor.engine.cloud")),
      vocabPrompt(std::move(vocabPrompt)) {}

std::string CloudOpenAIEngine::displayName() const {
    return UIStrings::t(LKey::cloudTitle);
}

// Cantonese is sent under the general Chinese code; other codes pass unchanged, so "ko" stays
// "ko".
std::string CloudOpenAIEngine::apiLanguageCode(std::string_view language) {
    if (language == "yue") return "zh";
    return std::string(language);
}

// The code is the kind's position in the enum (invalidURL 0, http 1, noKey 2), so reordering the
// kinds changes the reported codes.
EngineError CloudOpenAIEngine::engineError(const CloudError& error) {
    return {"CloudOpenAIEngine", static_cast<int>(error.kind), error.errorDescription()};
}

// Lays out the form by hand. With boundary "B", each part opens with "--B" and the body closes
// with "--B--", while the Content-Type header names plain "B"; the three must match or the server
// cannot split the parts.
std::string CloudOpenAIEngine::multipartBody(std::string_view boundary, std::string_view wav, std::string_view model,
                                             std::string_view language, const std::optional<std::string>& prompt) {
    std::string body;
    // Room for the audio plus the part headers and short fields, so the large WAV is normally
    // copied once; a long prompt merely makes the string grow.
    body.reserve(wav.size() + 512);
    body += "--";
    body += boundary;
    body += "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"audio.wav\"\r\n";
    // The empty line ends the part's headers; what follows is raw audio, appended by length, so
    // zero bytes inside it survive.
    body += "Content-Type: audio/wav\r\n\r\n";
    body += wav;
    body += "\r\n";
    const auto field = [&](std::string_view name, std::string_view value) {
        body += "--";
        body += boundary;
        body += "\r\n";
        body += "Content-Disposition: form-data; name=\"";
        body += name;
        body += "\"\r\n\r\n";
        body += value;
        body += "\r\n";
    };
    field("model", model);
    // An empty language leaves the field out instead of sending an empty value.
    if (!language.empty()) field("language", apiLanguageCode(language));
    if (prompt && !prompt->empty()) field("prompt", *prompt);
    // Asks for the JSON object whose "text" member readResponse looks for first.
    field("response_format", "json");
    body += "--";
    body += boundary;
    body += "--\r\n";
    return body;
}

// MARK: asynchronous operations

void CloudOpenAIEngine::load(platform::DispatchQueue& replyQueue, LoadCompletion done) {
    queue->async([self = shared_from_this(), &replyQueue, done = std::move(done)]() mutable {
        if (auto problem = self->checkReady()) {
            postReply(replyQueue, std::move(done), std::optional<EngineError>(engineError(*problem)));
            return;
        }
        // Chooses the wording of the log line only; a local and an external server are treated
        // alike here.
        const bool local = CloudURLPolicy::validate(self->engineBaseURL).isLocal;
        logLine("클라우드 엔진 준비: " + self->engineBaseURL + " (model=" + self->model + ", " +
                (local ? "로컬 서버 — 외부 전송 없음" : "외부 제공자") + ")");
        postReply(replyQueue, std::move(done), std::optional<EngineError>());
    });
}

// Runs the detailed path and passes on just its text or its error; an empty callback is allowed
// and the result is then dropped.
void CloudOpenAIEngine::transcribe(std::vector<float> audio, platform::DispatchQueue& replyQueue, TextCompletion done) {
    transcribeDetailed(std::move(audio), replyQueue, [done](EngineResult<DetailedTranscript> result) {
        if (!done) return;
        if (auto* failure = std::get_if<EngineError>(&result)) {
            done(*failure);
            return;
        }
        done(std::get<DetailedTranscript>(result).text);
    });
}

void CloudOpenAIEngine::transcribeDetailed(std::vector<float> audio, platform::DispatchQueue& replyQueue,
                                           DetailedCompletion done) {
    queue->async([self = shared_from_this(), audio = std::move(audio), &replyQueue, done = std::move(done)]() mutable {
        self->transcribeDetailedNow(std::move(audio), replyQueue, std::move(done));
    });
}

// Goes through the serial queue, so a take queued earlier builds its first request with the old
// prompt and a later one gets the new prompt.
void CloudOpenAIEngine::setVocabPrompt(std::optional<std::string> prompt) {
    queue->async([self = shared_from_this(), prompt = std::move(prompt)] { self->vocabPrompt = trimmedOrNone(prompt); });
}

// MARK: work on the engine's queue

std::optional<CloudError> CloudOpenAIEngine::checkReady() const {
    if (!CloudURLPolicy::validate(engineBaseURL).ok) return CloudError::invalidURL(engineBaseURL);
    if (!CloudKeyStore::key()) return CloudError::noKey();
    return std::nullopt;
}

std::variant<platform::HttpRequest, CloudError> CloudOpenAIEngine::makeRequest(std::span<const float> samples) const {
    if (!CloudURLPolicy::validate(engineBaseURL).ok) return CloudError::invalidURL(engineBaseURL);
    // Read for every request, so a key changed in the settings applies at once.
    const auto key = CloudKeyStore::key();
    if (!key) return CloudError::noKey();
    const std::string endpoint = CloudURLPolicy::transcriptionEndpoint(engineBaseURL);
    // The base URL can pass the policy while the endpoint built from it has no host; the error
    // then carries the endpoint, not the base.
    if (platform::httpURLHost(endpoint).empty()) return CloudError::invalidURL(endpoint);

    // A fresh random part per request makes it very unlikely that the audio contains the boundary.
    // `options.uuid` can supply a fixed one.
    const std::string boundary = "----VelmoraBoundary" + (options.uuid ? options.uuid() : randomUUID());
    platform::HttpRequest request;
    request.method = "POST";
    request.url = endpoint;
    request.headers = {
        {"Authorization", "Bearer " + *key},
        {"Content-Type", "multipart/form-data; boundary=" + boundary},
    };
    // The client asks this policy before following a redirect; a refusal comes back as a transport
    // error, which readResponse marks as `redirectRefused`.
    request.allowRedirect = CloudURLPolicy::allowsRedirectTarget;
    request.body = multipartBody(boundary, WavEncoder::encode(samples, kSampleRate), model, language, vocabPrompt);
    return request;
}

// Sorts a result in order: no response, refused access, other bad status, JSON, then plain text.
// The order matters, because an error page with status 502 must be reported by its status and not
// read as a transcript.
CloudOpenAIEngine::CloudOutcome CloudOpenAIEngine::readResponse(const platform::HttpResult& result) {
    if (!result.response) {
        return NetworkFailure{result.errorDescription, result.error == platform::HttpTransportError::redirectRefused,
                              result.error == platform::HttpTransportError::connectionClosed};
    }
    const platform::HttpResponse& response = *result.response;
    if (response.status == 401 || response.status == 403) return CloudError::unauthorized();
    if (response.status < 200 || response.status > 299) return CloudError::http(response.status);

    // Parsing without exceptions gives a discarded value for broken JSON, which falls through to
    // the plain-text reading below.
    const auto json = nlohmann::json::parse(response.body, nullptr, /*allow_exceptions=*/false);
    if (!json.is_discarded() && json.is_object()) {
        // A blank "text" still counts as success with an empty transcript; a missing or non-string
        // one is an empty response.
        if (const auto text = json.find("text"); text != json.end() && text->is_string()) {
            return platform::Text::trim(text->get<std::string>());
        }
        return CloudError::emptyResponse();
    }
    if (!platform::Text::isValidUtf8(response.body)) return CloudError::emptyResponse();
    const std::string plain = platform::Text::trim(response.body);
    // A web page (a proxy's or a captive portal's answer) is not a transcript, and is said so.
    if (!plain.empty() && plain.front() == '<') return CloudError::webPage();
    // Complete objects have returned above, so a leading brace here means truncated or broken
    // JSON, which must not be typed as text.
    if (plain.empty() || plain.front() == '{') return CloudError::emptyResponse();
    return plain;
}

// Must run on the engine's queue, since it reads the prompt. `attempt` is 0 for a new take and 1
// for its single retry.
void CloudOpenAIEngine::transcribeDetailedNow(std::vector<float> samples, platform::DispatchQueue& replyQueue,
                                              DetailedCompletion done, int attempt) {
    auto prepared = makeRequest(samples);
    if (auto* refusal = std::get_if<CloudError>(&prepared)) {
        // A refused request takes the same path as a failed one, so a take without a stored key
        // can still be heard by the on-device engine.
        finishTranscription(*refusal, std::move(samples), replyQueue, std::move(done), attempt);
        return;
    }
    // The request waits on the network (up to the resource time-out) off the engine's queue,
    // so the next take's request, a prompt change or the fallback are not held up behind it;
    // its outcome comes back to the engine's queue, which owns the fallback state.
    platform::DispatchQueue::global(platform::QoS::userInitiated)
        .async([self = shared_from_this(), request = std::get<platform::HttpRequest>(std::move(prepared)),
                samples = std::move(samples), &replyQueue, done = std::move(done), attempt]() mutable {
            // The samples travel along with the request, because a retry or the fallback needs
            // them after the upload has failed.
            CloudOutcome outcome = readResponse(self->session->perform(request));
            self->queue->async([self, outcome = std::move(outcome), samples = std::move(samples), &replyQueue,
                                done = std::move(done), attempt]() mutable {
                self->finishTranscription(std::move(outcome), std::move(samples), replyQueue, std::move(done), attempt);
            });
        });
}

bool CloudOpenAIEngine::hasOnDeviceFallback() const {
    const auto runtime = options.fallbackRuntime ? options.fallbackRuntime : platform::AsrRuntimes::whisper();
    return runtime->hasInference();
}

// The user-facing cause of a failure; a successful outcome gives an empty string.
std::string CloudOpenAIEngine::describe(const CloudOutcome& failure) {
    if (const auto* error = std::get_if<CloudError>(&failure)) return error->errorDescription();
    const auto* network = std::get_if<NetworkFailure>(&failure);
    if (!network) return {};
    if (network->redirectRefused) {
        // "redirect 307 to host refused": the host is the part the user can recognise.
        const std::string& text = network->description;
        // In "redirect 307 to host refused", " to " is at 12 and " refused" at 20, so 4 characters
        // from 16 give "host". Text without both marks, or with nothing between them, is shown
        // whole.
        const auto to = text.find(" to ");
        const auto refused = text.rfind(" refused");
        const std::string host = to != std::string::npos && refused != std::string::npos && refused > to + 4
                                     ? text.substr(to + 4, refused - to - 4)
                                     : text;
        return UIStrings::t(LKey::errCloudRedirectRefusedFmt, host);
    }
    if (network->closed) return UIStrings::t(LKey::errCloudConnectionClosed);
    return UIStrings::t(LKey::errCloudUnreachableFmt, network->description);
}

// Runs on the engine's queue and ends the take in one of four ways: the text, a delayed retry, an
// error, or a handover to the on-device engine.
void CloudOpenAIEngine::finishTranscription(CloudOutcome outcome, std::vector<float> samples,
                                            platform::DispatchQueue& replyQueue, DetailedCompletion done, int attempt) {
    if (auto* text = std::get_if<std::string>(&outcome)) {
        postReply(replyQueue, std::move(done), EngineResult<DetailedTranscript>(DetailedTranscript{*text, std::nullopt}));
        return;
    }
    const auto* network = std::get_if<NetworkFailure>(&outcome);
    const auto* cloud = std::get_if<CloudError>(&outcome);
    // This text is for the log; the user gets the result of `describe` instead.
    std::string reason = cloud ? cloud->errorDescription() : "network";
    if (network && network->redirectRefused) reason = describe(outcome);
    else if (network && !network->description.empty()) reason += " (" + network->description + ")";
    if (!hasOnDeviceFallback()) {
        // Nothing on this machine can hear the take: a failure that may pass (the connection,
        // the server's own trouble) gets one more try, and the take ends with its real cause.
        const bool transient = (network && !network->redirectRefused) ||
                               (cloud && cloud->kind == CloudError::Kind::http && cloud->status >= 500);
        if (transient && attempt == 0) {
            logLine(fmt::format("클라우드 전사 실패 → {:.1f}초 뒤 재시도: {}", options.retryPauseSec, reason));
            // The pause does not block the queue, and the retry builds its request anew, so a key
            // or prompt changed meanwhile applies.
            queue->asyncAfter(options.retryPauseSec, [self = shared_from_this(), samples = std::move(samples),
                                                      &replyQueue, done = std::move(done)]() mutable {
                self->transcribeDetailedNow(std::move(samples), replyQueue, std::move(done), 1);
            });
            return;
        }
        logLine("클라우드 전사 실패(온디바이스 인식기 없음): " + reason);
        // Network failures have no kind, so they take -1, which no enum position uses.
        const int code = cloud ? static_cast<int>(cloud->kind) : -1;
        postReply(replyQueue, std::move(done),
                  EngineResult<DetailedTranscript>(EngineError{"CloudOpenAIEngine", code, describe(outcome)}));
        return;
    }
    logLine("클라우드 전사 실패 → 로컬 폴백: " + reason);
    ensureFallback([samples = std::move(samples), &replyQueue, done = std::move(done)](
                       std::shared_ptr<WhisperEngine> engine, std::optional<EngineError> failure) mutable {
        if (!engine) {
            postReply(replyQueue, std::move(done),
                      EngineResult<DetailedTranscript>(failure.value_or(EngineError{"CloudOpenAIEngine", -1, "fallback"})));
            return;
        }
        // The fallback answers on the caller's reply queue itself, so the take does not pass
        // through this engine again.
        engine->transcribeDetailed(std::move(samples), replyQueue, std::move(done));
    });
}

// Calls the waiter at once when the fallback is ready, otherwise after the load. Must be called on
// the engine's queue, which guards the waiters and the flag.
void CloudOpenAIEngine::ensureFallback(FallbackWaiter waiter) {
    if (fallback) {
        waiter(fallback, std::nullopt);
        return;
    }
    // Queued before the loading test, so the caller that starts the load is served from the same
    // list as those who join it.
    fallbackWaiters.push_back(std::move(waiter));
    // Failures that arrive while the fallback loads wait for that one load.
    if (fallbackLoading) return;
    fallbackLoading = true;
    auto engine = std::make_shared<WhisperEngine>(std::string(LanguageModels::defaultModel), std::nullopt, language,
                                                  vocabPrompt, options.fallbackRuntime);
    // Passing this engine's own queue as the reply queue brings the completion back to where the
    // fallback state may be changed.
    engine->load(*queue, [self = shared_from_this(), engine](std::optional<EngineError> failure) {
        self->fallbackLoading = false;
        // A fallback that failed to load is not kept, so the next failure tries again.
        if (!failure) self->fallback = engine;
        // The list is taken out and emptied before any waiter runs, so a waiter added meanwhile
        // would not disturb the loop.
        auto waiters = std::move(self->fallbackWaiters);
        self->fallbackWaiters.clear();
        for (auto& waiter : waiters) waiter(failure ? nullptr : engine, failure);
    });
}

}  // namespace qor
