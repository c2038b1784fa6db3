/*
 * Exercises platform::HttpClient against real HTTP servers on loopback addresses, so requests
 * cross actual sockets. Each networked test registers its routes, starts the server, calls
 * perform, and then checks two sides: the returned result, and the requests the server recorded.
 * The second side shows what was left out or never sent, such as a dropped Authorization header.
 * The last two tests need no server, because isRedirectAllowed and httpURLHost only work on
 * strings.
 */
#include "platform/http/http_client.h"

#include "local_http_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qor {
namespace {

using testing::LocalHttpServer;

TEST(HttpClientTest, ReturnsAnyStatusWithItsBody) {
    LocalHttpServer server;
    server.post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        // An unusual status outside the 2xx range: it must still come back as a response with its
        // body, not as a transport error.
        res.status = 418;
        res.set_content("got " + req.body, "text/plain");
    });
    server.start();
    const platform::HttpClient client({2.0, 4.0});
    platform::HttpRequest request;
    request.method = "POST";
    request.url = server.baseURL() + "/echo";
    request.headers = {{"X-Test", "1"}};
    // The length is given because a std::string built from the bare literal would end at the NUL
    // and hold only "a". The echo then has 7 bytes, 4 for "got " and 3 for the body, which shows
    // that neither direction cuts at a NUL.
    request.body = std::string("a\0b", 3);
    const auto result = client.perform(request);
    ASSERT_TRUE(result.response.has_value());
    EXPECT_EQ(result.response->status, 418);
    EXPECT_EQ(result.response->body, std::string("got a\0b", 7));
    EXPECT_EQ(result.response->contentType, "text/plain");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("X-Test"), "1");
    // An Expect header would ask the server for an interim answer before the body is sent; the
    // client must not add one by itself.
    EXPECT_FALSE(server.requests()[0].hasHeader("Expect"));
}

TEST(HttpClientTest, ABodyOverTheLimitIsAFailureNotUnboundedMemory) {
    LocalHttpServer server;
    server.get("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(200000, 'x'), "text/plain");
    });
    server.start();
    platform::HttpRequest request;
    request.method = "GET";
    request.url = server.baseURL() + "/big";

    // The third value caps the response body in bytes. A body of 200000 bytes against a cap of
    // 100000 gives no response at all, not a truncated one, and the error text names the cap.
    const platform::HttpClient small({2.0, 4.0, 100000});
    const auto refused = small.perform(request);
    EXPECT_FALSE(refused.response.has_value());
    EXPECT_EQ(refused.error, platform::HttpTransportError::other);
    EXPECT_NE(refused.errorDescription.find("100000"), std::string::npos);

    // The cap is inclusive: a body of exactly 200000 bytes passes with a cap of 200000.
    const platform::HttpClient roomy({2.0, 4.0, 200000});
    const auto fits = roomy.perform(request);
    ASSERT_TRUE(fits.response.has_value());
    EXPECT_EQ(fits.response->body.size(), 200000u);
}

