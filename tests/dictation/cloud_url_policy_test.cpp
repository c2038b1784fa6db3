#include "dictation/cloud_url_policy.h"

#include "settings/ui_strings.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

TEST(CloudURLPolicyTest, ValidatesSchemeHostAndExtras) {
    using R = CloudURLRefusal;
    struct Case {
        const char* name;
        const char* raw;
        bool ok;
        bool isLocal;
        std::optional<CloudURLRefusal> refusal;
    };
    const Case cases[] = {
        {"https with blanks and a trailing slash", "  https://api.example.com/v1/ \n", true, false, std::nullopt},
        {"https in upper case", "HTTPS://API.EXAMPLE.COM", true, false, std::nullopt},
        {"http to LocalHost with a port", "http://LocalHost:11434/v1", true, true, std::nullopt},
        {"http to 127.0.0.1 with port and path", "http://127.0.0.1:8080/v1", true, true, std::nullopt},
        {"http to [::1] with a port", "http://[::1]:8000", true, true, std::nullopt},
        {"http to localhost without a port", "http://localhost", true, true, std::nullopt},
        {"HTTP scheme in upper case to localhost", "HTTP://localhost:1234", true, true, std::nullopt},
        {"https to a local host is local", "https://localhost:8443", true, true, std::nullopt},
        {"http to a private address", "http://192.168.1.20:8080/v1", false, false, R::httpsOnly},
        {"http to 0.0.0.0", "http://0.0.0.0:8080", false, false, R::httpsOnly},
        {"http to a .local name", "http://studio.local:8080", false, false, R::httpsOnly},
        {"http to a remote host", "http://api.example.com/v1", false, false, R::httpsOnly},
        {"ftp", "ftp://files.example.com", false, false, R::httpsOnly},
        {"user and password", "https://user:pass@api.example.com/v1", false, false, R::queryUserinfo},
        {"a key in the user part of a local URL", "http://sk-abc@localhost:8080", false, true, R::queryUserinfo},
        {"a query", "https://api.example.com/v1?key=sk-abc", false, false, R::queryUserinfo},
        {"an empty query", "https://api.example.com/v1?", false, false, R::queryUserinfo},
        {"a fragment", "https://api.example.com/v1#top", false, false, R::queryUserinfo},
        {"a bare host name", "api.example.com", false, false, R::malformed},
        {"host and port without a scheme", "localhost:8080", false, false, R::malformed},
        {"empty text", "", false, false, R::malformed},
        {"blanks only", "   ", false, false, R::malformed},
        {"a scheme without a host", "https://", false, false, R::malformed},
        {"a blank inside the host", "https://api example.com", false, false, R::malformed},
        {"a port that is not a number", "https://api.example.com:abc", false, false, R::malformed},
        {"an unclosed IPv6 literal", "http://[::1:8080", false, false, R::malformed},
        {"an IPv6 literal without brackets", "http://::1:8080", false, false, R::malformed},
        {"a second port after the host", "https://api.example.com:1:443", false, false, R::malformed},
        {"a broken percent escape", "https://api.example.com/v1%2", false, false, R::malformed},
        {"a percent escape of no hex digits", "https://api.example.com/%zz", false, false, R::malformed},
        {"a valid percent escape", "https://api.example.com/a%2Fb", true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CloudURLValidation v = CloudURLPolicy::validate(c.raw);
        EXPECT_EQ(v.ok, c.ok);
        EXPECT_EQ(v.isLocal, c.isLocal);
        EXPECT_EQ(v.refusal, c.refusal);
        EXPECT_EQ(v.reason.has_value(), !c.ok);
    }
}

TEST(CloudURLPolicyTest, RefusalsCarryTheirTexts) {
    EXPECT_EQ(CloudURLPolicy::validate("nope").reason, UIStrings::t(LKey::errURLMalformed));
    EXPECT_EQ(CloudURLPolicy::validate("https://a@b.com").reason, UIStrings::t(LKey::errURLQueryUserinfo));
    EXPECT_EQ(CloudURLPolicy::validate("http://b.com").reason, UIStrings::t(LKey::errHTTPSOnly));
    EXPECT_FALSE(CloudURLPolicy::validate("https://api.example.com").reason.has_value());
}

TEST(CloudURLPolicyTest, NormalizesToOneCanonicalForm) {
    struct Case {
        const char* name;
        const char* raw;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"blanks and the final slash go", "  https://api.example.com/v1/ ", "https://api.example.com/v1"},
        {"repeated trailing slashes go", "https://api.example.com/v1///", "https://api.example.com/v1"},
        {"a path of only / goes", "https://api.example.com/", "https://api.example.com"},
        {"scheme lower-cased, host kept as written", "HTTP://LocalHost:11434/v1", "http://LocalHost:11434/v1"},
        {"query and fragment dropped", "https://api.example.com/v1/?a=b#frag", "https://api.example.com/v1"},
        {"user info dropped", "https://user:pw@api.example.com/v1", "https://api.example.com/v1"},
        {"IPv6 literal and port kept", "http://[::1]:8000/", "http://[::1]:8000"},
        {"inner slashes kept", "https://gw.example.com/openai//v1/", "https://gw.example.com/openai//v1"},
        {"no scheme", "api.example.com/v1", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudURLPolicy::normalize(c.raw), c.expected);
    }
}

