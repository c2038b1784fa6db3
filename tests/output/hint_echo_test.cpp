/*
 * Checks when a transcript counts as a mere recital of the hint text. The rows compare letters and
 * digits only and pin two limits: both texts need at least 12 reduced characters, and the run
 * shared with the hint must cover at least 0.8 of the transcript.
 */
#include "output/hint_echo.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

TEST(HintEchoTest, RecognisesRecitedHints) {
    const std::string hint = "Kubernetes, PostgreSQL, Grafana";
    struct Case {
        const char* name;
        const char* transcript;
        std::optional<std::string> context;
        bool expected;
    };
    // Worked ratios: the transcript ending in pxyzw has 20 characters, of which the first 16 occur
    // in the context, so 16/20 = 0.8 passes; the next one has 15 of 20, or 0.75. In the restart
    // row, "kubernetes" supplies 10 of 26 characters, about 0.38.
    const Case cases[] = {
        {"all letters in one run of the hint", "kubernetes postgresql", hint, true},
        {"case and punctuation are ignored", "KUBERNETES, postgre-SQL!", hint, true},
        {"a short run against a long transcript", "please restart kubernetes now", hint, false},
        {"no context", "kubernetes postgresql", std::nullopt, false},
        {"empty context", "kubernetes postgresql", std::string(), false},
        {"11 reduced characters are too short", "kubernetes p", hint, false},
        {"12 reduced characters are enough", "kubernetes po", hint, true},
        {"context with 11 reduced characters is too short", "kubernetes po", std::string("kubernetes, p"), false},
        {"context with 12 reduced characters is enough", "kubernetes po", std::string("kubernetes, po"), true},
        {"exactly 0.8 of the transcript counts", "abcdefghijklmnopxyzw", std::string("abcdefghijklmnop"), true},
        {"just under 0.8 does not", "abcdefghijklmnoxyzwv", std::string("abcdefghijklmnop"), false},
        {"Hangul syllables are letters", "쿠버네티스 포스트그레스 그라파나",
         std::string("쿠버네티스, 포스트그레스, 그라파나"), true},
        {"digits count", "123456789012", std::string("id 1234-5678-9012"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HintEcho::isEcho(c.transcript, c.context), c.expected);
    }
}

}  // namespace
}  // namespace qor
