/*
 * Takes a typed server address apart by hand and judges, rebuilds or extends it from the pieces.
 * The work starts in `split`, which turns the text into a `URLParts` or gives nullopt, and each
 * public function that takes a whole URL calls it afresh, so no state is kept between calls.
 * `validate` turns the parts into a verdict with its UI text, while `allowsRedirectTarget` gives
 * only yes or no under a looser rule. `normalize` and `host` give back text, and `endpoint` uses
 * the split only to look at the path.
 */
#include "dictation/cloud_url_policy.h"

#include "settings/ui_strings.h"

#include "platform/text/text.h"

#include <mutex>

namespace qor::CloudURLPolicy {

namespace {

/// A URL split into the parts RFC 3986 names. `host` keeps the brackets of an IPv6 literal.
struct URLParts {
    std::string scheme;
    // Only the presence is kept: the text before the "@" is dropped in `split`, so no later step
    // can copy a password out of the parts.
    bool hasUserInfo = false;
    std::string host;
    // Stays text and is nullopt both without a colon and for a bare "host:", so the two rebuild to
    // the same URL.
    std::optional<std::string> port;
    std::string path;
    bool hasQuery = false;
    bool hasFragment = false;
};

bool isSchemeChar(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first) return letter;
    return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

/// Characters a URL may not hold as they are (a parser would refuse them).
bool isForbiddenChar(unsigned char c) {
    // Covers space and the control characters. Bytes from 0x80 up, as in UTF-8 text, are not
    // refused here.
    if (c <= 0x20 || c == 0x7f) return true;
    switch (c) {
        case '<': case '>': case '"': case '{': case '}': case '|': case '\\': case '^': case '`':
            return true;
        default:
            return false;
    }
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Changes A to Z only, whatever the locale, so schemes and the local host names compare the same
// on every system.
std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

/// nullopt when the text does not split, has no scheme or no host.
std::optional<URLParts> split(std::string_view raw) {
    // Spaces around a pasted address are forgiven; one inside it is refused by the loop below.
    const std::string text = platform::Text::trim(raw);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (isForbiddenChar(c)) return std::nullopt;
        // A percent sign starts an escape of exactly two hex digits.
        if (c == '%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) ||
                         !isHexDigit(text[i + 2]))) {
            return std::nullopt;
        }
    }
    // The first colon ends the scheme. "localhost:8080" therefore reads as scheme "localhost" with
    // "8080" after it, and is refused below for lacking "//".
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    for (std::size_t i = 0; i < colon; ++i) {
        if (!isSchemeChar(text[i], i == 0)) return std::nullopt;
    }
    URLParts parts;
    parts.scheme = text.substr(0, colon);
    std::string_view rest = std::string_view(text).substr(colon + 1);
    if (!rest.starts_with("//")) return std::nullopt;  // no authority, so no host
    rest.remove_prefix(2);

    // The path, query or fragment starts at the first of these characters. Without one, npos makes
    // the authority take all that is left and `rest` becomes empty.
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        parts.hasUserInfo = true;
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    bool hasPort = false;
    // An IPv6 literal has colons of its own, so the port is looked for only behind the bracket:
    // "[::1]:8080" gives host "[::1]" and port "8080".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(0, close + 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':') return std::nullopt;
            hasPort = true;
            portText = after.substr(1);
        }
    } else {
        // With no colon, npos makes the host the whole authority. With several, the last one
        // splits, and the colon left in the host is caught by the check further down.
        const std::size_t portColon = authority.rfind(':');
        parts.host = std::string(authority.substr(0, portColon));
        if (portColon != std::string_view::npos) {
            hasPort = true;
            portText = authority.substr(portColon + 1);
        }
    }
    if (parts.host.empty() || parts.host == "[]") return std::nullopt;
    // Only a bracketed IPv6 literal may hold brackets or colons: "::1:8080" or "a.com:1:443"
    // is no host and port.
    if (parts.host.find_first_of("[]:") != std::string::npos && !parts.host.starts_with('[')) {
        return std::nullopt;
    }
    if (hasPort) {
        if (portText.size() > 5) return std::nullopt;
        for (char c : portText) {
            if (c < '0' || c > '9') return std::nullopt;
        }
        if (!portText.empty()) parts.port = std::string(portText);
    }

    const std::size_t queryStart = rest.find_first_of("?#");
    parts.path = std::string(rest.substr(0, queryStart));
    if (queryStart != std::string_view::npos) {
        // A "?" behind the "#" belongs to the fragment: "/v1?a#b" sets both flags, "/v1#a?b" only
        // the fragment's.
        const std::size_t hash = rest.find('#');
        parts.hasQuery = rest[queryStart] == '?';
        parts.hasFragment = hash != std::string_view::npos;
    }
    return parts;
}