TEST(CloudURLPolicyTest, EndpointsNeverDoubleV1) {
    struct Case {
        const char* name;
        const char* base;
        const char* tail;
        const char* expected;
    };
    const Case cases[] = {
        {"base ending in /v1", "https://api.example.com/v1", "/audio/transcriptions",
         "https://api.example.com/v1/audio/transcriptions"},
        {"base without a path", "https://api.example.com", "/audio/transcriptions",
         "https://api.example.com/v1/audio/transcriptions"},
        {"base with another path", "https://gw.example.com/openai", "/audio/transcriptions",
         "https://gw.example.com/openai/v1/audio/transcriptions"},
        {"a path that only contains v1", "https://gw.example.com/v1beta", "/models",
         "https://gw.example.com/v1beta/v1/models"},
        {"local chat endpoint", "http://localhost:11434/v1", "/chat/completions",
         "http://localhost:11434/v1/chat/completions"},
        {"the base text is kept unchanged", "https://API.example.com/a%20b/v1", "/models",
         "https://API.example.com/a%20b/v1/models"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudURLPolicy::endpoint(c.base, c.tail), c.expected);
    }
    EXPECT_EQ(CloudURLPolicy::transcriptionEndpoint("https://api.example.com/v1"),
              "https://api.example.com/v1/audio/transcriptions");
}

TEST(CloudURLPolicyTest, LocalHostsAreExactlyFour) {
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "::1", "[::1]"}) {
        EXPECT_TRUE(CloudURLPolicy::isLocalHost(host)) << host;
    }
    for (const char* host : {"127.0.0.2", "0.0.0.0", "mac.local", "localhost.example.com", ""}) {
        EXPECT_FALSE(CloudURLPolicy::isLocalHost(host)) << host;
    }
}

TEST(CloudURLPolicyTest, HostIsLowerCased) {
    EXPECT_EQ(CloudURLPolicy::host(" https://API.Example.com:443/v1 "), "api.example.com");
    EXPECT_EQ(CloudURLPolicy::host("http://[::1]:8000"), "[::1]");
    EXPECT_EQ(CloudURLPolicy::host("no scheme"), std::nullopt);
    EXPECT_EQ(CloudURLPolicy::host("https://api.openai.com:1:443"), std::nullopt);
}

TEST(CloudURLPolicyTest, ARedirectMayOnlyLeadWhereTheURLPolicyAllows) {
    struct Case { const char* name; const char* url; bool allowed; };
    const Case cases[] = {
        {"https anywhere, with a query", "https://cdn.example.com/v1/audio?sig=1", true},
        {"plain http to this machine", "http://localhost:8080/v1/audio/transcriptions", true},
        {"plain http to another address", "http://192.168.1.20/v1/audio/transcriptions", false},
        {"plain http to another loopback address", "http://127.0.0.2:8080/v1", false},
        {"user info carries a credential", "https://user:pw@cdn.example.com/v1", false},
        {"another scheme", "ftp://cdn.example.com/file", false},
        {"no URL", "/relative/path", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudURLPolicy::allowsRedirectTarget(c.url), c.allowed);
    }
}

}  // namespace
}  // namespace qor
