#include "output/actions/secret_redactor.h"

#include <gtest/gtest.h>

#include <string>

namespace qor {
namespace {

TEST(SecretRedactorTest, MasksSecretsAndKeepsEverythingElse) {
    const std::string hex40 = "0123456789abcdef0123456789abcdef01234567";
    const std::string mixed40 = "Ab3dEf6hIj9lMn2pQr5tUv8xYz1bCd4fGh7jKl0m";
    struct Case {
        const char* name;
        std::string text;
        std::string masked;
    };
    const Case cases[] = {
        // Keys named like secrets: key, separator and opening quote stay.
        {"password with equals", "password=hunter2 next", "password=[가림] next"},
        {"password with colon and blanks", "Password :  s3cr3t!", "Password :  [가림]"},
        {"quoted value", "passwd: \"p@ss word\"", "passwd: \"[가림] word\""},
        {"single-quoted token", "token='abc123'", "token='[가림]'"},
        {"api key written with a dash", "api-key=XYZ789", "api-key=[가림]"},
        {"api key written together, JSON style", "\"apikey\": \"k-123\"", "\"apikey\": \"[가림]\""},
        {"access key with underscore", "ACCESS_KEY = zzz", "ACCESS_KEY = [가림]"},
        {"auth header name", "Authorization: Bearer", "Authorization: [가림]"},
        {"prefixed environment variable", "export DB_PASSWORD=hunter2", "export DB_PASSWORD=[가림]"},
        {"prefixed token variable", "GITHUB_TOKEN=abc", "GITHUB_TOKEN=[가림]"},
        {"secret followed by a value", "the secret sauce", "the secret [가림]"},
        // Vendor token formats.
        {"JSON web token", "Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOjF9.sig_part", "Bearer [가림]"},
        {"cloud AI key", "key is sk-proj_abcdEFGH1234 ok", "key is [가림] ok"},
        {"GitHub personal token", "ghp_abcdefghijklmnop1234 done", "[가림] done"},
        {"GitHub fine-grained token", "github_pat_11ABCDEFG0123456789_abcdef", "[가림]"},
        {"AWS access key id", "id AKIAIOSFODNN7EXAMPLE end", "id [가림] end"},
        {"Slack bot token", "xoxb-1234567890-abcdef", "[가림]"},
        {"hexadecimal digest", "sha " + hex40, "sha [가림]"},
        {"mixed-case Base64-like run", "blob " + mixed40 + "==", "blob [가림]"},
        // Text that must survive.
        {"plain prose", "npm run build && git push", "npm run build && git push"},
        {"Korean prose", "빌드가 끝났습니다. 비밀은 없어요", "빌드가 끝났습니다. 비밀은 없어요"},
        {"lower-case run", "abcdefghijklmnopqrstuvwxyzabcdefghijklmn", "abcdefghijklmnopqrstuvwxyzabcdefghijklmn"},
        {"mixed run without digits", "AbcdefghijklmnopqrstuvwxyzAbcdefghijklmn", "AbcdefghijklmnopqrstuvwxyzAbcdefghijklmn"},
        {"long path", "/Users/Me/Projects/AppName2024/Sources/MainView", "/Users/Me/Projects/AppName2024/Sources/MainView"},
        {"short hexadecimal", "commit 3f2a9c1", "commit 3f2a9c1"},
        {"password mentioned without a value", "forgot password?", "forgot password?"},
        {"prefix that is no vendor's", "skip-this-step", "skip-this-step"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SecretRedactor::redact(c.text), c.masked);
    }
}

}  // namespace
}  // namespace qor