CloudURLValidation refused(CloudURLRefusal refusal, bool isLocal) {
    return CloudURLValidation{false, isLocal, refusal, reasonText(refusal)};
}

}  // namespace

bool isLocalHost(std::string_view host) {
    const std::string lowered = asciiLower(host);
    return lowered == "localhost" || lowered == "127.0.0.1" || lowered == "::1" ||
           lowered == "[::1]";
}

CloudURLValidation validate(std::string_view raw) {
    const std::optional<URLParts> parts = split(raw);
    if (!parts) return refused(CloudURLRefusal::malformed, false);
    const bool isLocal = isLocalHost(parts->host);
    if (parts->hasQuery || parts->hasUserInfo || parts->hasFragment) {
        return refused(CloudURLRefusal::queryUserinfo, isLocal);
    }
    const std::string scheme = asciiLower(parts->scheme);
    if (scheme == "https" || (scheme == "http" && isLocal)) {
        return CloudURLValidation{true, isLocal, std::nullopt, std::nullopt};
    }
    return refused(CloudURLRefusal::httpsOnly, isLocal);
}

bool allowsRedirectTarget(std::string_view url) {
    const std::optional<URLParts> parts = split(url);
    if (!parts || parts->hasUserInfo) return false;
    const std::string scheme = asciiLower(parts->scheme);
    return scheme == "https" || (scheme == "http" && isLocalHost(parts->host));
}

std::optional<std::string> normalize(std::string_view raw) {
    std::optional<URLParts> parts = split(raw);
    if (!parts) return std::nullopt;
    std::string path = parts->path;
    while (!path.empty() && path.back() == '/') path.pop_back();
    std::string url = asciiLower(parts->scheme) + "://" + parts->host;
    if (parts->port) url += ":" + *parts->port;
    return url + path;
}

// The path is compared as written, in the form `normalize` leaves it, without a closing slash. A
// base that does not split counts as having no path and gets "/v1" too.
std::string endpoint(std::string_view base, std::string_view tail) {
    const std::optional<URLParts> parts = split(base);
    const std::string_view path = parts ? std::string_view(parts->path) : std::string_view();
    std::string url(base);
    if (!path.ends_with("/v1")) url += "/v1";
    return url + std::string(tail);
}

std::string transcriptionEndpoint(std::string_view base) {
    return endpoint(base, "/audio/transcriptions");
}

std::optional<std::string> host(std::string_view raw) {
    const std::optional<URLParts> parts = split(raw);
    if (!parts) return std::nullopt;
    return platform::Text::lower(parts->host);
}

std::string reasonText(CloudURLRefusal refusal) {
    switch (refusal) {
        case CloudURLRefusal::malformed: return UIStrings::t(LKey::errURLMalformed);
        case CloudURLRefusal::queryUserinfo: return UIStrings::t(LKey::errURLQueryUserinfo);
        case CloudURLRefusal::httpsOnly: return UIStrings::t(LKey::errHTTPSOnly);
    }
    return UIStrings::t(LKey::errURLMalformed);
}

}  // namespace qor::CloudURLPolicy
