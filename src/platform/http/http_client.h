#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qor::platform {

/// One HTTP request. Header names are sent as written.
struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    /// Longest wait for the connection and between two pieces of the reply; 0 keeps the client's.
    double timeoutSec = 0.0;
    /// Whether a redirect may be followed to this absolute URL (a client of a user-chosen
    /// server passes its URL policy); unset: any http or https URL. An https request is never
    /// followed to plain http, whatever this says.
    std::function<bool(const std::string& url)> allowRedirect;
    /// false: a redirect reply comes back as it is (status, headers, `redirectURL`), nothing is
    /// followed.
    bool followRedirects = true;
    /// When set, the body is handed over piece by piece instead of kept in the reply, with no
    /// bound on its size or on the whole request's time (only a pause longer than the request
    /// time-out ends it); returning false ends the request with `cancelled`. Called on the
    /// thread that runs `perform`, with the reply's status, only for a status of 200 to 299.
    std::function<bool(int status, const char* data, std::size_t size)> bodySink;
};

/// Why a request produced no HTTP reply.
/// `redirectRefused`: the reply sent the request on to a URL the request's policy (or the
/// https-to-http rule) does not allow, so nothing was sent there.
/// `connectionClosed`: the server took the connection and closed it without a whole reply.
enum class HttpTransportError { none, timedOut, cancelled, cannotConnect, badURL, redirectRefused, connectionClosed, other };

struct HttpResponse {
    int status = 0;
    std::string body;
    std::string contentType;  // the reply's Content-Type header, "" when absent
    /// Every header of the (last) reply, names lower-cased, values trimmed; a repeated name
    /// keeps its last value.
    std::vector<std::pair<std::string, std::string>> headers;
    /// Where a redirect reply points, resolved against the request's URL; "" for other replies.
    std::string redirectURL;

    /// The value of the header `lowerName`, "" when absent.
    std::string header(std::string_view lowerName) const {
        for (const auto& [name, value] : headers) {
            if (name == lowerName) return value;
        }
        return {};
    }
};

/// The outcome of one request: a reply (any status), or a transport error with its text.
struct HttpResult {
    std::optional<HttpResponse> response;
    HttpTransportError error = HttpTransportError::none;
    std::string errorDescription;

    bool hasResponse() const { return response.has_value(); }
};

/// Lets another thread stop a request in flight; the request then ends with `cancelled`.
/// Queue: any (the flag is atomic).
class HttpCancellation final {
public:
    void cancel() { flag.store(true); }
    bool isCancelled() const { return flag.load(); }

private:
    std::atomic<bool> flag{false};
};

/// Time-outs of a client, like an ephemeral session's: the request time-out bounds the
/// connection and every pause in the transfer, the resource time-out the whole request.
struct HttpClientOptions {
    double requestTimeoutSec = 60.0;
    double resourceTimeoutSec = 120.0;
    std::size_t maxResponseBytes = 64 * 1024 * 1024;  // transcripts, chat replies and model lists are far smaller
};

/// Our one HTTP client (libcurl). Nothing is cached or persisted: no cookies, no response
/// cache, no credentials kept between requests. Hosts on this machine are never reached
/// through a proxy. Only http and https are spoken. Up to `kMaxRedirects` redirects are
/// followed, each only where `HttpRequest::allowRedirect` and `isRedirectAllowed` agree;
/// 307 and 308 resend the method and body, 303 (and 301/302 of a POST) become a GET without
/// body; "Authorization" is never carried to another origin (scheme, host or port).
/// Queue: any; `perform` blocks the calling thread until the request ends, so callers run it
/// on their own serial queue or a global queue, never on the main or audio I/O queue.
class HttpClient final {
public:
    static constexpr int kMaxRedirects = 5;

    explicit HttpClient(HttpClientOptions options = {});
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Never throws. A transport failure gives a result without response, with the cause.
    HttpResult perform(const HttpRequest& request,
                       const std::shared_ptr<HttpCancellation>& cancellation = nullptr) const;

    const HttpClientOptions& options() const { return clientOptions; }

private:
    struct Hop;
    HttpResult performHop(const Hop& hop, const std::shared_ptr<HttpCancellation>& cancellation,
                          std::string& redirectURL) const;

    HttpClientOptions clientOptions;
};

/// Whether a reply of `from` may send the request on to `to`: both http or https, and never
/// from https down to plain http.
bool isRedirectAllowed(const std::string& from, const std::string& to);

/// The host part of an absolute URL ("[::1]" keeps its brackets), "" when it has none.
std::string httpURLHost(const std::string& url);

}  // namespace qor::platform