TEST(HttpClientTest, AHeaderWithALineBreakIsNeverSent) {
    LocalHttpServer server;
    server.post("/x", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.start();
    const platform::HttpClient client({2.0, 4.0});
    platform::HttpRequest request;
    request.method = "POST";
    request.url = server.baseURL() + "/x";
    // CR LF ends a header line in HTTP, so this value written out as it stands would reach the
    // server as two headers, the second being X-Injected. The client must fail the whole request
    // and not send a shortened or cleaned value.
    request.headers = {{"Authorization", "Bearer sk-1\r\nX-Injected: 1"}};
    const auto result = client.perform(request);
    EXPECT_FALSE(result.response.has_value());
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClientTest, ReportsTransportFailures) {
    LocalHttpServer server;
    server.get("/slow", server.neverAnswers());
    server.start();
    // Short limits, so the held route fails within a fraction of a second instead of slowing the
    // suite.
    const platform::HttpClient client({0.3, 0.6});

    // The method stays at its default. The route exists for GET only, so another default would be
    // answered with 404 instead of running into the timeout.
    platform::HttpRequest slow;
    slow.url = server.baseURL() + "/slow";
    const auto timedOut = client.perform(slow);
    EXPECT_FALSE(timedOut.hasResponse());
    EXPECT_EQ(timedOut.error, platform::HttpTransportError::timedOut);

    auto cancellation = std::make_shared<platform::HttpCancellation>();
    // Cancelled before perform is called, on the same route that timed out above: the error must
    // be cancelled, not timedOut.
    cancellation->cancel();
    const auto cancelled = client.perform(slow, cancellation);
    EXPECT_EQ(cancelled.error, platform::HttpTransportError::cancelled);

    platform::HttpRequest ftp;
    ftp.url = "ftp://127.0.0.1/file";
    EXPECT_EQ(client.perform(ftp).error, platform::HttpTransportError::badURL);
    // Wakes the handler still waiting in /slow. The server's destructor releases too, before it
    // stops and joins, so a test that ends early does not hang there.
    server.release();
}

/// Answers every request to `path` with `status` and a Location of `target`.
void redirect(LocalHttpServer& server, const std::string& path, int status, const std::string& target) {
    // Status and target are captured by value, because the handler runs on the server's threads
    // after this function has returned.
    const auto answer = [status, target](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_header("Location", target);
    };
    // Registered for both methods, since callers arrive with POST as well as GET: /start gets a
    // POST, /loop a GET.
    server.post(path, answer);
    server.get(path, answer);
}

// The final stop of a redirect. It takes both methods because a 302 or 303 turns the POST into a
// GET, while 307 and 308 keep it.
void answerOK(LocalHttpServer& server, const std::string& path) {
    const auto answer = [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); };
    server.post(path, answer);
    server.get(path, answer);
}

