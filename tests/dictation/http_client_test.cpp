#include "platform/http/http_client.h"

#include "local_http_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace qor {
namespace {

using testing::LocalHttpServer;

TEST(HttpClientTest, ReturnsAnyStatusWithItsBody) {
    LocalHttpServer server;
    server.post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 418;
        res.set_content("got " + req.body, "text/plain");
    });
    server.start();
    const platform::HttpClient client({2.0, 4.0});
    platform::HttpRequest request;
    request.method = "POST";
    request.url = server.baseURL() + "/echo";
    request.headers = {{"X-Test", "1"}};
    request.body = std::string("a\0b", 3);
    const auto result = client.perform(request);
    ASSERT_TRUE(result.response.has_value());
    EXPECT_EQ(result.response->status, 418);
    EXPECT_EQ(result.response->body, std::string("got a\0b", 7));
    EXPECT_EQ(result.response->contentType, "text/plain");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("X-Test"), "1");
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

    const platform::HttpClient small({2.0, 4.0, 100000});
    const auto refused = small.perform(request);
    EXPECT_FALSE(refused.response.has_value());
    EXPECT_EQ(refused.error, platform::HttpTransportError::other);
    EXPECT_NE(refused.errorDescription.find("100000"), std::string::npos);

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
    request.headers = {{"Authorization", "Bearer sk-1\r\nX-Injected: 1"}};
    const auto result = client.perform(request);
    EXPECT_FALSE(result.response.has_value());
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpClientTest, ReportsTransportFailures) {
    LocalHttpServer server;
    server.get("/slow", server.neverAnswers());
    server.start();
    const platform::HttpClient client({0.3, 0.6});

    platform::HttpRequest slow;
    slow.url = server.baseURL() + "/slow";
    const auto timedOut = client.perform(slow);
    EXPECT_FALSE(timedOut.hasResponse());
    EXPECT_EQ(timedOut.error, platform::HttpTransportError::timedOut);

    auto cancellation = std::make_shared<platform::HttpCancellation>();
    cancellation->cancel();
    const auto cancelled = client.perform(slow, cancellation);
    EXPECT_EQ(cancelled.error, platform::HttpTransportError::cancelled);

    platform::HttpRequest ftp;
    ftp.url = "ftp://127.0.0.1/file";
    EXPECT_EQ(client.perform(ftp).error, platform::HttpTransportError::badURL);
    server.release();
}

TEST(HttpClientTest, FindsTheHostOfAURL) {
    EXPECT_EQ(platform::httpURLHost("https://api.example.com/v1"), "api.example.com");
    EXPECT_EQ(platform::httpURLHost("http://[::1]:8080/v1"), "[::1]");
    EXPECT_EQ(platform::httpURLHost("not a url"), "");
}

}  // namespace
}  // namespace qor
