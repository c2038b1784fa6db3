/*
 * Feeds damaged and oversized JSON to UntrustedJSON and judges what comes back. The repair table
 * runs mend and parse on the same text, so it covers both the mended bytes and the fact that the
 * parser then accepts them. The NUL table asks parse alone whether a text counts as JSON. The size
 * tests build an event, let shortenToFit cut it in place and measure the written form, since the
 * limit is on dump() output and not on the bytes held in memory.
 */
#include "agent/untrusted_json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <time.h>

#include <optional>
#include <string>

namespace qor {
namespace {

using nlohmann::json;

/// CPU seconds this thread has used: other processes on a busy machine do not count.
double threadCPUSeconds() {
    // Starts at zero, so a failing clock call gives 0 and not an indeterminate time.
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

TEST(UntrustedJSONTest, MendsOnlyWhatTheParserWouldRefuse) {
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> mended;  // nullopt: taken as it is
    };
    // EF BF BD is U+FFFD in UTF-8. The cut sequence E2 82 gets one mark, but C0 80 gets two, since
    // neither byte can belong to a valid sequence. Numbers beyond a double become strings with
    // their digits kept, while 1e308 still fits and stays a number. The length 13 is given because
    // the literal holds a NUL, where a plain C string would end.
    const Case cases[] = {
        {"valid text needs nothing", R"({"a":"héllo 😀","n":-1.5e300,"e":"\u0000\ud83d\ude00"})", std::nullopt},
        {"a stray continuation byte", "{\"a\":\"x\x80y\"}", "{\"a\":\"x\xEF\xBF\xBDy\"}"},
        {"a sequence cut short, then a quote", "{\"a\":\"x\xE2\x82\"}", "{\"a\":\"x\xEF\xBF\xBD\"}"},
        {"an overlong form, one mark per byte", "{\"a\":\"\xC0\x80\"}", "{\"a\":\"\xEF\xBF\xBD\xEF\xBF\xBD\"}"},
        {"an encoded surrogate", "{\"a\":\"\xED\xA0\x80\"}", "{\"a\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}"},
        {"past U+10FFFF", "{\"a\":\"\xF4\x90\x80\x80\"}",
         "{\"a\":\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"}"},
        {"a raw NUL and a raw tab", std::string("{\"a\":\"x\0y\tz\"}", 13), R"({"a":"x\u0000y\u0009z"})"},
        {"a lone surrogate escape", R"({"a":"cut \ud83d"})", R"({"a":"cut \ufffd"})"},
        {"a number past a double", R"({"n":1e400,"m":-2E+999,"k":[1e308]})", R"({"n":"1e400","m":"-2E+999","k":[1e308]})"},
        {"four hundred digits", "[" + std::string(400, '9') + "]", "[\"" + std::string(400, '9') + "\"]"},
        {"a number too small is zero to the parser", "[1e-400]", std::nullopt},
        {"bytes outside strings are the parser's to refuse", "{\"a\":1}\xFF", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An optional is compared, so returning an unchanged copy where nullopt is expected fails
        // too.
        EXPECT_EQ(UntrustedJSON::mend(c.text), c.mended);
        const json value = UntrustedJSON::parse(c.text);
        // The row's name picks the expectation: the row starting with "bytes outside" must be
        // discarded and the others must parse.
        EXPECT_EQ(value.is_discarded(), std::string_view(c.name).starts_with("bytes outside")) << "one bad byte costs only itself";
        if (!value.is_discarded()) {
            // With its default settings dump() throws on a string that is not valid UTF-8, so not
            // throwing is the check.
            EXPECT_NO_THROW((void)value.dump()) << "the value is valid UTF-8";
        }
    }
    // The NUL that mend writes as an escape must come back from the parser as a real byte, leaving
    // a string of three bytes.
    EXPECT_EQ(UntrustedJSON::parse(std::string("{\"a\":\"x\0y\"}", 11))["a"], std::string("x\0y", 3));
    EXPECT_EQ(UntrustedJSON::parse("[1e400]")[0], "1e400");
}

TEST(UntrustedJSONTest, ANulByteOutsideAStringIsNotJSON) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::string text;
        bool isJSON;
    };
    // The s suffix keeps the full length of each literal. Without it the text would end at the
    // first NUL, and the first row would test only the valid object before it.
    const Case cases[] = {
        {"a NUL and more after a whole object", "{\"a\":1}\0garbage"s, false},
        {"a NUL alone after a whole object", "{\"a\":1}\0"s, false},
        {"a NUL and a second object", "{\"a\":1}\0{\"b\":2}"s, false},
        {"a NUL after a whole number", "12\0 34"s, false},
        {"a NUL after blanks", "[true] \n\0"s, false},
        {"a NUL before the value", "\0{\"a\":1}"s, false},
        {"a raw NUL inside a string is mended", "{\"a\":\"x\0y\"}"s, true},
        {"an escaped NUL inside a string", R"({"a":"x\u0000y"})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!UntrustedJSON::parse(c.text).is_discarded(), c.isJSON);
    }
}

TEST(UntrustedJSONTest, ShortensALargeEventInOnePass) {
    struct Case {
        const char* name;
        std::size_t strings;
        std::size_t bytesEach;
    };
    // Writing the whole value again after each cut would take 9 to 15 s of CPU for the first and
    // minutes for the second; one pass takes a small part of a second.
    const Case cases[] = {
        {"20,000 strings of 60 bytes (1.26 MB)", 20'000, 60},
        {"100,000 short strings in one field", 100'000, 12},
    };
    // 1,048,448 bytes: 1 MiB less 128.
    constexpr std::size_t kLimit = 1'048'576 - 128;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json event = {{"hook_event_name", "Stop"}, {"parts", json::array()}};
        for (std::size_t i = 0; i < c.strings; ++i) {
            std::string text(c.bytesEach, 'a' + static_cast<char>(i % 26));
            // A 60-byte string is written as 63 bytes: 59 letters, two for the escaped quote and
            // two for the outer quotes. Counting bytes in memory would miss the limit.
            text.replace(0, 1, "\"");  // one escape each: written sizes are not byte counts
            event["parts"].push_back(std::move(text));
        }
        // Keeps the event over the limit whatever row is added, as this string alone with its
        // quotes is longer than kLimit.
        if (event.dump().size() <= kLimit) event["padding"] = std::string(kLimit, 'p');
        const double started = threadCPUSeconds();
        ASSERT_TRUE(UntrustedJSON::shortenToFit(event, kLimit));
        const double used = threadCPUSeconds() - started;
        EXPECT_LT(used, 3.0) << "CPU seconds";
        const std::string written = event.dump();
        EXPECT_LE(written.size(), kLimit);
        // With the check above, the result must land within the last 1,024 bytes under the limit,
        // so emptying whole strings would fail.
        EXPECT_GT(written.size(), kLimit - 1024) << "cut no more than needed";
        EXPECT_EQ(event["hook_event_name"], "Stop") << "the short fields stay whole";
    }
}

TEST(UntrustedJSONTest, AValueThatCannotFitIsLeftWhole) {
    json event = {{"hook_event_name", "Notification"}, {"numbers", json::array()}};
    // Numbers offer no text to cut. These take almost 2 MB when written, so emptying both strings
    // would still not reach the limit.
    for (int i = 0; i < 300'000; ++i) event["numbers"].push_back(i);
    event["message"] = std::string(1000, 'm');
    const json before = event;
    EXPECT_FALSE(UntrustedJSON::shortenToFit(event, 1'048'576));
    EXPECT_EQ(event, before) << "not an event with its name emptied";
    // The limit equals the written size exactly, so the bound is inclusive.
    EXPECT_TRUE(UntrustedJSON::shortenToFit(event, event.dump().size())) << "what fits is left as it is";
    EXPECT_EQ(event, before);
}

}  // namespace
}  // namespace qor