TEST(HttpClientTest, FollowsRedirectsAndNeverCarriesAuthorizationToAnotherOrigin) {
    struct Case {
        const char* name;
        int status;
        bool sameServer;
        const char* otherHost;  // for another server
        const char* method;     // what reaches the target
        bool keepsBody;
        bool keepsAuthorization;
    };
    const Case cases[] = {
        {"307 on the same server resends everything", 307, true, "", "POST", true, true},
        {"308 to another host resends the body but not the key", 308, false, "127.0.0.2", "POST", true, false},
        {"307 to another port of this host is another origin", 307, false, "127.0.0.1", "POST", true, false},
        {"302 of a POST becomes a GET without body", 302, false, "127.0.0.2", "GET", false, false},
        {"303 on the same server becomes a GET that keeps the key", 303, true, "", "GET", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalHttpServer origin;
        // Built in each case, but started only when it is the target. With sameServer it just
        // binds a port and is destroyed again.
        LocalHttpServer other(c.sameServer ? "127.0.0.1" : c.otherHost);
        LocalHttpServer& target = c.sameServer ? origin : other;
        answerOK(target, "/landed");
        // The constructor has already bound the port, so baseURL is valid before start, and the
        // routes can be complete before the server begins to serve.
        redirect(origin, "/start", c.status, target.baseURL() + "/landed");
        origin.start();
        if (!c.sameServer) other.start();

        const platform::HttpClient client({2.0, 4.0});
        platform::HttpRequest request;
        request.method = "POST";
        request.url = origin.baseURL() + "/start";
        request.headers = {{"Authorization", "Bearer sk-secret"}, {"Content-Type", "application/octet-stream"}};
        request.body = "audio bytes";
        const auto result = client.perform(request);
        ASSERT_TRUE(result.response.has_value()) << result.errorDescription;
        EXPECT_EQ(result.response->status, 200);
        EXPECT_EQ(result.response->body, "ok");

        std::vector<testing::RecordedRequest> landed;
        // On the same server the record also holds the first request to /start, so only arrivals
        // at /landed count: two records there, one of them relevant.
        for (const auto& r : target.requests()) {
            if (r.path == "/landed") landed.push_back(r);
        }
        ASSERT_EQ(landed.size(), 1u);
        EXPECT_EQ(landed[0].method, c.method);
        EXPECT_EQ(landed[0].body, c.keepsBody ? "audio bytes" : "");
        EXPECT_EQ(landed[0].hasHeader("Authorization"), c.keepsAuthorization);
        if (c.keepsAuthorization) {
            EXPECT_EQ(landed[0].header("Authorization"), "Bearer sk-secret");
        }
    }
}

TEST(HttpClientTest, ARedirectTheCallerRefusesIsNeverFollowed) {
    LocalHttpServer origin;
    LocalHttpServer elsewhere("127.0.0.2");
    answerOK(elsewhere, "/landed");
    redirect(origin, "/start", 307, elsewhere.baseURL() + "/landed");
    origin.start();
    // Started although nothing should arrive, so that an empty record means no request was made
    // and not that nobody was listening.
    elsewhere.start();

    const platform::HttpClient client({2.0, 4.0});
    platform::HttpRequest request;
    request.method = "POST";
    request.url = origin.baseURL() + "/start";
    request.body = "audio bytes";
    std::vector<std::string> asked;
    // Called with the target before it is contacted; returning false ends the request with
    // redirectRefused. The lambda holds a reference to asked, which therefore has to outlive
    // perform.
    request.allowRedirect = [&asked](const std::string& url) {
        asked.push_back(url);
        return false;
    };
    const auto result = client.perform(request);
    EXPECT_FALSE(result.response.has_value());
    EXPECT_EQ(result.error, platform::HttpTransportError::redirectRefused);
    EXPECT_NE(result.errorDescription.find("refused"), std::string::npos) << result.errorDescription;
    // Asked exactly once, with the absolute URL of the target.
    EXPECT_EQ(asked, std::vector<std::string>{elsewhere.baseURL() + "/landed"});
    EXPECT_TRUE(elsewhere.requests().empty()) << "nothing reaches a refused target";
}

TEST(HttpClientTest, StopsAfterFiveRedirects) {
    LocalHttpServer server;
    // A relative Location that points back to itself: the client has to resolve it against the
    // current URL, and only the redirect limit ends the loop.
    redirect(server, "/loop", 307, "/loop");
    server.start();
    const platform::HttpClient client({2.0, 4.0});
    platform::HttpRequest request;
    request.url = server.baseURL() + "/loop";
    const auto result = client.perform(request);
    EXPECT_FALSE(result.response.has_value());
    // The first request plus one per followed redirect. With a limit of five that makes six, and
    // the sixth redirect answer is not followed.
    EXPECT_EQ(server.requests().size(), 1u + platform::HttpClient::kMaxRedirects);
}

// The decision rests on the schemes: an https origin may not lead to http even on the same host or
// on loopback, while http may go to either. Other schemes and unparsable targets are refused.
TEST(HttpClientTest, ARedirectNeverGoesFromHttpsDownToHttp) {
    struct Case { const char* name; const char* from; const char* to; bool allowed; };
    const Case cases[] = {
        {"https to https", "https://a.example/v1", "https://b.example/v1", true},
        {"http to https", "http://127.0.0.1:8080/v1", "https://b.example/v1", true},
        {"http to http", "http://127.0.0.1:8080/v1", "http://localhost:9090/v1", true},
        {"https down to http", "https://a.example/v1", "http://a.example/v1", false},
        {"https down to local http", "https://a.example/v1", "http://127.0.0.1/v1", false},
        {"any other scheme", "https://a.example/v1", "ftp://a.example/f", false},
        {"not a URL", "https://a.example/v1", "::::", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::isRedirectAllowed(c.from, c.to), c.allowed);
    }
}

TEST(HttpClientTest, FindsTheHostOfAURL) {
    // The port is left out, an IPv6 address keeps its brackets, and text that is no URL gives an
    // empty string instead of an error.
    EXPECT_EQ(platform::httpURLHost("https://api.example.com/v1"), "api.example.com");
    EXPECT_EQ(platform::httpURLHost("http://[::1]:8080/v1"), "[::1]");
    EXPECT_EQ(platform::httpURLHost("not a url"), "");
}

}  // namespace
}  // namespace qor
