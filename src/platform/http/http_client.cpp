#include "platform/http/http_client.h"

#include "platform/http/curl_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qor::platform {

namespace {

struct Transfer {
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
    const std::function<bool(int, const char*, std::size_t)>* sink = nullptr;
    CURL* handle = nullptr;
    bool sinkStopped = false;
    const HttpCancellation* cancellation = nullptr;
    std::size_t maxBodyBytes = 0;
    bool bodyTooLarge = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->sink && *transfer->sink) {
        long status = 0;
        CurlLibrary::get()->easyGetinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
        // Only a success body is the caller's data; an error page is kept, bounded, as usual.
        if (status >= 200 && status < 300) {
            if (!(*transfer->sink)(static_cast<int>(status), data, bytes)) {
                transfer->sinkStopped = true;
                return 0;
            }
            return bytes;
        }
    }
    // A misbehaving server must not grow the body without bound; returning short aborts the
    // transfer with a write error.
    if (transfer->body.size() + bytes > transfer->maxBodyBytes) {
        transfer->bodyTooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

size_t readHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
        if (name == "content-type") transfer->contentType = value;
        std::erase_if(transfer->headers, [&](const auto& header) { return header.first == name; });
        transfer->headers.emplace_back(std::move(name), std::move(value));
    } else if (line.rfind("HTTP/", 0) == 0) {
        // A new status line: the headers of an interim reply (100 Continue) are not this reply's.
        transfer->headers.clear();
        transfer->contentType.clear();
    }
    return size * count;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // A non-zero answer makes curl abort with CURLE_ABORTED_BY_CALLBACK.
    return transfer->cancellation && transfer->cancellation->isCancelled() ? 1 : 0;
}

HttpTransportError classify(CURLcode code) {
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpTransportError::timedOut;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpTransportError::cancelled;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpTransportError::cannotConnect;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return HttpTransportError::connectionClosed;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpTransportError::badURL;
    default:
        return HttpTransportError::other;
    }
}

long toMilliseconds(double seconds) {
    return static_cast<long>(std::ceil(std::max(seconds, 0.001) * 1000.0));
}

