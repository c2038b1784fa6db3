#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qor {

/// Why a server base URL may not be used; each has a UI text.
enum class CloudURLRefusal {
    malformed,      // errURLMalformed
    queryUserinfo,  // errURLQueryUserinfo
    httpsOnly,      // errHTTPSOnly
};

/// The judgement of a user-entered base URL.
/// Queue: a plain value.
struct CloudURLValidation {
    bool ok = false;
    bool isLocal = false;
    std::optional<CloudURLRefusal> refusal;  // set exactly when !ok
    std::optional<std::string> reason;       // the refusal's text in the interface language

    bool operator==(const CloudURLValidation&) const = default;
};

/// Judges and canonicalises the base URL of an OpenAI-compatible server: https anywhere, plain
/// http only to this machine, never user info, a query or a fragment (a key pasted into the
/// URL field must not travel in the address). Never fails: bad input gives a refusal or
/// nullopt.
/// Queue: any (stateless but for the reason-text provider, set once at start-up).
namespace CloudURLPolicy {

/// "localhost", "127.0.0.1", "::1" or "[::1]", compared lower-cased. Nothing else is local.
bool isLocalHost(std::string_view host);

CloudURLValidation validate(std::string_view raw);

/// Lower-case scheme, host and port as written, the path without trailing "/", and no user
/// info, query or fragment; nullopt when the text has no scheme or host.
std::optional<std::string> normalize(std::string_view raw);

/// `base` + "/audio/transcriptions" when its path ends in "/v1", else `base` +
/// "/v1/audio/transcriptions"; `base` is appended to unchanged.
std::string transcriptionEndpoint(std::string_view base);
/// The same rule for any tail ("/models", "/chat/completions"): "/v1" is never doubled.
std::string endpoint(std::string_view base, std::string_view tail);

/// Whether a server's redirect may send a request (the audio, a text, a key) to `url`: https
/// anywhere, plain http only to this machine, never a URL with user info. A query or a
/// fragment is the server's business and allowed.
bool allowsRedirectTarget(std::string_view url);

/// The lower-cased host of a base URL, or nullopt when it has none.
std::optional<std::string> host(std::string_view raw);

/// The refusal's text in the interface language.
std::string reasonText(CloudURLRefusal refusal);

}  // namespace CloudURLPolicy

}  // namespace qor
