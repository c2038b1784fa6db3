#pragma once

#include <string>

namespace qor {

/// Why a cloud transcription request gave no transcript.
/// Queue: a plain value.
struct CloudError {
    enum class Kind {
        invalidURL,     // the base URL or the endpoint is not usable (`url`)
        http,           // a status outside 200–299 other than 401 and 403 (`status`)
        noKey,          // no API key is stored
        unauthorized,   // status 401 or 403
        emptyResponse,  // a reply without usable text
        webPage,        // a web page (a proxy's, a captive portal's or a sign-in page) in place of a transcript
    };

    Kind kind = Kind::emptyResponse;
    std::string url;  // invalidURL only; never shown
    int status = 0;   // http only

    static CloudError invalidURL(std::string url) { return {Kind::invalidURL, std::move(url), 0}; }
    static CloudError http(int status) { return {Kind::http, {}, status}; }
    static CloudError noKey() { return {Kind::noKey, {}, 0}; }
    static CloudError unauthorized() { return {Kind::unauthorized, {}, 0}; }
    static CloudError emptyResponse() { return {Kind::emptyResponse, {}, 0}; }
    static CloudError webPage() { return {Kind::webPage, {}, 0}; }

    /// The user-facing text in the interface language (errServerURLBad, errHTTPFmt, errNoKey,
    /// errUnauthorized, errEmptyResponse, errCloudWebPage).
    std::string errorDescription() const;

    bool operator==(const CloudError&) const = default;
};

}  // namespace qor