// Made only once the library is loaded, so `get()` is set when they run.
struct CurlDeleter {
    void operator()(CURL* handle) const { CurlLibrary::get()->easyCleanup(handle); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { CurlLibrary::get()->slistFreeAll(list); }
};

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// One part of a URL as curl reads it (the port filled in from the scheme), "" when absent.
std::string urlPart(const std::string& url, CURLUPart what) {
    const CurlLibrary* lib = CurlLibrary::get();
    if (!lib) return {};
    CURLU* parsed = lib->url();
    if (!parsed) return {};
    std::string value;
    if (lib->urlSet(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        char* part = nullptr;
        const unsigned flags = what == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0;
        if (lib->urlGet(parsed, what, &part, flags) == CURLUE_OK && part) {
            value = part;
            lib->free(part);
        }
    }
    lib->urlCleanup(parsed);
    return value;
}

/// "scheme://host:port", lower-cased: where a credential may be sent.
std::string originOf(const std::string& url) {
    return lowered(urlPart(url, CURLUPART_SCHEME) + "://" + urlPart(url, CURLUPART_HOST) + ":" +
                   urlPart(url, CURLUPART_PORT));
}

bool isRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

/// One request on the way: the URL it goes to now and what it carries there.
struct HttpClient::Hop {
    std::string url;
    std::string method;
    std::vector<std::pair<std::string, std::string>> headers;
    const std::string* body = nullptr;  // the caller's body; nullptr: none (a GET after 303)
    double timeoutSec = 0.0;
    const std::function<bool(int, const char*, std::size_t)>* sink = nullptr;
};

// The library is loaded with the first request, not with the client.
HttpClient::HttpClient(HttpClientOptions options) : clientOptions(options) {}

HttpResult HttpClient::perform(const HttpRequest& request,
                               const std::shared_ptr<HttpCancellation>& cancellation) const {
    HttpResult result;
    // A line break (or NUL) inside a header would start a header of its own: a key pasted with
    // a stray newline must not be able to add to the request.
    for (const auto& [name, value] : request.headers) {
        if ((name + value).find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
            result.error = HttpTransportError::other;
            result.errorDescription = "header " + name + " contains a line break";
            return result;
        }
    }
    Hop hop{request.url, request.method, request.headers, &request.body, request.timeoutSec,
            request.bodySink ? &request.bodySink : nullptr};
    const std::string origin = originOf(request.url);
    for (int redirects = 0;; ++redirects) {
        std::string next;
        result = performHop(hop, cancellation, next);
        if (!result.response || next.empty() || !isRedirectStatus(result.response->status)) {
            return result;
        }
        if (!request.followRedirects) {
            result.response->redirectURL = std::move(next);
            return result;
        }
        const int status = result.response->status;
        // Redirects are followed here rather than by curl, so that each target is checked
        // before anything (the audio, a text, a key) is sent there.
        if (redirects == kMaxRedirects) {
            return {std::nullopt, HttpTransportError::other,
                    "more than " + std::to_string(kMaxRedirects) + " redirects"};
        }
        const bool allowed = isRedirectAllowed(hop.url, next) &&
                             (!request.allowRedirect || request.allowRedirect(next));
        if (!allowed) {
            return {std::nullopt, HttpTransportError::redirectRefused,
                    "redirect " + std::to_string(status) + " to " + httpURLHost(next) + " refused"};
        }
        const bool becomesGet = status == 303 ? hop.method != "HEAD"
                                              : (status == 301 || status == 302) && hop.method == "POST";
        if (becomesGet) {
            hop.method = "GET";
            hop.body = nullptr;
            std::erase_if(hop.headers, [](const auto& header) {
                const std::string name = lowered(header.first);
                return name == "content-type" || name == "content-length";
            });
        }
        if (originOf(next) != origin) {
            std::erase_if(hop.headers,
                          [](const auto& header) { return lowered(header.first) == "authorization"; });
        }
        hop.url = std::move(next);
    }
}

HttpResult HttpClient::performHop(const Hop& hop,
                                  const std::shared_ptr<HttpCancellation>& cancellation,
                                  std::string& redirectURL) const {
    HttpResult result;
    if (cancellation && cancellation->isCancelled()) {
        result.error = HttpTransportError::cancelled;
        result.errorDescription = "cancelled";
        return result;
    }
    const CurlLibrary* lib = CurlLibrary::get();
    if (!lib) {
        result.error = HttpTransportError::other;
        result.errorDescription = "libcurl is not available";
        return result;
    }
    std::unique_ptr<CURL, CurlDeleter> handle(lib->easyInit());
    if (!handle) {
        result.error = HttpTransportError::other;
        result.errorDescription = "could not create an HTTP handle";
        return result;
    }
    CURL* curl = handle.get();
    Transfer transfer;
    transfer.cancellation = cancellation.get();
    transfer.maxBodyBytes = clientOptions.maxResponseBytes;
    transfer.sink = hop.sink;
    transfer.handle = curl;

    const double requestTimeout = hop.timeoutSec > 0 ? hop.timeoutSec : clientOptions.requestTimeoutSec;
    const double resourceTimeout = std::max(clientOptions.resourceTimeoutSec, 0.0);

    lib->easySetopt(curl, CURLOPT_URL, hop.url.c_str());
    lib->easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->easySetopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->easySetopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1,[::1]");
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(requestTimeout));
    // The resource time-out bounds the whole request; a pause in the transfer longer than the
    // request time-out (whole seconds, curl's granularity) ends it as well.
    const double total = resourceTimeout > 0 ? resourceTimeout : requestTimeout;
    // A streamed body (a model of some gigabytes) takes as long as it takes while bytes flow.
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, hop.sink ? 0L : toMilliseconds(total));
    lib->easySetopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib->easySetopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(std::max(requestTimeout, 1.0))));
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    lib->easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    lib->easySetopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
    lib->easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    lib->easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    lib->easySetopt(curl, CURLOPT_XFERINFODATA, &transfer);

    if (hop.method == "GET") {
        lib->easySetopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (hop.method == "HEAD") {
        lib->easySetopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        static const std::string kNoBody;
        const std::string& body = hop.body ? *hop.body : kNoBody;
        lib->easySetopt(curl, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
        lib->easySetopt(curl, CURLOPT_POSTFIELDS, body.data());
        lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }

    curl_slist* rawHeaders = nullptr;
    for (const auto& [name, value] : hop.headers) {
        rawHeaders = lib->slistAppend(rawHeaders, (name + ": " + value).c_str());
    }
    // curl would otherwise send "Expect: 100-continue" for larger bodies and wait for it.
    rawHeaders = lib->slistAppend(rawHeaders, "Expect:");
    std::unique_ptr<curl_slist, SlistDeleter> headers(rawHeaders);
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = lib->easyPerform(curl);
    if (transfer.bodyTooLarge) {
        result.error = HttpTransportError::other;
        result.errorDescription = "response larger than " + std::to_string(clientOptions.maxResponseBytes) + " bytes";
        return result;
    }
    if (transfer.sinkStopped) {
        result.error = HttpTransportError::cancelled;
        result.errorDescription = "stopped by the receiver";
        return result;
    }
    if (code != CURLE_OK) {
        result.error = classify(code);
        result.errorDescription = lib->easyStrerror(code);
        return result;
    }
    long status = 0;
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    char* location = nullptr;  // the Location header resolved against the URL; owned by curl
    if (lib->easyGetinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location) {
        redirectURL = location;
    }
    HttpResponse response;
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.body);
    response.contentType = std::move(transfer.contentType);
    response.headers = std::move(transfer.headers);
    result.response = std::move(response);
    return result;
}

std::string httpURLHost(const std::string& url) { return urlPart(url, CURLUPART_HOST); }

bool isRedirectAllowed(const std::string& from, const std::string& to) {
    const std::string fromScheme = lowered(urlPart(from, CURLUPART_SCHEME));
    const std::string toScheme = lowered(urlPart(to, CURLUPART_SCHEME));
    if (toScheme != "https" && toScheme != "http") return false;
    return !(fromScheme == "https" && toScheme == "http");
}

}  // namespace qor::platform
